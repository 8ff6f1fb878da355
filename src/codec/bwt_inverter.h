// Inverse Burrows-Wheeler transform.
#pragma once

#include <cstdint>

#include "codec/kept_buffer.h"

class BwtInverter {
public:
    // Rebuilds `length` bytes of text from their last column `source`;
    // `primary` is the text's row among its sorted rotations. Returns false
    // (writing nothing) when primary is not below a nonzero length.
    // Throws std::bad_alloc when its index arrays cannot grow.
    bool invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary);

private:
    // The walk's index arrays, kept between blocks.
    KeptBuffer<uint32_t> next;
    KeptBuffer<uint32_t> after;
};
