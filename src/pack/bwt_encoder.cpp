#include "pack/bwt_encoder.h"

#include <divsufsort.h>

#include <cstdlib>
#include <cstring>

BwtOutput forwardBwt(const uint8_t* data, size_t length)
{
    BwtOutput result;
    if (length == 0) return result;
    if (length >= (size_t{1} << 30)) std::abort();

    // The decoder sorts cyclic rotations, not suffixes. Suffixes of the
    // doubled text that start in the first half order exactly like the
    // rotations: two different rotations differ within `length` bytes, and
    // every such suffix is longer than that. Equal rotations (periodic text)
    // have equal last bytes, so their relative order does not matter.
    const size_t doubled = 2 * length;
    std::vector<uint8_t> text(doubled);
    std::memcpy(text.data(), data, length);
    std::memcpy(text.data() + length, data, length);
    std::vector<saidx_t> suffixes(doubled);
    if (divsufsort(text.data(), suffixes.data(), static_cast<saidx_t>(doubled)) != 0) std::abort();

    result.lastColumn.resize(length);
    size_t row = 0;
    for (size_t i = 0; i < doubled; ++i) {
        const size_t start = static_cast<size_t>(suffixes[i]);
        if (start >= length) continue;
        if (start == 0) result.primaryIndex = static_cast<uint32_t>(row);
        result.lastColumn[row] = data[(start + length - 1) % length];
        ++row;
    }
    return result;
}
