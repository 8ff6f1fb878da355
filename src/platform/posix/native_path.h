// Archive and program paths separate with backslashes; the system wants
// slashes. Conversion happens here, at the system boundary, and nowhere else.
#pragma once

#include <string>

inline std::string nativePath(const std::string& path)
{
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}
