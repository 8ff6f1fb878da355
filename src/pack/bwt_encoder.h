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

// How many bytes of the text's start are appended before suffix sorting; see
// forwardBwt. Small values only make the fallback more likely.
constexpr size_t kBwtDefaultWrap = 4096;

// `length` must be below 2^30.
BwtOutput forwardBwt(const uint8_t* data, size_t length, size_t wrapLength = kBwtDefaultWrap);
