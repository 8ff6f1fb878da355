// Conversions between UTF-8 and the active ANSI code page, one character at
// a time so that a double-byte code page's pairs stay together.
#include <windows.h>

#include <cstdint>

#include "platform/text_encoding.h"
#include "platform/utf8_decoder.h"

namespace {

// The system's bytes for one character (one or two UTF-16 units); 0 when it
// cannot convert them.
int ansiBytesOf(uint32_t codePoint, char out[2])
{
    uint16_t units[2] = {0, 0};
    int unitCount = static_cast<int>(utf8::toUtf16(codePoint, units));
    WCHAR wide[2] = {static_cast<WCHAR>(units[0]), static_cast<WCHAR>(units[1])};
    return WideCharToMultiByte(CP_ACP, 0, wide, unitCount, out, 2, nullptr, nullptr);
}

// One ANSI character (one byte, or a double-byte pair) as a UTF-16 unit.
// Returns the bytes consumed, 0 when neither form is valid.
size_t unitOfAnsi(const char* p, size_t available, WCHAR& unit)
{
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, 1, &unit, 1) == 1) return 1;
    if (available >= 2 && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, 2, &unit, 1) == 1) return 2;
    return 0;
}

void appendUnitAsUtf8(std::string& out, uint32_t unit)
{
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

}  // namespace

std::string ansiToUtf8(std::string ansi)
{
    size_t length = utf8::lengthToNul(ansi.data(), ansi.size());
    std::string out;
    out.reserve(length);
    for (size_t at = 0; at < length;) {
        WCHAR unit = 0;
        size_t used = unitOfAnsi(ansi.data() + at, length - at, unit);
        if (used == 0) return std::string();
        appendUnitAsUtf8(out, unit);
        at += used;
    }
    return out;
}

std::string utf8ToAnsi(std::string text)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t length = utf8::lengthToNul(text.data(), text.size());
    std::string out;
    out.reserve(length);
    for (size_t at = 0; at < length;) {
        uint32_t cp;
        at += utf8::decode(bytes + at, length - at, cp);
        char converted[2];
        int n = ansiBytesOf(cp, converted);
        if (n == 0) return std::string();
        out.append(converted, static_cast<size_t>(n));
    }
    return out;
}

size_t utf8BufferToAnsi(char* out, const char* in, size_t count)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(in);
    size_t written = 0;
    for (size_t at = 0; at < count;) {
        uint32_t cp;
        at += utf8::decode(bytes + at, count - at, cp);
        char converted[2];
        int n = ansiBytesOf(cp, converted);
        if (n == 0) {
            out[written++] = '?';
            continue;
        }
        for (int i = 0; i < n; ++i) out[written++] = converted[i];
    }
    return written;
}
