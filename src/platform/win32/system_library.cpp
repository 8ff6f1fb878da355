#include "platform/win32/system_library.h"

#include <string>

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);

// Not in every system's kernel32 (Windows 7 needs an update for the first,
// XP SP1 brought the second), so never imported statically.
template <typename Function>
Function kernelFunction(const char* name)
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

bool searchRestricted = false;

}  // namespace

void restrictLibrarySearch()
{
    if (searchRestricted) return;
    searchRestricted = true;
    auto setDefaultDirectories = kernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories");
    if (setDefaultDirectories && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    auto setDllDirectory = kernelFunction<SetDllDirectoryFunction>("SetDllDirectoryA");
    if (setDllDirectory) setDllDirectory("");
}

HMODULE loadSystemLibrary(const char* name)
{
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string path(folder, length);
    if (path.back() != '\\') path += '\\';
    path += name;
    // The altered search starts at the library's own folder, so what it
    // imports comes from the system folder too, on systems without the
    // restricted search.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
