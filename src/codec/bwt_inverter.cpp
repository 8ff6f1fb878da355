#include "codec/bwt_inverter.h"

namespace {

// Start of each byte value in the sorted first column.
void firstColumnStarts(const uint8_t* source, uint32_t length, uint32_t start[256])
{
    for (uint32_t c = 0; c < 256; ++c)
        start[c] = 0;
    for (uint32_t i = 0; i < length; ++i)
        ++start[source[i]];
    uint32_t sum = 0;
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t count = start[c];
        start[c] = sum;
        sum += count;
    }
}

// First byte of a row: the last value whose range starts at or before it;
// empty ranges sharing that start belong to smaller values.
uint8_t firstByteOfRow(const uint32_t start[256], uint32_t row)
{
    uint32_t c = 0;
    for (uint32_t step = 128; step != 0; step >>= 1)
        if (start[c + step] <= row) c += step;
    return static_cast<uint8_t>(c);
}

// Any length: next[row of first column] = position in the last column, a
// stable sort of positions by byte value, walked from the primary row.
void walkOneByOne(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary, uint32_t start[256],
                  uint32_t* next)
{
    for (uint32_t i = 0; i < length; ++i)
        next[start[source[i]]++] = i;
    uint32_t pos = primary;
    for (uint32_t i = 0; i < length; ++i) {
        pos = next[pos];
        destination[i] = source[pos];
    }
}

// Lengths below 2^24. Each step of the walk is a load that depends on the
// previous one and usually misses the cache, so the walk moves two text
// positions per step: after[row] is the row two positions on, with the byte
// one position on in its low 8 bits, and the row's own first byte comes from
// the first-column ranges, which stay in the cache. Building `after` costs
// one pass of independent loads, which the processor overlaps; the price is
// a second index array while it is built.
void walkTwoByTwo(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary,
                  const uint32_t start[256], uint32_t* next, uint32_t* after)
{
    {
        // next[row] = following row << 8 | the row's first byte.
        uint32_t fill[256];
        for (uint32_t c = 0; c < 256; ++c)
            fill[c] = start[c];
        for (uint32_t i = 0; i < length; ++i)
            next[fill[source[i]]++] = i << 8 | source[i];
        // Every entry holds a row below length, so both loads stay inside.
        for (uint32_t row = 0; row < length; ++row)
            after[row] = next[next[row] >> 8];
    }

    uint32_t pos = primary;
    const uint32_t pairs = length / 2;
    for (uint32_t i = 0; i < pairs; ++i) {
        const uint32_t entry = after[pos];
        destination[2 * i] = firstByteOfRow(start, pos);
        destination[2 * i + 1] = static_cast<uint8_t>(entry);
        pos = entry >> 8;
    }
    if (length & 1) destination[length - 1] = firstByteOfRow(start, pos);
}

}  // namespace

// Texts of 16 MiB and more are walked one byte at a time, with one array.
bool BwtInverter::reserve(uint32_t length)
{
    if (length == 0) return true;
    if (!next.atLeast(length)) return false;
    return length >= (1u << 24) || after.atLeast(length) != nullptr;
}

bool BwtInverter::invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary)
{
    if (length == 0) return true;
    if (primary >= length || !reserve(length)) return false;

    uint32_t start[256];
    firstColumnStarts(source, length, start);
    if (length < (1u << 24))
        walkTwoByTwo(destination, source, length, primary, start, next.atLeast(length), after.atLeast(length));
    else
        walkOneByOne(destination, source, length, primary, start, next.atLeast(length));
    return true;
}
