// LZP stage of the encoder: splits the input into literals and matches
// predicted from the last two bytes, the way the decoder's LZP stage
// rebuilds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct LzpOutput {
    std::vector<uint8_t> literals;       // what the model (and BWT) stages carry
    std::vector<uint8_t> controlStream;  // range-coded literal runs and match lengths (stream 2)
    uint32_t matchCount = 0;
    uint32_t backToBackMatches = 0;  // matches coded right after a match (literal run 0)
};

// Greedy parse: at each position, the bytes that followed the last occurrence
// of the current two-byte context are compared with what comes next; a
// comparison of at least 2^matchExponent bytes becomes a match. `lzpRate`
// (1..15) is the adaptation shift of the two length models; `length` must
// be below 2^31.
LzpOutput encodeLzp(const uint8_t* data, size_t length, uint32_t matchExponent, uint32_t lzpRate);
