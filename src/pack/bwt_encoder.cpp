#include "pack/bwt_encoder.h"

#include <divsufsort.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Suffix array of data followed by its first `wrap` bytes.
std::vector<saidx_t> sortWrapped(const uint8_t* data, size_t length, size_t wrap, std::vector<uint8_t>& text)
{
    text.resize(length + wrap);
    std::memcpy(text.data(), data, length);
    std::memcpy(text.data() + length, data, wrap);
    std::vector<saidx_t> suffixes(text.size());
    if (divsufsort(text.data(), suffixes.data(), static_cast<saidx_t>(text.size())) != 0) std::abort();
    return suffixes;
}

// The suffix order of the wrapped text is the rotation order when no suffix
// starting in the original text is a prefix of another suffix. Every such
// suffix ends with the one starting at length - 1, so it suffices that this
// one (wrap + 1 bytes) occurs nowhere else: in the sorted order, neither
// neighbour may share all of its bytes.
bool rotationOrderHolds(const std::vector<saidx_t>& suffixes, const std::vector<uint8_t>& text, size_t length)
{
    const size_t last = length - 1;
    const size_t shortest = text.size() - last;
    const auto at = std::find(suffixes.begin(), suffixes.end(), static_cast<saidx_t>(last));
    auto sharesAll = [&](saidx_t other) {
        const size_t start = static_cast<size_t>(other);
        return text.size() - start >= shortest && std::memcmp(text.data() + start, text.data() + last, shortest) == 0;
    };
    if (at != suffixes.begin() && sharesAll(*(at - 1))) return false;
    if (at + 1 != suffixes.end() && sharesAll(*(at + 1))) return false;
    return true;
}

}  // namespace

BwtOutput forwardBwt(const uint8_t* data, size_t length, size_t wrapLength)
{
    BwtOutput result;
    if (length == 0) return result;
    if (length >= (size_t{1} << 30)) std::abort();

    // The decoder sorts cyclic rotations, not suffixes. Appending a copy of
    // the whole text makes the two orders agree for suffixes that start in
    // the first half (two different rotations differ within `length` bytes,
    // and equal rotations have equal last bytes, so their order does not
    // matter). Appending only the first few KiB usually suffices and halves
    // the sorting; when it does not, sort the doubled text.
    std::vector<uint8_t> text;
    std::vector<saidx_t> suffixes = sortWrapped(data, length, std::min(wrapLength, length), text);
    if (wrapLength < length && !rotationOrderHolds(suffixes, text, length))
        suffixes = sortWrapped(data, length, length, text);

    result.lastColumn.resize(length);
    size_t row = 0;
    for (const saidx_t suffix : suffixes) {
        const size_t start = static_cast<size_t>(suffix);
        if (start >= length) continue;
        if (start == 0) result.primaryIndex = static_cast<uint32_t>(row);
        result.lastColumn[row] = data[start == 0 ? length - 1 : start - 1];
        ++row;
    }
    return result;
}
