// Test-only writer side of the codec: a range encoder that mirrors
// RangeDecoder decision for decision, and helpers that assemble model and
// LZP streams and whole bodies, so tests can build the exact (or exactly
// wrong) streams a case needs.
#pragma once

#include "codec/body_format.h"
#include "codec/context_model.h"
#include "support/test_files.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Carries the interval's low end in 64 bits; the coded value lives in the
// low 31 bits with bit 31 as carry, one byte held back in case a carry
// reaches it.
class TestRangeEncoder {
public:
    void encodeBit(uint32_t p0, uint32_t bit)
    {
        normalize();
        const uint32_t bound = (range >> kProbabilityBits) * p0;
        if (bit) {
            low += bound;
            range -= bound;
        } else {
            range = bound;
        }
    }

    void encodeRawBits(uint32_t value, uint32_t n)
    {
        for (uint32_t i = n; i-- > 0;) {
            normalize();
            const uint32_t half = range >> 1;
            if ((value >> i) & 1) {
                low += half;
                range -= half;
            } else {
                range = half;
            }
        }
    }

    void encodeNumber(Probability* probs, uint32_t count, uint32_t shift, uint32_t value)
    {
        uint32_t k = 0;
        while (k < 32 && (value >> k) != 0)
            ++k;  // bit length
        for (uint32_t i = 0; i < k && i < count; ++i) {
            encodeBit(probs[i], 0);
            adaptProbability(probs[i], 0, shift);
        }
        if (k < count) {
            encodeBit(probs[k], 1);
            adaptProbability(probs[k], 1, shift);
        }
        if (k >= 2) encodeRawBits(value - (1u << (k - 1)), k - 1);
    }

    Bytes finish()
    {
        for (int i = 0; i < 5; ++i)
            shiftLow();
        return out;
    }

private:
    void normalize()
    {
        while (range <= 0x800000) {
            range <<= 8;
            shiftLow();
        }
    }

    void shiftLow()
    {
        if (low < 0x7F800000u || low >= 0x80000000u) {
            const uint8_t carry = static_cast<uint8_t>(low >> 31);
            uint8_t held = cache;
            do {
                out.push_back(static_cast<uint8_t>(held + carry));
                held = 0xFF;
            } while (--heldCount != 0);
            cache = static_cast<uint8_t>(low >> 23);
        }
        ++heldCount;
        low = (low & 0x7FFFFF) << 8;
    }

    uint64_t low = 0;
    uint32_t range = 0x80000000u;
    uint8_t cache = 0;  // becomes the leading byte, which is always 0
    uint64_t heldCount = 1;
    Bytes out;
};

// One run-mode symbol and its repeat count (the symbol appears repeats + 1 times).
using RunSymbol = std::pair<uint8_t, uint32_t>;

// Model stream for plain mode: one symbol per byte.
inline Bytes encodePlainModel(const Bytes& data, ModelParams params)
{
    params.plainMode = true;
    std::unique_ptr<ContextModel> model(new ContextModel);
    model->reset();
    TestRangeEncoder encoder;
    uint32_t prev = params.initialByte;
    uint32_t mix = 0;
    for (uint8_t byte : data) {
        int bitIndex = 7;
        codeSymbol(*model, params, prev, mix, [&](uint32_t p0) {
            const uint32_t bit = (byte >> bitIndex--) & 1;
            encoder.encodeBit(p0, bit);
            return bit;
        });
        prev = byte;
    }
    return encoder.finish();
}

// Model stream for run mode from explicit (symbol, repeats) pairs, so a test
// can also code runs that do not fit.
inline Bytes encodeRunModel(const std::vector<RunSymbol>& symbols, ModelParams params)
{
    params.plainMode = false;
    std::unique_ptr<ContextModel> model(new ContextModel);
    model->reset();
    TestRangeEncoder encoder;
    uint32_t prev = params.initialByte;
    uint32_t mix = 0;
    for (const RunSymbol& run : symbols) {
        int bitIndex = 7;
        codeSymbol(*model, params, prev, mix, [&](uint32_t p0) {
            const uint32_t bit = (run.first >> bitIndex--) & 1;
            encoder.encodeBit(p0, bit);
            return bit;
        });
        encoder.encodeNumber(model->runModel[run.first], kRunCountPrefixes, params.runRate, run.second);
        prev = run.first;
    }
    return encoder.finish();
}

// Maximal runs of equal bytes.
inline std::vector<RunSymbol> runsOf(const Bytes& data)
{
    std::vector<RunSymbol> runs;
    for (size_t i = 0; i < data.size();) {
        size_t j = i + 1;
        while (j < data.size() && data[j] == data[i])
            ++j;
        runs.emplace_back(data[i], static_cast<uint32_t>(j - i - 1));
        i = j;
    }
    return runs;
}

// LZP control stream: alternating literal-run lengths and match extras
// (match length minus the minimum). Entry i is a run when i is even.
inline Bytes encodeLzpControl(const std::vector<uint32_t>& runsAndMatches, uint32_t lzpRate)
{
    Probability literalRunModel[kNumberPrefixes];
    Probability matchLengthModel[kNumberPrefixes];
    for (Probability& p : literalRunModel)
        p = kProbabilityHalf;
    for (Probability& p : matchLengthModel)
        p = kProbabilityHalf;
    TestRangeEncoder encoder;
    for (size_t i = 0; i < runsAndMatches.size(); ++i) {
        Probability* model = (i % 2 == 0) ? literalRunModel : matchLengthModel;
        encoder.encodeNumber(model, kNumberPrefixes, lzpRate, runsAndMatches[i]);
    }
    return encoder.finish();
}

// resize + copy rather than insert: GCC 12 warns falsely about inserts into
// freshly sized vectors.
inline void appendBytes(Bytes& out, const Bytes& data)
{
    const size_t at = out.size();
    out.resize(at + data.size());
    if (!data.empty()) std::memcpy(out.data() + at, data.data(), data.size());
}

inline void appendU32(Bytes& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    storeU32(out.data() + at, v);
}

inline Bytes storedBody(const Bytes& data)
{
    Bytes body;
    appendU32(body, kBodyStored);
    appendU32(body, static_cast<uint32_t>(data.size()));
    appendBytes(body, data);
    return body;
}

// A coded body from its header words and streams; stream lengths are filled in.
inline Bytes codedBody(CodedHeader header, const Bytes& stream1, const Bytes& stream2 = Bytes())
{
    header.stream1Length = static_cast<uint32_t>(stream1.size());
    header.stream2Length = static_cast<uint32_t>(stream2.size());
    Bytes body(kCodedHeaderSize);
    writeCodedHeader(body.data(), header);
    appendBytes(body, stream1);
    appendBytes(body, stream2);
    return body;
}

// Model-only coded body of `data` in plain mode with default rates.
inline Bytes plainCodedBody(const Bytes& data, uint32_t deltaOrder = 0)
{
    CodedParams params;
    params.model.plainMode = true;
    CodedFlags flags;
    flags.deltaOrder = deltaOrder;
    CodedHeader header;
    header.outputSize = header.modelLength = static_cast<uint32_t>(data.size());
    header.flags = packFlags(flags);
    header.params = packParams(params);
    return codedBody(header, encodePlainModel(data, params.model));
}

inline Bytes channelsBody(const std::vector<Bytes>& subBodies)
{
    Bytes body;
    appendU32(body, kBodyChannels);
    appendU32(body, static_cast<uint32_t>(subBodies.size()));
    for (const Bytes& sub : subBodies)
        appendBytes(body, sub);
    return body;
}
