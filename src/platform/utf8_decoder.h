// The strict UTF-8 decoder behind every conversion, the entry-name check and
// kvx's printing of names. Only well-formed sequences decode: overlong forms,
// surrogates, values above U+10FFFF, stray and missing continuation bytes are
// malformed, so no byte pattern can smuggle in a '.', '\' or NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include "core/text.h"

namespace utf8 {

constexpr uint32_t kReplacement = 0xFFFD;

struct Sequence {
    size_t length;       // bytes consumed, >= 1
    bool wellFormed;     // false: `length` bytes form one malformed sequence
    uint32_t codePoint;  // the character; U+FFFD when malformed
};

namespace detail {

// Bytes a lead byte announces in all, 0 for a byte that cannot lead
// (continuation bytes, the overlong leads C0 and C1, and F5..FF).
inline size_t announcedLength(uint8_t lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// The second byte's range is narrower after some leads: it rules out the
// overlong forms (E0, F0), the surrogates (ED) and values above U+10FFFF (F4).
inline bool secondByteFits(uint8_t lead, uint8_t second)
{
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return second >= 0x80 && second <= 0xBF;
    }
}

}  // namespace detail

// Decodes the sequence at `p`, of which `available` (>= 1) bytes may be read.
// A malformed sequence ends before the first byte that cannot continue it (or
// at `available`); that byte is left to be decoded afresh as a lead, so a NUL
// or an ASCII byte is never swallowed and nothing past `available` is read.
inline Sequence decode(const uint8_t* p, size_t available)
{
    const size_t announced = detail::announcedLength(p[0]);
    if (announced == 1) return {1, true, p[0]};
    if (announced == 0) return {1, false, kReplacement};
    static const uint8_t leadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    uint32_t cp = p[0] & leadMask[announced];
    for (size_t i = 1; i < announced; ++i) {
        const bool fits = i < available && (i == 1 ? detail::secondByteFits(p[0], p[1]) : (p[i] & 0xC0) == 0x80);
        if (!fits) return {i, false, kReplacement};
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return {announced, true, cp};
}

// True when every byte of `text` belongs to a well-formed sequence.
inline bool isWellFormed(const HvlText& text)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const Sequence s = decode(bytes + at, text.size() - at);
        if (!s.wellFormed) return false;
        at += s.length;
    }
    return true;
}

// One or two UTF-16 units for a code point up to U+10FFFF; returns the count.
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
    while (n < size && text[n] != '\0')
        ++n;
    return n;
}

}  // namespace utf8
