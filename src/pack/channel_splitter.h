// Splits fixed-width records into byte channels and delta-codes them, the
// reverse of the decoder's interleaved bodies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Channel i holds data[i], data[i + count], data[i + 2·count], ...
std::vector<std::vector<uint8_t>> splitChannels(const uint8_t* data, size_t length, uint32_t count);

// Replaces each byte from the second on by its difference to the previous
// byte (mod 256), `order` times (0..2); the decoder's prefix sums undo it.
void applyDelta(std::vector<uint8_t>& channel, uint32_t order);

// A cheap guess at the record width (2..4) of the data, or 0 when the bytes
// do not look like fixed-width records. Looks at how often a byte equals the
// byte `width` positions before it.
uint32_t guessRecordWidth(const uint8_t* data, size_t length);
