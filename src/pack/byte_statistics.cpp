#include "pack/byte_statistics.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kIncompressibleBitsPerByte = 7.9;
constexpr size_t kAnchorLength = 32;  // bytes that must repeat to count as a repeat
constexpr size_t kAnchorSlots = size_t{1} << 16;

uint32_t read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t hashOf(const uint8_t* p, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Whether stretches of kAnchorLength bytes recur. Anchors are chosen by
// content (one position in about 64), so a repeat is seen at any offset.
bool hasRepeats(const uint8_t* data, size_t length)
{
    if (length < 2 * kAnchorLength) return false;
    std::vector<uint32_t> slots(kAnchorSlots, UINT32_MAX);  // position + 1 of an earlier anchor
    size_t anchors = 0, repeats = 0;
    for (size_t i = 0; i + kAnchorLength <= length; ++i) {
        if ((read32(data + i) * 2654435761u) >> 26 != 0) continue;
        ++anchors;
        const uint32_t h = hashOf(data + i, kAnchorLength);
        uint32_t& slot = slots[h & (kAnchorSlots - 1)];
        if (slot != UINT32_MAX && std::memcmp(data + slot, data + i, kAnchorLength) == 0) ++repeats;
        slot = static_cast<uint32_t>(i);
    }
    return repeats * 64 > anchors;
}

}  // namespace

double order0Bits(const uint8_t* data, size_t length)
{
    size_t counts[256] = {};
    for (size_t i = 0; i < length; ++i)
        ++counts[data[i]];
    double bits = 0;
    for (size_t c : counts)
        if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(length));
    return bits;
}

bool looksIncompressible(const uint8_t* data, size_t length)
{
    if (length == 0) return false;
    if (order0Bits(data, length) < kIncompressibleBitsPerByte * static_cast<double>(length)) return false;
    return !hasRepeats(data, length);
}
