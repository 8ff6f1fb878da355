/*
 * Converts between internal UTF-8 and UTF-16. UTF-8 is decoded sequence by sequence through
 * utf8_decoder.h. utf8ToWide first cuts the text at its first NUL and refuses malformed text as a
 * whole, then reuses the buffer converter. The reverse direction joins surrogate pairs itself and
 * encodes each code point with appendUtf8.
 */
#include "platform/text_encoding.h"

#include <cstdint>

#include "platform/utf8_decoder.h"

namespace {

void appendUtf8(HvlText& out, uint32_t cp)
{
    // For example, U+00E9 takes the two-byte branch: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F =
    // 0x29 gives 0xA9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

size_t utf8BufferToWide(WideUnit* out, const char* in, size_t count)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(in);
    size_t written = 0;
    for (size_t at = 0; at < count;) {
        const utf8::Sequence s = utf8::decode(bytes + at, count - at);
        // Each sequence, valid or not, is skipped by its decoded length and yields one or two
        // units.
        at += s.length;
        uint16_t units[2];
        size_t n = utf8::toUtf16(s.codePoint, units);
        for (size_t i = 0; i < n; ++i)
            out[written++] = static_cast<WideUnit>(units[i]);
    }
    return written;
}

WideString utf8ToWide(HvlText text)
{
    text.resize(utf8::lengthToNul(text.data(), text.size()));
    if (!utf8::isWellFormed(text)) return WideString();
    // One unit per byte at most.
    WideString wide(text.size(), WideUnit(0));
    wide.resize(utf8BufferToWide(&wide[0], text.data(), text.size()));
    return wide;
}

HvlText wideToUtf8(WideString wide)
{
    HvlText out;
    out.reserve(wide.size());
    for (size_t at = 0; at < wide.size() && wide[at] != 0; ++at) {
        uint32_t cp = static_cast<uint16_t>(wide[at]);
        if (isHighSurrogate(cp)) {
            uint32_t low = at + 1 < wide.size() ? static_cast<uint16_t>(wide[at + 1]) : 0;
            // Past the end of the text the next unit reads as 0, which is not a low surrogate.
            if (!isLowSurrogate(low)) return HvlText();
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
            cp = 0x10000 + (((cp & 0x3FF) << 10) | (low & 0x3FF));
            ++at;
        }
        appendUtf8(out, cp);
    }
    return out;
}
