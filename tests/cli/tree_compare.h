// Builds small source trees and compares an extracted tree with its source.
#pragma once

#include <string>
#include <vector>

struct TreeFile {
    std::string path;  // relative, '/' separators; a trailing '/' makes a folder
    std::string contents;
    bool readOnly = false;
};

void writeTree(const std::string& root, const std::vector<TreeFile>& files);

// Empty when equal; otherwise a description of the first difference. Checks
// names, kinds, contents, file modification times (to 100 ns) and the
// owner-write permission of files.
std::string compareTrees(const std::string& expected, const std::string& actual);
