// Codes a byte sequence as the model stream (stream 1) of a coded body.
#pragma once

#include "codec/context_model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Returns the range-coded stream that the decoder's model stage turns back
// into data[0..length) under `params`. In run mode every maximal run of equal
// bytes becomes one symbol and its repeat count. Every rate must be 1..15.
std::vector<uint8_t> encodeModelStream(const uint8_t* data, size_t length, const ModelParams& params);

// The initial byte that suits this data: in run mode the first symbol is
// coded with the initial byte excluded from order 0, so it should differ
// (in plain mode it only picks the first context row, 0x00 or 0xFF).
uint8_t preferredInitialByte(const uint8_t* data, size_t length);

bool modelParamsUsable(const ModelParams& params);
