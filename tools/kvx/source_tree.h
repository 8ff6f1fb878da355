// Collects the entries of a folder to pack, in archive order: each folder's
// own entry before the entries inside it, names sorted bytewise.
#pragma once

#include <string>
#include <vector>

#include "pack/archive_writer.h"

// Throws PackError for an unreadable folder. Symbolic links are refused
// (their targets may lie outside the folder), as are special files.
std::vector<PackEntry> collectSourceTree(const std::string& folder);

// FILETIME (100 ns since 1601) from Unix seconds and nanoseconds.
uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
