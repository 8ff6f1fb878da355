#include "platform/win32/system_library.h"

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);

// Not in every system's kernel32 (Windows 7 needs an update for the first,
// XP SP1 brought the second), so never imported statically.
template <typename Function>
Function kernelFunction(const char* name)
{
    return libraryFunction<Function>(GetModuleHandleA("kernel32.dll"), name);
}

bool searchRestricted = false;
// Whether the system itself keeps library searches to its folder.
bool searchRestrictedBySystem = false;

// Libraries the system loads by name on the program's behalf (the theme
// engine and the desktop compositor for the common controls, the version
// reader): loaded once from the system folder, a later load by name finds
// them in memory instead of searching. They are kept until exit.
const char* const kLoadedOnOurBehalf[] = {"uxtheme.dll", "dwmapi.dll", "version.dll"};

}  // namespace

void restrictLibrarySearch()
{
    if (searchRestricted) return;
    searchRestricted = true;
    auto setDefaultDirectories = kernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories");
    searchRestrictedBySystem = setDefaultDirectories && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!searchRestrictedBySystem) {
        auto setDllDirectory = kernelFunction<SetDllDirectoryFunction>("SetDllDirectoryA");
        if (setDllDirectory) setDllDirectory("");
    }
    for (const char* name : kLoadedOnOurBehalf)
        loadSystemLibrary(name);
}

HMODULE loadSystemLibrary(const char* name)
{
    char path[MAX_PATH * 2];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || lstrlenA(name) >= MAX_PATH - 1) return nullptr;
    if (path[length - 1] != '\\') lstrcatA(path, "\\");
    lstrcatA(path, name);
    // Without the restricted search, the altered one starts at the library's
    // own folder, so that what it imports comes from the system folder too.
    return LoadLibraryExA(path, nullptr, searchRestrictedBySystem ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
}
