/*
 * Fills the process-wide table of wide functions. Six system libraries are loaded by full path
 * from the system folder, and each entry is looked up by its field's name. A static object loads
 * the table during static initialisation and frees the libraries when static objects are
 * destroyed. The text-mode decision also calls loadWideApi when it finds wide mode; whichever call
 * comes first does the work, and the other returns at once.
 */
#include "platform/win32/wide_api.h"

#include "platform/win32/system_library.h"

WideApiTable wideApi;

namespace {

template <typename Entry>
void resolve(HMODULE library, Entry& entry, const char* name)
{
    // A null library or a missing export leaves the entry null.
    entry = libraryFunction<Entry>(library, name);
}

// #name makes the field name the export name, so each field must be spelt exactly as the function
// it holds.
#define KVX_RESOLVE(library, name) resolve(wideApi.library, wideApi.name, #name)

void loadUser32()
{
    wideApi.user32 = loadSystemLibrary("USER32.DLL");
    KVX_RESOLVE(user32, CreateWindowExW);
    KVX_RESOLVE(user32, GetDlgItemTextW);
    KVX_RESOLVE(user32, SetDlgItemTextW);
    KVX_RESOLVE(user32, SendMessageW);
    KVX_RESOLVE(user32, InsertMenuItemW);
    KVX_RESOLVE(user32, GetWindowTextW);
    KVX_RESOLVE(user32, SetWindowTextW);
    KVX_RESOLVE(user32, AppendMenuW);
}

void loadGdi32()
{
    wideApi.gdi32 = loadSystemLibrary("GDI32.DLL");
    KVX_RESOLVE(gdi32, CreateFontW);
    KVX_RESOLVE(gdi32, GetObjectW);
}

void loadKernel32()
{
    // Kernel32 is already mapped into the process; this load adds a reference, which unloadWideApi
    // drops again.
    wideApi.kernel32 = loadSystemLibrary("Kernel32.DLL");
    KVX_RESOLVE(kernel32, FindFirstFileW);
    KVX_RESOLVE(kernel32, FindNextFileW);
    KVX_RESOLVE(kernel32, FindFirstChangeNotificationW);
    KVX_RESOLVE(kernel32, CreateFileW);
    KVX_RESOLVE(kernel32, DeleteFileW);
    KVX_RESOLVE(kernel32, CopyFileW);
    KVX_RESOLVE(kernel32, MoveFileW);
    KVX_RESOLVE(kernel32, MoveFileExW);
    KVX_RESOLVE(kernel32, GetFileAttributesW);
    KVX_RESOLVE(kernel32, SetFileAttributesW);
    KVX_RESOLVE(kernel32, GetModuleFileNameW);
    KVX_RESOLVE(kernel32, GetCurrentDirectoryW);
    KVX_RESOLVE(kernel32, SetCurrentDirectoryW);
    KVX_RESOLVE(kernel32, CreateDirectoryW);
    KVX_RESOLVE(kernel32, RemoveDirectoryW);
    KVX_RESOLVE(kernel32, CreateProcessW);
    KVX_RESOLVE(kernel32, SetFileInformationByHandle);
    KVX_RESOLVE(kernel32, ExpandEnvironmentStringsW);
}

void loadShell32()
{
    wideApi.shell32 = loadSystemLibrary("Shell32.dll");
    KVX_RESOLVE(shell32, SHGetFileInfoW);
    KVX_RESOLVE(shell32, DragQueryFileW);
    KVX_RESOLVE(shell32, ShellExecuteW);
    KVX_RESOLVE(shell32, SHGetPathFromIDListW);
    KVX_RESOLVE(shell32, SHBrowseForFolderW);
    KVX_RESOLVE(shell32, SHFileOperationW);
}

void loadComdlg32()
{
    wideApi.comdlg32 = loadSystemLibrary("Comdlg32.dll");
    KVX_RESOLVE(comdlg32, GetOpenFileNameW);
    KVX_RESOLVE(comdlg32, GetSaveFileNameW);
}

void loadAdvapi32()
{
    wideApi.advapi32 = loadSystemLibrary("Advapi32.dll");
    KVX_RESOLVE(advapi32, RegCreateKeyExW);
    KVX_RESOLVE(advapi32, RegDeleteKeyW);
    KVX_RESOLVE(advapi32, RegQueryValueExW);
    KVX_RESOLVE(advapi32, RegSetValueExW);
    KVX_RESOLVE(advapi32, RegOpenKeyExW);
}

#undef KVX_RESOLVE

// Clearing the handle makes a second unload skip it, and a null handle from a failed load is never
// freed.
void freeLibrary(HMODULE& library)
{
    if (library) FreeLibrary(library);
    library = nullptr;
}

// Loads the table before the entry point runs and releases it at exit.
struct WideApiLifetime {
    WideApiLifetime() { loadWideApi(); }
    ~WideApiLifetime() { unloadWideApi(); }
};
WideApiLifetime wideApiLifetime;

}  // namespace

void loadWideApi()
{
    if (wideApi.loaded) return;
    // The table's libraries are the first this process loads itself, during
    // static initialisation: the search is narrowed before them.
    restrictLibrarySearch();
    loadUser32();
    loadGdi32();
    loadKernel32();
    loadShell32();
    loadComdlg32();
    loadAdvapi32();
    // Set only after every library has been loaded and every name looked up.
    wideApi.loaded = 1;
}

void unloadWideApi()
{
    freeLibrary(wideApi.user32);
    freeLibrary(wideApi.gdi32);
    freeLibrary(wideApi.kernel32);
    freeLibrary(wideApi.shell32);
    freeLibrary(wideApi.comdlg32);
    freeLibrary(wideApi.advapi32);
    // With the flag cleared, a later loadWideApi loads the libraries and resolves the entries
    // again.
    wideApi.loaded = 0;
}
