// Inverse Burrows-Wheeler transform.
#pragma once

#include <cstdint>

class BwtInverter {
public:
    // Rebuilds `length` bytes of text from their last column `source`;
    // `primary` is the text's row among its sorted rotations. Returns false
    // (writing nothing) when primary is not below a nonzero length.
    bool invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary) const;
};
