// Path text rules shared by every platform. A path is UTF-8 text with
// backslash separators; anything up to and including a colon is a drive.
// The slash separates too: on POSIX the system's own paths use it (and the
// backend turns every backslash into one at the system boundary), and
// Windows takes it wherever it takes a backslash, so a path typed either
// way means the same.
#pragma once

#include "core/text.h"

bool isPathSeparator(char c);

// The folder part: C:\dir\file -> C:\dir, C:\file -> C:\, file -> "".
HvlText directoryOf(const HvlText& path);

// folder + separator + name; no separator after an empty folder or one that
// already ends with a separator or a colon.
HvlText joinPath(const HvlText& folder, const HvlText& name);

// Resolves a relative path against the base folder; network paths and paths
// with a drive are returned unchanged, \x takes only the base's drive.
HvlText makeAbsolute(const HvlText& path);

// The process-wide base folder for relative paths. The first form sets it to
// the program's own folder. On POSIX an unset base means the current folder.
void setBaseFolder();
void setBaseFolder(const HvlText& folder);
HvlText baseFolder();
