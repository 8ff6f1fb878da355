// File-system services in this system's own path terms (UTF-8, backslash
// separators). None throws: failures come back as false or 0xFFFFFFFF.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// Path of the running program, and its folder without a trailing separator.
std::string moduleFileName();
std::string moduleFolder();

// True when the path names an existing entry; with a trailing separator, when
// the folder can be listed.
bool pathExists(const std::string& path);

// Creates the folder and any missing parents. An existing folder counts as
// success, an existing file of that name as failure.
bool createFolderTree(const std::string& path);

// Attributes of an absolute path; kInvalidAttributes when it cannot be queried.
// In wide mode these two go through the long-path form ("\\?\"), so they
// work beyond 260 characters; relative paths are passed as they are.
uint32_t getAttributes(const std::string& path);
bool setAttributes(const std::string& path, uint32_t attributes);
