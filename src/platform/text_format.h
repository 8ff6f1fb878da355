// Small text utilities: hexadecimal rendering and printf-style formatting
// into UTF-8 text strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include "core/text.h"

// Lower-case hexadecimal digits, two per byte, no separators.
HvlText hexString(const void* bytes, size_t count);
HvlText hexString(const HvlText& text);

// vsprintf-style formatting into a buffer of 1024 bytes (or `bufferSize`).
// Output that does not fit is cut at the buffer; an empty result or a
// formatting error gives the empty text.
HvlText formatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
HvlText formatString(uint32_t bufferSize, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
