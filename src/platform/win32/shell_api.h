// The shell and common-dialog functions of ANSI mode, resolved at run time
// from the libraries the wide table loaded from the system folder. Imported,
// shell32 and comdlg32 would have the loader bring in what they import in
// turn (comctl32, and through it version.dll) before the entry point, while
// the library search still starts in the program's own folder.
//
// An entry is null when it did not resolve; callers then do without (an
// empty dialog result, no document opened, the next source of a folder).
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

struct ShellApiTable {
    decltype(&::SHBrowseForFolderA) SHBrowseForFolderA;
    decltype(&::SHGetPathFromIDListA) SHGetPathFromIDListA;
    decltype(&::SHGetMalloc) SHGetMalloc;
    decltype(&::SHGetSpecialFolderLocation) SHGetSpecialFolderLocation;
    decltype(&::ShellExecuteA) ShellExecuteA;
    decltype(&::GetOpenFileNameA) GetOpenFileNameA;
};

// Resolved on first use, on the window thread, before any worker starts.
const ShellApiTable& shellApi();
