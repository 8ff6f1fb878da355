// The candidate search behind BlockEncoder: which stage chains, modes, rate
// sets and channel splits are tried at each level.
#pragma once

#include "pack/block_encoder.h"

#include <string>

struct SearchResult {
    ByteVector body;
    std::string description;
};

SearchResult searchSmallestBody(const uint8_t* data, size_t length, EncoderLevel level);
