// The destination folder as a working folder: the stub's own current folder
// after the unpack and the one the started program gets.
#pragma once

#include "core/text.h"

// Absolute, with backslashes only (C:/x becomes C:\x) and without the
// long-path prefix, which programs do not expect in their current folder.
// A folder longer than a current folder may be (MAX_PATH - 2 units) comes
// in the long-path form in wide mode instead (\\?\C:\... or
// \\?\UNC\server\share\...), since the system refuses the plain one.
HvlText workingFolderFor(const HvlText& destination);
