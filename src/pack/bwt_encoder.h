// Forward Burrows-Wheeler transform over cyclic rotations, as BwtInverter
// undoes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BwtOutput {
    std::vector<uint8_t> lastColumn;  // last byte of each sorted rotation
    uint32_t primaryIndex = 0;        // row of the text itself among the sorted rotations
};

// `length` must be below 2^30 (suffix sorting runs on the doubled text).
BwtOutput forwardBwt(const uint8_t* data, size_t length);
