/*
 * Converts between UTF-8 and UTF-16 with the system calls in two passes: the first asks for the
 * output length, and the second fills a string of exactly that length.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

std::wstring widen(const std::string& utf8)
{
    // Empty input, input too long for an int count, and a failed size query all give an empty
    // string.
    if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX)) return std::wstring();
    int length = static_cast<int>(utf8.size());
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], units);
    return wide;
}

std::string narrow(const wchar_t* wide, int length)
{
    if (length <= 0) return std::string();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, &text[0], bytes, nullptr, nullptr);
    return text;
}
