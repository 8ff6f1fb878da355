// Inverse Burrows-Wheeler transform.
#pragma once

#include <cstdint>

#include "codec/kept_buffer.h"

class BwtInverter {
public:
    // Makes room for the index arrays of a `length`-byte text; false when
    // memory is short.
    bool reserve(uint32_t length);
    // Rebuilds `length` bytes of text from their last column `source`;
    // `primary` is the text's row among its sorted rotations. Returns false
    // (writing nothing) when primary is not below a nonzero length, or when
    // reserve(length) fails.
    bool invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary);

private:
    // The walk's index arrays, kept between blocks.
    KeptBuffer<uint32_t> next;
    KeptBuffer<uint32_t> after;
};
