// Conversions between UTF-8 and the active ANSI code page. Paths convert
// exactly or not at all; text that is only shown converts one character at a
// time, so that a double-byte code page's pairs stay together.
#include <windows.h>

#include <cstdint>

#include "platform/text_encoding.h"
#include "platform/utf8_decoder.h"

namespace {

// Flags that keep WideCharToMultiByte from choosing a look-alike for a
// character the code page lacks. A UTF-8 code page takes neither the flag nor
// the used-default question, and converts exactly anyway.
DWORD noBestFitFlags()
{
    return GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
}

// The system's bytes for one character (one or two UTF-16 units), for text
// that is only shown: what the code page lacks becomes its default character.
// 0 when the system cannot convert them at all.
int ansiBytesOf(uint32_t codePoint, char out[2])
{
    uint16_t units[2] = {0, 0};
    int unitCount = static_cast<int>(utf8::toUtf16(codePoint, units));
    WCHAR wide[2] = {static_cast<WCHAR>(units[0]), static_cast<WCHAR>(units[1])};
    return WideCharToMultiByte(CP_ACP, noBestFitFlags(), wide, unitCount, out, 2, nullptr, nullptr);
}

// The code page's text for `wide`, or empty when a character is missing
// from it (default character used) or the system refuses.
HvlText exactAnsiOf(const WideString& wide)
{
    const int units = static_cast<int>(wide.size());
    const int room = units * 3;  // a UTF-8 code page gives three bytes per unit at most
    HvlText ansi(static_cast<size_t>(room), '\0');
    BOOL usedDefault = FALSE;
    const bool utf8Page = GetACP() == CP_UTF8;
    const int n = WideCharToMultiByte(CP_ACP, noBestFitFlags(), wide.data(), units, &ansi[0], room, nullptr,
                                      utf8Page ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) return HvlText();
    ansi.resize(static_cast<size_t>(n));
    return ansi;
}

// True when `ansi` reads back as exactly `wide`.
bool readsBackAs(const HvlText& ansi, const WideString& wide)
{
    const int length = static_cast<int>(ansi.size());
    WideString back(ansi.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, &back[0], length);
    if (n <= 0) return false;
    back.resize(static_cast<size_t>(n));
    return back == wide;
}

// One ANSI character (one byte, or a double-byte pair) as a UTF-16 unit.
// Returns the bytes consumed, 0 when neither form is valid.
size_t unitOfAnsi(const char* p, size_t available, WCHAR& unit)
{
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, 1, &unit, 1) == 1) return 1;
    if (available >= 2 && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, 2, &unit, 1) == 1) return 2;
    return 0;
}

void appendUnitAsUtf8(HvlText& out, uint32_t unit)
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

HvlText ansiToUtf8(HvlText ansi)
{
    size_t length = utf8::lengthToNul(ansi.data(), ansi.size());
    HvlText out;
    out.reserve(length);
    for (size_t at = 0; at < length;) {
        WCHAR unit = 0;
        size_t used = unitOfAnsi(ansi.data() + at, length - at, unit);
        if (used == 0) return HvlText();
        appendUnitAsUtf8(out, unit);
        at += used;
    }
    return out;
}

HvlText utf8ToAnsi(HvlText text)
{
    const WideString wide = utf8ToWide(text);
    if (wide.empty()) return HvlText();
    HvlText ansi = exactAnsiOf(wide);
    if (ansi.empty() || !readsBackAs(ansi, wide)) return HvlText();
    return ansi;
}

bool reachesSystemUnchanged(const HvlText& text)
{
    if (isWideMode()) return true;
    return utf8::lengthToNul(text.data(), text.size()) == 0 || !utf8ToAnsi(text).empty();
}

size_t utf8BufferToAnsi(char* out, const char* in, size_t count)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(in);
    size_t written = 0;
    for (size_t at = 0; at < count;) {
        const utf8::Sequence s = utf8::decode(bytes + at, count - at);
        at += s.length;
        char converted[2];
        int n = s.wellFormed ? ansiBytesOf(s.codePoint, converted) : 0;
        if (n == 0) {
            out[written++] = '?';
            continue;
        }
        for (int i = 0; i < n; ++i)
            out[written++] = converted[i];
    }
    return written;
}
