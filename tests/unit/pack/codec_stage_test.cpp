// Each encoder stage against the decoder's matching stage on its own, so a
// failure names the stage: forward BWT vs invert, LZP parse vs decodeLzp,
// model stream vs decodeModel.
#include "codec/block_decoder.h"
#include "codec/bwt_inverter.h"
#include "codec_test_inputs.h"
#include "core/memory_stream.h"
#include "pack/bwt_encoder.h"
#include "pack/lzp_encoder.h"
#include "pack/model_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Last column and primary row by sorting every rotation: slow, obviously
// right, for small inputs.
BwtOutput naiveBwt(const Bytes& text)
{
    const size_t n = text.size();
    std::vector<size_t> rows(n);
    for (size_t i = 0; i < n; ++i)
        rows[i] = i;
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < n; ++k) {
            const uint8_t x = text[(a + k) % n], y = text[(b + k) % n];
            if (x != y) return x < y;
        }
        return false;
    });
    BwtOutput out;
    for (size_t r = 0; r < n; ++r) {
        out.lastColumn.push_back(text[(rows[r] + n - 1) % n]);
        if (rows[r] == 0) out.primaryIndex = static_cast<uint32_t>(r);
    }
    return out;
}

Bytes invert(const BwtOutput& bwt)
{
    const auto length = static_cast<uint32_t>(bwt.lastColumn.size());
    Bytes column(BwtInverter::columnBufferBytes(length));
    std::copy(bwt.lastColumn.begin(), bwt.lastColumn.end(), column.begin());
    Bytes out(length);
    BwtInverter inverter;
    EXPECT_TRUE(inverter.invert(out.data(), column.data(), length, bwt.primaryIndex));
    return out;
}

TEST(CodecBwtEncoder, InvertGivesTextBackIncludingRepeatedRotations)
{
    std::vector<Bytes> texts = {bytesOf("a"),
                                bytesOf("aaaa"),
                                bytesOf("abab"),
                                bytesOf("abababab"),
                                bytesOf("banana"),
                                bytesOf("abcabcabx"),
                                bytesOf("mississippi"),
                                bytesOf("zyxzyxzyx"),
                                Bytes{0, 0, 0, 1, 0, 0, 0, 1},
                                Bytes{255, 0, 255, 0, 255}};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Bytes r = pseudoRandomBytes(1 + seed * 37, seed);
        for (auto& b : r)
            b %= 3;  // small alphabet: many long common prefixes
        texts.push_back(r);
    }
    for (const NamedInput& input : smallInputs())
        if (!input.data.empty()) texts.push_back(input.data);
    // Long enough for the inverse to walk many segments side by side: a
    // small alphabet, a short period, and a period longer than a segment.
    Bytes small = pseudoRandomBytes(200000, 7);
    for (auto& b : small)
        b %= 3;
    texts.push_back(small);
    Bytes shortPeriod;
    for (int i = 0; i < 50000; ++i)
        shortPeriod.insert(shortPeriod.end(), {'a', 'b', 'c'});
    texts.push_back(shortPeriod);
    const Bytes longPeriod = pseudoRandomBytes(40000, 8);
    Bytes repeated;
    for (int i = 0; i < 3; ++i)
        repeated.insert(repeated.end(), longPeriod.begin(), longPeriod.end());
    texts.push_back(repeated);

    for (const Bytes& text : texts) {
        SCOPED_TRACE(std::string(text.begin(), text.begin() + std::min<size_t>(text.size(), 20)));
        const BwtOutput bwt = forwardBwt(text.data(), text.size());
        ASSERT_EQ(bwt.lastColumn.size(), text.size());
        ASSERT_LT(bwt.primaryIndex, text.size());
        EXPECT_EQ(invert(bwt), text);
        if (text.size() <= 400) {
            EXPECT_EQ(bwt.lastColumn, naiveBwt(text).lastColumn);
        }
    }
}

