#include "pack/lzp_encoder.h"

#include "codec/body_format.h"
#include "pack/range_encoder.h"

#include <cstdlib>

namespace {

constexpr int32_t kNoPosition = -1;

struct LzpState {
    std::vector<int32_t> lastPosition = std::vector<int32_t>(kLzpContexts, kNoPosition);
    uint32_t context = 0;  // last two bytes, older one high; 0 before any byte

    void pass(const uint8_t* data, size_t pos)
    {
        lastPosition[context] = static_cast<int32_t>(pos);
        context = ((context & 0xFF) << 8) | data[pos];
    }
};

size_t matchLength(const uint8_t* data, size_t length, size_t source, size_t pos)
{
    // The decoder copies forward byte by byte, so a source that runs into the
    // bytes being produced repeats them; comparing input with input is the
    // same thing.
    size_t n = 0;
    while (pos + n < length && data[source + n] == data[pos + n])
        ++n;
    return n;
}

}  // namespace

LzpOutput encodeLzp(const uint8_t* data, size_t length, uint32_t matchExponent, uint32_t lzpRate)
{
    // Positions are kept as int32 with -1 for "not seen".
    if (matchExponent > 15 || lzpRate < 1 || lzpRate > 15 || length > INT32_MAX) std::abort();
    const size_t minimumMatch = size_t{1} << matchExponent;

    LzpOutput result;
    result.literals.reserve(length);
    RangeEncoder encoder;
    Probability literalRunModel[kNumberPrefixes];
    Probability matchLengthModel[kNumberPrefixes];
    for (uint32_t i = 0; i < kNumberPrefixes; ++i)
        literalRunModel[i] = matchLengthModel[i] = kProbabilityHalf;
    LzpState state;

    size_t pos = 0;
    size_t runStart = 0;  // first literal not yet announced
    while (pos < length) {
        const int32_t source = state.lastPosition[state.context];
        const size_t match = source == kNoPosition ? 0 : matchLength(data, length, static_cast<size_t>(source), pos);
        if (match < minimumMatch) {
            result.literals.push_back(data[pos]);
            state.pass(data, pos);
            ++pos;
            continue;
        }
        if (pos == runStart && result.matchCount > 0) ++result.backToBackMatches;
        encoder.encodeNumber(literalRunModel, kNumberPrefixes, lzpRate, static_cast<uint32_t>(pos - runStart));
        encoder.encodeNumber(matchLengthModel, kNumberPrefixes, lzpRate, static_cast<uint32_t>(match - minimumMatch));
        for (size_t end = pos + match; pos < end; ++pos)
            state.pass(data, pos);
        runStart = pos;
        ++result.matchCount;
    }
    // The decoder starts every round with a literal run and stops once the
    // output is full, so trailing literals need their run and nothing else.
    if (runStart < length)
        encoder.encodeNumber(literalRunModel, kNumberPrefixes, lzpRate, static_cast<uint32_t>(length - runStart));
    result.controlStream = encoder.finish();
    return result;
}
