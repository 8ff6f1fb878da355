// Libraries only from the system folder. A package usually runs from a
// downloads folder, where anyone's files land; a library found there before
// the system's own would run its code in the user's name.
#pragma once

#include <windows.h>

// Narrows the process's library search to the system folder: with
// SetDefaultDllDirectories where the system has it, else SetDllDirectory("")
// (which drops the current folder); both are looked up at run time. Runs
// once; later calls return at once.
void restrictLibrarySearch();

// Loads a library by its full path in the system folder, its own imports
// looked for there first too. Null when it is not there.
HMODULE loadSystemLibrary(const char* name);
