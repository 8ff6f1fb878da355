// Where "<PROGRAM_FILES>" in the default destination points: the shell's
// answer first, then the registry's, then the usual folder.
#include <shlobj.h>
#include <windows.h>

#include <memory>

#include "extractor/load_settings.h"
#include "extractor/registry_key.h"
#include "platform/text_encoding.h"
#include "platform/win32/shell_api.h"
#include "platform/win32/wide_api.h"

namespace {

// Counted in units, not bytes. The path call is given no size, so each buffer is far larger than
// any path it returns.
const size_t kPathBufferUnits = 65536;

HvlText pathOfItem(LPCITEMIDLIST item)
{
    if (isWideMode() && wideApi.SHGetPathFromIDListW) {
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[kPathBufferUnits]());
        if (!wideApi.SHGetPathFromIDListW(item, buffer.get())) return HvlText();
        // The last unit is forced to zero so the conversion stops inside the buffer whatever was
        // written.
        buffer[kPathBufferUnits - 1] = 0;
        return wideToUtf8(buffer.get());
    }
    if (!shellApi().SHGetPathFromIDListA) return HvlText();
    std::unique_ptr<char[]> buffer(new char[kPathBufferUnits]());
    if (!shellApi().SHGetPathFromIDListA(item, buffer.get())) return HvlText();
    buffer[kPathBufferUnits - 1] = 0;
    return ansiToUtf8(buffer.get());
}

HvlText folderFromShell()
{
    HvlText result;
    const ShellApiTable& shell = shellApi();
    if (!shell.SHGetMalloc || !shell.SHGetSpecialFolderLocation) return result;
    // COM is uninitialised below only if this call succeeded, which includes the case where this
    // thread had already initialised it.
    const HRESULT com = CoInitialize(nullptr);
    IMalloc* shellMalloc = nullptr;
    if (SUCCEEDED(shell.SHGetMalloc(&shellMalloc)) && shellMalloc) {
        LPITEMIDLIST item = nullptr;
        if (SUCCEEDED(shell.SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAM_FILES, &item)) && item) {
            result = pathOfItem(item);
            // The item list came from the shell's allocator, so that allocator frees it; the
            // allocator itself is released afterwards.
            shellMalloc->Free(item);
        }
        shellMalloc->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}

HvlText folderFromRegistry()
{
    HvlRegistryKey key;
    // Opened for reading only; a missing key or value gives an empty text, and the caller then
    // falls back further.
    if (!key.open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion")) return HvlText();
    HvlText result = key.queryString("ProgramFilesDir", HvlText());
    key.close();
    return result;
}

}  // namespace

HvlText programFilesFolder()
{
    HvlText result = folderFromShell();
    if (result.empty()) result = folderFromRegistry();
    // Used only when both the shell and the registry gave nothing.
    if (result.empty()) result = "C:\\Program Files";
    return result;
}
