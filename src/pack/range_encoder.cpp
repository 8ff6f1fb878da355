#include "pack/range_encoder.h"

#include "codec/context_model.h"

#include <cassert>

RangeEncoder::RangeEncoder()
{
    out.push_back(0);
}

void RangeEncoder::shiftOutTopByte()
{
    const uint32_t top = static_cast<uint32_t>(low >> kWindowBits);  // 0..511: bit 8 is a carry
    low &= (uint64_t{1} << kWindowBits) - 1;
    if (top >= 256) {
        size_t i = out.size() - 1;
        while (out[i] == 0xFF) {
            out[i] = 0;
            --i;
        }
        // Byte 0 lies outside every interval, so no carry can reach it.
        assert(i >= 1);
        ++out[i];
    }
    out.push_back(static_cast<uint8_t>(top));
}

void RangeEncoder::encodeRawBits(uint32_t value, uint32_t n)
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

void RangeEncoder::encodeNumber(Probability* probs, uint32_t count, uint32_t shift, uint32_t value)
{
    if (count == 0) return;
    uint32_t length = 0;  // bit length of value; 0 for 0
    for (uint32_t v = value; v != 0; v >>= 1)
        ++length;
    assert(length <= count);
    for (uint32_t i = 0; i < length; ++i) {
        encodeBit(probs[i], 0);
        adaptProbability(probs[i], 0, shift);
    }
    if (length < count) {
        encodeBit(probs[length], 1);
        adaptProbability(probs[length], 1, shift);
    }
    if (length >= 2) encodeRawBits(value - (1u << (length - 1)), length - 1);
}

std::vector<uint8_t> RangeEncoder::finish()
{
    if (normalizations == 0) {
        // Nothing coded: the decoder's start still takes two bytes.
        out.push_back(0);
        return std::move(out);
    }
    // Write low itself: it lies in the final interval. Four bytes cover its
    // 31 bits, and then the decoder has read exactly the whole stream.
    for (int i = 0; i < 4; ++i) {
        low <<= 8;
        shiftOutTopByte();
    }
    return std::move(out);
}
