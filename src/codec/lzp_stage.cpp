// LZP stage: literal runs alternate with matches predicted from the last two
// output bytes.
#include "codec/block_decoder.h"
#include "codec/range_decoder.h"

namespace {

constexpr uint32_t kNoPosition = 0xFFFFFFFF;  // context not seen yet

// All LZP state of one stream.
struct LzpState {
    Probability literalRunModel[kNumberPrefixes];
    Probability matchLengthModel[kNumberPrefixes];
    uint32_t* lastPosition;  // output position after each context
    uint32_t context = 0;    // last two output bytes, older one high

    explicit LzpState(uint32_t* positionTable) : lastPosition(positionTable)
    {
        for (Probability& p : literalRunModel)
            p = kProbabilityHalf;
        for (Probability& p : matchLengthModel)
            p = kProbabilityHalf;
        for (uint32_t i = 0; i < kLzpContexts; ++i)
            lastPosition[i] = kNoPosition;
    }

    void emit(uint8_t* output, uint32_t pos, uint8_t byte)
    {
        output[pos] = byte;
        lastPosition[context] = pos;
        context = ((context & 0xFF) << 8) | byte;
    }
};

}  // namespace

bool BlockDecoder::decodeLzp(uint8_t* output, const uint8_t* literals, uint32_t literalCount, HvlMemoryStream& stream,
                             uint32_t length)
{
    RangeDecoder decoder;
    decoder.attach(&stream);
    decoder.start();

    LzpState state(lzpPositionTable());
    const uint32_t minimumMatch = 1u << params.matchExponent;
    const uint32_t rate = params.lzpRate;
    uint32_t pos = 0;
    uint32_t nextLiteral = 0;
    bool ok = true;

    while (pos < length) {
        const uint32_t run = decoder.decodeNumber(state.literalRunModel, kNumberPrefixes, rate);
        if (run > length - pos || run > literalCount - nextLiteral) {
            ok = false;
            break;
        }
        for (uint32_t i = 0; i < run; ++i)
            state.emit(output, pos++, literals[nextLiteral++]);
        if (pos >= length) break;

        const uint32_t extra = decoder.decodeNumber(state.matchLengthModel, kNumberPrefixes, rate);
        const uint32_t room = length - pos;
        uint32_t source = state.lastPosition[state.context];
        if (minimumMatch > room || extra > room - minimumMatch || source == kNoPosition) {
            ok = false;
            break;
        }
        // Byte by byte: the match may copy what it is producing. source
        // stays below pos throughout.
        const uint32_t end = pos + minimumMatch + extra;
        while (pos < end) {
            state.emit(output, pos, output[source++]);
            ++pos;
        }
    }
    decoder.syncInput();
    return ok;
}
