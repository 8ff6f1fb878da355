// The lenient UTF-8 decoder shared by the wide and the ANSI conversions.
// Internal to the platform library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace utf8 {

constexpr uint32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts. Stray continuation bytes
// (0x80..0xBF) lead two-byte sequences; 0xF8..0xFF lead four-byte ones.
inline size_t sequenceLength(uint8_t lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Decodes the sequence at `p`, of which `available` (>= 1) bytes may be read.
// Following bytes give their low six bits whatever their high bits are. A
// sequence cut short by `available` consumes what is there and yields
// U+FFFD. Returns the number of bytes consumed (>= 1).
inline size_t decode(const uint8_t* p, size_t available, uint32_t& codePoint)
{
    static const uint8_t leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    size_t length = sequenceLength(p[0]);
    if (length > available) {
        codePoint = kReplacement;
        return available;
    }
    uint32_t cp = p[0] & leadMask[length];
    for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    codePoint = cp;
    return length;
}

// One or two UTF-16 units for a code point; returns the count. Code points
// above 0x10FFFF (from 0xF5..0xFF leads) still give two units, cut to 16 bits.
inline size_t toUtf16(uint32_t cp, uint16_t units[2])
{
    if (cp < 0x10000) {
        units[0] = static_cast<uint16_t>(cp);
        return 1;
    }
    uint32_t v = cp - 0x10000;
    units[0] = static_cast<uint16_t>(0xD800 | (v >> 10));
    units[1] = static_cast<uint16_t>(0xDC00 | (v & 0x3FF));
    return 2;
}

// Number of bytes before the first NUL (or `size` when there is none).
inline size_t lengthToNul(const char* text, size_t size)
{
    size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
}

}  // namespace utf8
