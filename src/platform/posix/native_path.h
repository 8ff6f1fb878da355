// Archive and program paths separate with backslashes; the system wants
// slashes. Conversion happens here, at the system boundary, and nowhere else.
#pragma once

#include "core/text.h"

inline HvlText nativePath(const HvlText& path)
{
    HvlText native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}
