// Binary arithmetic decoder over one coded stream held in memory.
//
// Each input byte enters in two steps: its top seven bits at once, its lowest
// bit at the next renormalisation (`pending`). Probabilities are 12-bit
// chances of a 0 decision, owned by the caller. Every bit pattern decodes to
// something; the stages above bound the output by their declared sizes.
#pragma once

#include "codec/context_model.h"
#include "core/memory_stream.h"

#include <cstdint>

class RangeDecoder {
public:
    static constexpr uint32_t kRenormThreshold = 0x800000;  // renormalise while range <= this
    static constexpr uint32_t kInitialRange = 0x80;

    // Binds the stream to read from (nullptr unbinds). Returns 1.
    int attach(HvlMemoryStream* stream)
    {
        input = stream;
        if (stream) {
            cursor = stream->cursorPointer();
            end = stream->endPointer();
        } else {
            cursor = end = nullptr;
        }
        overrun = 0;
        return 1;
    }

    // Reads the first two bytes: a leading byte the encoder always writes as
    // 0, then the first code byte. Missing bytes read as 0.
    void start()
    {
        const uint32_t before = input->position();
        input->readByte();
        const uint32_t b = input->readByte();
        overrun += 2 - (input->position() - before);
        cursor = input->cursorPointer();
        pending = b;
        code = b >> 1;
        range = kInitialRange;
    }

    // Takes bytes straight from the buffer; past its end they read as 0 and
    // are only counted, so a corrupt stream can never lead outside it.
    void normalize()
    {
        while (range <= kRenormThreshold) {
            code = ((code << 1) | (pending & 1)) << 7;
            uint32_t b = 0;
            if (cursor < end)
                b = *cursor++;
            else
                ++overrun;
            range <<= 8;
            pending = b;
            code |= b >> 1;
        }
    }

    // One decision; p0 (0..4096) is the probability of a 0.
    uint32_t decodeBit(uint32_t p0)
    {
        normalize();
        const uint32_t bound = (range >> kProbabilityBits) * p0;
        if (code < bound) {
            range = bound;
            return 0;
        }
        code -= bound;
        range -= bound;
        return 1;
    }

    // n equiprobable decisions, the first one most significant.
    uint32_t decodeRawBits(uint32_t n)
    {
        uint32_t result = 0;
        for (uint32_t i = 0; i < n; ++i) {
            normalize();
            const uint32_t half = range >> 1;
            result <<= 1;
            if (code >= half) {
                code -= half;
                range -= half;
                result |= 1;
            } else {
                range = half;
            }
        }
        return result;
    }

    // Adaptive unary prefix over probs[0..count), then k - 1 raw bits:
    // 0 -> "1", 1 -> "01", 2..3 -> "001"+1 bit, ... ; all-zero prefix of
    // length count means k = count.
    uint32_t decodeNumber(Probability* probs, int count, uint32_t shift)
    {
        if (count <= 0) return 0;
        uint32_t k = 0;
        while (k < static_cast<uint32_t>(count)) {
            const uint32_t bit = decodeBit(probs[k]);
            adaptProbability(probs[k], bit, shift);
            if (bit) break;
            ++k;
        }
        if (k <= 1) return k;
        return (1u << (k - 1)) + decodeRawBits(k - 1);
    }

    // Hands the read position back to the stream.
    void syncInput()
    {
        if (input) input->setCursor(cursor);
    }

    // Bytes taken from the stream so far (start's two included), and bytes
    // that were wanted past its end (0 on a well-formed stream).
    uint32_t bytesConsumed() const { return input ? static_cast<uint32_t>(cursor - input->data()) : 0; }
    uint32_t bytesPastEnd() const { return overrun; }

    uint32_t codeValue() const { return code; }
    uint32_t rangeValue() const { return range; }

private:
    uint32_t code = 0;
    uint32_t range = 0;
    uint32_t pending = 0;
    HvlMemoryStream* input = nullptr;
    const uint8_t* cursor = nullptr;
    const uint8_t* end = nullptr;
    uint32_t overrun = 0;
};
