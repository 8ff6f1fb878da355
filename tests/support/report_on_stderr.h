// For death tests of the out-of-memory routine: the report it shows goes to
// standard error, where the test reads it, instead of a message box that
// would wait for a click on Windows.
#pragma once

#include <cstdio>

#include "core/report.h"

inline void reportOnStderr(const HvlText& body, const HvlText& caption)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
}
