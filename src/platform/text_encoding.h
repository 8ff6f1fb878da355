// Text at the system boundary. Inside the program every text is UTF-8; it is
// converted to UTF-16 (wide mode, NT-family systems) or to the active ANSI
// code page (older systems) only where a system function takes or returns it.
//
// The UTF-8 decoder is deliberately lenient: following bytes are not checked,
// a stray continuation byte leads a two-byte sequence and overlong forms give
// the smaller code point. A sequence cut short by the end of the text (the
// terminating NUL, or the byte count of the buffer forms) takes only the bytes
// that are there, so nothing past the end is ever read.
#pragma once

#include <cstddef>
#include <string>

// A UTF-16 code unit. On Windows it is the system's own wchar_t, so a wide
// string goes to a "W" function as it is; elsewhere char16_t keeps the unit
// 16 bits wide for the portable conversions and their tests.
#ifdef _WIN32
using WideUnit = wchar_t;
#else
using WideUnit = char16_t;
#endif
using WideString = std::basic_string<WideUnit>;
static_assert(sizeof(WideUnit) == 2, "wide text is UTF-16");

// UTF-8 up to the first NUL byte -> UTF-16 (no terminator appended).
WideString utf8ToWide(std::string text);

// UTF-16 up to the first zero unit -> UTF-8. An unpaired high surrogate makes
// the whole result empty; a lone low surrogate is encoded on its own.
std::string wideToUtf8(WideString wide);

// Converts exactly `count` bytes, NULs included (lists such as a dialog's
// double-NUL filter). Writes at most `count` units; returns how many.
size_t utf8BufferToWide(WideUnit* out, const char* in, size_t count);

#ifdef _WIN32

// The text mode, decided once: wide on NT-family systems. Loads the wide
// function table in wide mode.
bool isWideMode();

// Active-code-page text up to the first NUL -> UTF-8; empty when a byte
// sequence is not valid in the code page.
std::string ansiToUtf8(std::string ansi);

// UTF-8 -> active code page; characters the code page lacks become its
// default character. Empty when the system conversion fails.
std::string utf8ToAnsi(std::string text);

// Converts exactly `count` bytes, NULs included. Writes at most 2 * `count`
// bytes; returns how many. A character the system cannot convert at all
// becomes '?'.
size_t utf8BufferToAnsi(char* out, const char* in, size_t count);

#endif
