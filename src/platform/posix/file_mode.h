// The POSIX side of the Windows attribute word: only read-only has a
// counterpart (no write permission); archive, hidden and system mean nothing
// here and are kept silently.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/file_system.h"

inline mode_t modeWithAttributes(mode_t mode, uint32_t attributes)
{
    mode &= 07777;
    if (attributes & kAttributeReadOnly) return mode & ~(S_IWUSR | S_IWGRP | S_IWOTH);
    return mode | S_IWUSR;
}
