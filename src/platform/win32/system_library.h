// Libraries only from the system folder. A package usually runs from a
// downloads folder, where anyone's files land; a library found there before
// the system's own would run its code in the user's name.
#pragma once

#include <windows.h>

// Narrows the process's library search to the system folder: with
// SetDefaultDllDirectories where the system has it, else SetDllDirectory("")
// (which drops the current folder); both are looked up at run time. Then
// loads from the system folder the libraries the system would otherwise
// look for by name on the program's behalf, some of them by a search that
// still starts in the program's folder. Runs once; later calls return at
// once.
void restrictLibrarySearch();

// Loads a library by its full path in the system folder, its own imports
// looked for there first too. Null when it is not there.
HMODULE loadSystemLibrary(const char* name);

// A library's export as a typed function pointer; null when the library is
// null or has no such export.
template <typename Function>
Function libraryFunction(HMODULE library, const char* name)
{
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
