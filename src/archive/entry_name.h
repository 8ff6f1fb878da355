// Entry names come from the archive and must never reach outside the
// destination folder, nor name anything but the file they claim to.
#pragma once

#include <cstddef>
#include "core/text.h"

// Longest name accepted, in UTF-8 bytes: Windows' longest path is 32,767
// UTF-16 units, and no name needs more units than it has bytes, so every
// longer one is refused before anything is created for it.
constexpr size_t kMaxEntryNameBytes = 32767;

// True for a relative name of at most kMaxEntryNameBytes that is well-formed
// UTF-8 and whose every component is an ordinary file name: not empty, no
// drive or stream colon, no wildcard or redirection character (< > " | ? *),
// no control character (U+0001..U+001F) or NUL, no leading separator (root
// or network path), no empty component, no component made only of dots and spaces (which covers
// "." and "..", and what Windows trims into them), no Windows device name
// (CON, PRN, AUX, NUL, COM0-9, LPT0-9 and COM/LPT with a superscript 1-3,
// with or without an extension). The system must also receive the name
// unchanged (in ANSI mode: every character in the active code page).
// Both the backslash and the slash count as separators.
// Either separator divides an entry name, as both do on the systems that
// write the files.
bool isEntryNameSeparator(char c);

bool isSafeEntryName(const HvlText& name);

// True for one name component that Windows opens as a device (CON, PRN, AUX,
// NUL, COM0-9, LPT0-9, COM/LPT with a superscript 1-3), with any extension.
bool isWindowsDeviceName(const HvlText& component);
