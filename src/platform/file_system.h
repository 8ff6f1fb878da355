// File-system services in this system's own path terms (UTF-8, backslash
// separators). None throws: failures come back as false or 0xFFFFFFFF.
#pragma once

#include <cstdint>
#include "core/text.h"

constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeHidden = 0x02;
constexpr uint32_t kAttributeSystem = 0x04;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;
// A symbolic link, junction or other reparse point (the Windows bit).
constexpr uint32_t kAttributeLink = 0x400;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// Path of the running program, and its folder without a trailing separator.
HvlText moduleFileName();
HvlText moduleFolder();

// True when the path names an existing entry; with a trailing separator, when
// the folder can be listed.
bool pathExists(const HvlText& path);

// Creates the folder and any missing parents. An existing folder counts as
// success, an existing file of that name as failure.
bool createFolderTree(const HvlText& path);

// Attributes of an absolute path; kInvalidAttributes when it cannot be queried.
// In wide mode these two go through the long-path form ("\\?\"), so they
// work beyond 260 characters; relative paths are passed as they are.
uint32_t getAttributes(const HvlText& path);
bool setAttributes(const HvlText& path, uint32_t attributes);

// What stands at the path itself, a last component that is a link not
// followed: its attributes, with kAttributeLink for a symbolic link, a
// junction or another reparse point; kInvalidAttributes when nothing does.
// Resolved like the paths that files are written to.
uint32_t pathAttributes(const HvlText& path);

// Creates one folder whose parent exists.
bool createFolder(const HvlText& path);

// Moves a file over `to`, replacing what stands there without following a
// link. `oldAttributes` is what pathAttributes reported for `to`: an old
// file that is read-only, hidden or system loses those attributes first, as
// the system refuses to replace it otherwise, and a folder or a link at `to`
// is left alone and the call fails. When the caller knew of nothing there
// and the move fails, what stands there is asked and the move tried once
// more on those terms.
bool replaceFile(const HvlText& from, const HvlText& to, uint32_t oldAttributes);

// Deletes a file, read-only or not.
bool removeFile(const HvlText& path);
