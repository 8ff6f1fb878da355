// Binary arithmetic encoder producing the byte streams RangeDecoder reads.
//
// The decoder keeps `code` relative to the bottom of its interval and sees the
// stream from bit 8 on (byte 0 is ignored, we write 0). It starts with a 7-bit
// window (range 0x80) and widens it by 8 bits per renormalisation; once the
// window is 31 bits wide, every further renormalisation pushes the top 8 bits
// out, and those are exactly the stream bytes 1, 2, 3, ... So the encoder keeps
// the absolute bottom `low` of the same window and emits the top byte at each
// of those renormalisations, with a carry into bytes already written.
#pragma once

#include "codec/context_model.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

class RangeEncoder {
public:
    RangeEncoder();

    // Codes `bit` with p0 = probability of a 0 (0..4096). The chosen side must
    // be non-empty; asking for an impossible decision is a programming error.
    void encodeBit(uint32_t p0, uint32_t bit)
    {
        normalize();
        const uint32_t bound = (range >> 12) * p0;
        if (bit) {
            checkPossible(range - bound);
            low += bound;
            range -= bound;
        } else {
            checkPossible(bound);
            range = bound;
        }
    }

    // The `n` low bits of `value`, most significant first, each equiprobable.
    void encodeRawBits(uint32_t value, uint32_t n);

    // Mirrors RangeDecoder::decodeNumber: adaptive unary prefix over
    // probs[0..count), then raw bits; adapts `probs` the same way.
    void encodeNumber(Probability* probs, uint32_t count, uint32_t shift, uint32_t value);

    // Writes out the rest of `low` and returns the stream. The decoder reads
    // exactly its length by the end of the last decision.
    std::vector<uint8_t> finish();

    // Bytes the finished stream would have right now (for cost estimates).
    uint64_t sizeSoFar() const { return normalizations < kSilentNormalizations ? 2 : normalizations + 2; }

private:
    static constexpr uint32_t kSilentNormalizations = 3;  // until the window is 31 bits wide
    static constexpr uint32_t kWindowBits = 31;

    void normalize()
    {
        while (range <= 0x800000) {
            range <<= 8;
            low <<= 8;
            if (normalizations >= kSilentNormalizations) shiftOutTopByte();
            ++normalizations;
        }
    }
    void shiftOutTopByte();

    // A zero-width side means the model gave a certain outcome the other
    // way; the stream would decode something else. Never data-dependent in a
    // correct encoder, so stop hard rather than write a wrong body.
    static void checkPossible(uint32_t width)
    {
        if (width == 0) std::abort();
    }

    uint64_t low = 0;
    uint32_t range = 0x80;
    uint64_t normalizations = 0;
    std::vector<uint8_t> out;
};
