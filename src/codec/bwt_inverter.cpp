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
    uint32_t pos = primary;
    if (length < (1u << 24)) {
        // The byte travels in the low 8 bits of the entry, so each step of
        // the walk (a chain of dependent cache misses) makes one load, not two.
        for (uint32_t i = 0; i < length; ++i)
            next[start[source[i]]++] = i << 8 | source[i];
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t entry = next[pos];
            destination[i] = static_cast<uint8_t>(entry);
            pos = entry >> 8;
        }
        return true;
    }
    for (uint32_t i = 0; i < length; ++i)
        next[start[source[i]]++] = i;
    for (uint32_t i = 0; i < length; ++i) {
        pos = next[pos];
        destination[i] = source[pos];
    }
    return true;
}