TEST(CodecBwtEncoder, ShortWrapAgreesWithRotationOrder)
{
    // Sorting the text with only a few of its first bytes appended is exact
    // unless its last byte plus those bytes recur; then it must fall back.
    std::vector<Bytes> texts = {bytesOf("abcabcabc"),   bytesOf("aaaaaaab"),   bytesOf("baaaaaaa"),
                                bytesOf("abracadabra"), bytesOf("xyzzyxyzzy"), bytesOf("ab")};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Bytes r = pseudoRandomBytes(2 + seed * 11, seed + 100);
        for (auto& b : r)
            b %= 2 + seed % 3;
        texts.push_back(r);
    }
    for (const Bytes& text : texts) {
        const BwtOutput expected = naiveBwt(text);
        for (size_t wrap : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
            SCOPED_TRACE(std::string(text.begin(), text.end()) + " wrap " + std::to_string(wrap));
            const BwtOutput bwt = forwardBwt(text.data(), text.size(), wrap);
            EXPECT_EQ(bwt.lastColumn, expected.lastColumn);
            EXPECT_EQ(invert(bwt), text);
        }
    }
}

TEST(CodecBwtEncoder, PrimaryIndexIsTheTextsRow)
{
    // Non-periodic texts have exactly one row holding the text itself.
    for (const char* s : {"banana", "mississippi", "abcabcabx", "the quick brown fox"}) {
        const Bytes text = bytesOf(s);
        EXPECT_EQ(forwardBwt(text.data(), text.size()).primaryIndex, naiveBwt(text).primaryIndex) << s;
    }
}

TEST(CodecBwtEncoder, EmptyInputHasEmptyOutput)
{
    const BwtOutput bwt = forwardBwt(nullptr, 0);
    EXPECT_TRUE(bwt.lastColumn.empty());
    EXPECT_EQ(bwt.primaryIndex, 0u);
}

struct LzpCase {
    std::string name;
    Bytes data;
    uint32_t exponent;
    uint32_t minimumMatches;  // the parse must find at least this many
};

Bytes lzpDecode(const LzpOutput& parsed, size_t length, uint32_t exponent, uint32_t rate)
{
    BlockDecoder decoder;
    CodedParams params;
    params.matchExponent = exponent;
    params.lzpRate = rate;
    decoder.setParams(params);
    HvlMemoryStream stream;
    stream.attachBuffer(parsed.controlStream.data(), static_cast<uint32_t>(parsed.controlStream.size()));
    Bytes out(length);
    EXPECT_TRUE(decoder.decodeLzp(out.data(), parsed.literals.data(), static_cast<uint32_t>(parsed.literals.size()),
                                  stream, static_cast<uint32_t>(length)));
    EXPECT_LE(stream.position(), parsed.controlStream.size());
    return out;
}

TEST(CodecLzpEncoder, ParsesDecodeBack)
{
    Bytes twoPhrases;
    const Bytes phrase = englishLikeText(300, 4);
    for (int i = 0; i < 6; ++i)
        twoPhrases.insert(twoPhrases.end(), phrase.begin(), phrase.end());
    Bytes alternating;  // "ababab...": each match copies what it produces
    for (int i = 0; i < 3000; ++i)
        alternating.push_back(i % 2 ? 'b' : 'a');
    Bytes twoBlocks;  // two repeated blocks: the second copy is one long match
    const Bytes first = pseudoRandomBytes(200, 5), second = pseudoRandomBytes(200, 6);
    for (int i = 0; i < 4; ++i) {
        twoBlocks.insert(twoBlocks.end(), first.begin(), first.end());
        twoBlocks.insert(twoBlocks.end(), second.begin(), second.end());
    }
    const std::vector<LzpCase> cases = {
        {"empty", {}, 6, 0},
        {"short", bytesOf("ab"), 1, 0},
        {"zeros_from_start", repeatedBytes(1000, 0), 2, 1},  // context 0 exists before any byte
        {"alternating", alternating, 4, 1},
        {"phrases", twoPhrases, 5, 1},
        {"two_blocks", twoBlocks, 3, 1},
        {"noise", pseudoRandomBytes(5000, 9), 2, 0},
        {"text", englishLikeText(20000, 8), 2, 10},
    };
    for (const LzpCase& c : cases) {
        for (uint32_t rate : {1u, 4u, 15u}) {
            SCOPED_TRACE(c.name + " rate " + std::to_string(rate));
            const LzpOutput parsed = encodeLzp(c.data.data(), c.data.size(), c.exponent, rate);
            EXPECT_GE(parsed.matchCount, c.minimumMatches);
            EXPECT_LE(parsed.literals.size(), c.data.size());
            EXPECT_EQ(lzpDecode(parsed, c.data.size(), c.exponent, rate), c.data);
        }
    }
}

