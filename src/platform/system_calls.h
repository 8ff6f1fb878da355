// What a system backend (posix/ or win32/) provides to the portable helpers.
// Paths arrive as UTF-8 with backslash separators; the backend converts them
// at the system boundary (on Windows, in wide mode, absolute paths into their
// long-path form). Internal to the platform library.
#pragma once

#include <cstdint>
#include "core/text.h"

namespace hvl_system {

HvlText moduleFileName();
// The folder relative paths resolve against when no base folder was set.
HvlText defaultBaseFolder();
// A directory search for an absolute path; a trailing separator searches the
// folder's contents.
bool findEntry(const HvlText& fullPath);
// Attributes of the path itself; 0xFFFFFFFF when missing.
uint32_t plainAttributes(const HvlText& path);
bool createDirectory(const HvlText& path);
// The same query for paths as callers give them (absolute or not).
uint32_t queryAttributes(const HvlText& path);
bool changeAttributes(const HvlText& path, uint32_t attributes);
// The three below take absolute paths in the plain form, as files are opened.
// Attributes of the entry itself (a link not followed), kAttributeLink for a link.
uint32_t pathAttributes(const HvlText& path);
// Moves a file over `to`; whatever stands there is replaced, not followed.
bool moveReplacing(const HvlText& from, const HvlText& to);
bool removeFile(const HvlText& path);

}  // namespace hvl_system
