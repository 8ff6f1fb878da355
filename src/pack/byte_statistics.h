// Cheap looks at a block's bytes that steer the search before any coding.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits an ideal order-0 coder would spend on data[0..length).
double order0Bits(const uint8_t* data, size_t length);

// True when the bytes look already compressed: nearly eight bits per byte of
// order-0 entropy and no repeated stretches (a second copy of a compressed
// file in the same block still codes to half its size).
bool looksIncompressible(const uint8_t* data, size_t length);
