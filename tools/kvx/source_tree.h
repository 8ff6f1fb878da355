// Collects the entries of a folder to pack, in archive order: each folder's
// own entry before the entries inside it, names sorted bytewise.
#pragma once

#include <string>
#include <vector>

#include "pack/archive_writer.h"

struct SourceTreeOptions {
    // Pack what symbolic links point at; a link back into a folder that
    // contains it is refused as a loop.
    bool followLinks = false;
};

// Throws PackError naming the path and the cause for an unreadable folder,
// a name that could not be unpacked on Windows (see name_rules.h) and, unless
// followed, a symbolic link (its target may lie outside the folder); special
// files are always refused.
std::vector<PackEntry> collectSourceTree(const std::string& folder, const SourceTreeOptions& options = {});

// For the walkers of each system: sorts a folder's names bytewise and checks
// each is fit to unpack on Windows. `folder` ends in a separator and starts
// every path in the PackError thrown.
void sortAndCheckNames(const std::string& folder, std::vector<std::string>& names, const std::string& prefix);

// FILETIME (100 ns since 1601) from Unix seconds and nanoseconds.
uint64_t fileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
