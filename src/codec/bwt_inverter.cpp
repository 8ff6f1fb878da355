#include "codec/bwt_inverter.h"

#include <memory>

bool BwtInverter::invert(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary) const
{
    if (length == 0) return true;
    if (primary >= length) return false;

    // Start of each byte value in the sorted first column.
    uint32_t start[256] = {};
    for (uint32_t i = 0; i < length; ++i)
        ++start[source[i]];
    uint32_t sum = 0;
    for (uint32_t& s : start) {
        const uint32_t count = s;
        s = sum;
        sum += count;
    }

    // Stable sort of positions by byte value: next[row of first column] =
    // position in the last column. Every entry is below length, so the walk
    // below stays inside both arrays.
    std::unique_ptr<uint32_t[]> next(new uint32_t[length]);
    for (uint32_t i = 0; i < length; ++i)
        next[start[source[i]]++] = i;

    uint32_t pos = primary;
    for (uint32_t i = 0; i < length; ++i) {
        pos = next[pos];
        destination[i] = source[pos];
    }
    return true;
}
