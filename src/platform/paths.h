// Path text rules shared by every platform. A path is UTF-8 text with
// backslash separators; anything up to and including a colon is a drive.
// The slash separates too: on POSIX the system's own paths use it (and the
// backend turns every backslash into one at the system boundary), and
// Windows takes it wherever it takes a backslash, so a path typed either
// way means the same.
#pragma once

#include <string>

bool isPathSeparator(char c);

// The folder part: C:\dir\file -> C:\dir, C:\file -> C:\, file -> "".
std::string directoryOf(const std::string& path);

// folder + separator + name; no separator after an empty folder or one that
// already ends with a separator or a colon.
std::string joinPath(const std::string& folder, const std::string& name);

// Resolves a relative path against the base folder; network paths and paths
// with a drive are returned unchanged, \x takes only the base's drive.
std::string makeAbsolute(const std::string& path);

// The process-wide base folder for relative paths. The first form sets it to
// the program's own folder. On POSIX an unset base means the current folder.
void setBaseFolder();
void setBaseFolder(const std::string& folder);
std::string baseFolder();