TEST(CodecLzpEncoder, MatchRightAfterAMatch)
{
    // A match stops where its prediction fails; here the context at that
    // point was last seen inside the match itself and predicts the next
    // bytes, so a second match follows with a literal run of 0.
    const Bytes data = bytesOf("baaabaaaaa");
    const LzpOutput parsed = encodeLzp(data.data(), data.size(), 1, 4);
    EXPECT_GE(parsed.backToBackMatches, 1u);
    EXPECT_EQ(lzpDecode(parsed, data.size(), 1, 4), data);
}

TEST(CodecLzpEncoder, MatchesBelowTheMinimumStayLiterals)
{
    // Every repeat is 31 bytes long; with a minimum of 32 nothing matches.
    Bytes data;
    const Bytes piece = pseudoRandomBytes(31, 2);
    for (int i = 0; i < 20; ++i) {
        data.insert(data.end(), piece.begin(), piece.end());
        data.push_back(static_cast<uint8_t>(i));
        data.push_back(static_cast<uint8_t>(i * 7 + 1));
    }
    const LzpOutput parsed = encodeLzp(data.data(), data.size(), 5, 4);
    EXPECT_EQ(parsed.matchCount, 0u);
    EXPECT_EQ(parsed.literals, data);
    EXPECT_EQ(lzpDecode(parsed, data.size(), 5, 4), data);
}

Bytes modelDecode(const Bytes& stream, size_t length, const ModelParams& model)
{
    BlockDecoder decoder;
    CodedParams params;
    params.model = model;
    decoder.setParams(params);
    HvlMemoryStream input;
    input.attachBuffer(stream.data(), static_cast<uint32_t>(stream.size()));
    Bytes out(length);
    EXPECT_TRUE(decoder.decodeModel(out.data(), input, static_cast<uint32_t>(length)));
    return out;
}

TEST(CodecModelEncoder, EveryInputInBothModesAndBothInitialBytes)
{
    for (const NamedInput& input : smallInputs()) {
        for (bool plain : {false, true}) {
            for (uint8_t initial : {uint8_t{0x00}, uint8_t{0xFF}}) {
                SCOPED_TRACE(input.name + (plain ? " plain" : " run") + (initial ? " ff" : " 00"));
                ModelParams model;
                model.plainMode = plain;
                model.initialByte = initial;
                const Bytes stream = encodeModelStream(input.data.data(), input.data.size(), model);
                EXPECT_EQ(modelDecode(stream, input.data.size(), model), input.data);
            }
        }
    }
}

TEST(CodecModelEncoder, RateExtremes)
{
    const Bytes text = englishLikeText(6000, 12);
    for (uint32_t rate : {1u, 2u, 7u, 15u}) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::to_string(rate) + (plain ? " plain" : " run"));
            ModelParams model;
            model.plainMode = plain;
            model.order0Rate = model.order1Rate = rate;
            model.reverseRate = 16 - rate;
            model.mixerRate = rate;
            model.runRate = 16 - rate;
            const Bytes stream = encodeModelStream(text.data(), text.size(), model);
            EXPECT_EQ(modelDecode(stream, text.size(), model), text);
        }
    }
}

TEST(CodecModelEncoder, RunModeCodesARunAsOneSymbol)
{
    // 20000 equal bytes are one symbol and one count: a handful of bytes.
    const Bytes run = repeatedBytes(20000, 'x');
    ModelParams model;
    const Bytes stream = encodeModelStream(run.data(), run.size(), model);
    EXPECT_LT(stream.size(), 16u);
    EXPECT_EQ(modelDecode(stream, run.size(), model), run);
}

TEST(CodecModelEncoder, PreferredInitialByteDiffersFromTheFirstByte)
{
    const Bytes zero = {0x00, 0x01};
    const Bytes ff = {0xFF};
    EXPECT_EQ(preferredInitialByte(zero.data(), zero.size()), 0xFF);
    EXPECT_EQ(preferredInitialByte(ff.data(), ff.size()), 0x00);
}

}  // namespace

namespace {

TEST(CodecModelEncoderDeathTest, RateZeroIsRefused)
{
    // Rate 0 drives a probability to 0 or 4096; a later decision could then
    // be impossible to code.
    const Bytes text = englishLikeText(100, 1);
    ModelParams model;
    model.order1Rate = 0;
    EXPECT_DEATH(encodeModelStream(text.data(), text.size(), model), "");
}

}  // namespace
