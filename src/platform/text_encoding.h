// Text at the system boundary. Inside the program every text is UTF-8; it is
// converted to UTF-16 (wide mode, NT-family systems) or to the active ANSI
// code page (older systems) only where a system function takes or returns it.
//
// The UTF-8 decoder is strict (utf8_decoder.h). A text holding any malformed
// sequence converts to the EMPTY result wherever it becomes a path or a
// system argument: the system call then fails instead of opening a different
// name. Only the buffer forms and the display forms, whose results are shown
// or are lists, carry on with U+FFFD ('?' in ANSI) per malformed sequence.
// Nothing past the end (the terminating NUL, or the byte count of the buffer
// forms) is ever read.
#pragma once

#include <cstddef>
#include "core/text.h"

// A UTF-16 code unit. On Windows it is the system's own wchar_t, so a wide
// string goes to a "W" function as it is; elsewhere char16_t keeps the unit
// 16 bits wide for the portable conversions and their tests.
#ifdef _WIN32
using WideUnit = wchar_t;
#else
using WideUnit = char16_t;
#endif
using WideString = HvlBasicText<WideUnit>;
static_assert(sizeof(WideUnit) == 2, "wide text is UTF-16");

// UTF-8 up to the first NUL byte -> UTF-16 (no terminator appended). Empty
// when the text holds a malformed sequence.
WideString utf8ToWide(HvlText text);

// UTF-16 up to the first zero unit -> UTF-8. An unpaired high surrogate makes
// the whole result empty; a lone low surrogate is encoded on its own.
HvlText wideToUtf8(WideString wide);

// Converts exactly `count` bytes, NULs included (lists such as a dialog's
// double-NUL filter); each malformed sequence becomes U+FFFD. Writes at most
// `count` units; returns how many.
size_t utf8BufferToWide(WideUnit* out, const char* in, size_t count);

// True when the system's text functions receive exactly the characters of
// `text` (up to its first NUL): always on POSIX and in wide mode; in ANSI mode
// only when the active code page holds every one of them.
bool reachesSystemUnchanged(const HvlText& text);

#ifdef _WIN32

// The text mode, decided once: wide on NT-family systems. Loads the wide
// function table in wide mode.
bool isWideMode();

// Active-code-page text up to the first NUL -> UTF-8; empty when a byte
// sequence is not valid in the code page.
HvlText ansiToUtf8(HvlText ansi);

// UTF-8 up to the first NUL -> active code page, for paths and system
// arguments. Empty when the text is malformed or does not come back unchanged
// from the code page: no default character and no best-fit look-alike (a
// fullwidth solidus must never become a '/').
HvlText utf8ToAnsi(HvlText text);

// Converts exactly `count` bytes, NULs included. Writes at most 2 * `count`
// bytes; returns how many. Lossy, for lists shown to the user: a malformed
// sequence or a character the system cannot convert at all becomes '?', one
// the code page lacks its default character.
size_t utf8BufferToAnsi(char* out, const char* in, size_t count);

// Texts only shown to the user (captions, messages), up to the first NUL.
// Lossy where the path forms refuse: U+FFFD or '?' per malformed sequence, the
// default character for what the code page lacks.
WideString utf8ToWideForDisplay(const HvlText& text);
HvlText utf8ToAnsiForDisplay(const HvlText& text);

#endif
