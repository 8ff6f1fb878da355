/*
 * Builds the ANSI shell and dialog function table by looking each name up in the shell32 and
 * comdlg32 handles held by the wide table. shellApi keeps the result in a function-local static,
 * so the lookups happen once and later calls reuse the table.
 */
#include "platform/win32/shell_api.h"

#include "platform/win32/system_library.h"
#include "platform/win32/wide_api.h"

namespace {

template <typename Entry>
void resolve(HMODULE library, Entry& entry, const char* name)
{
    entry = libraryFunction<Entry>(library, name);
}

ShellApiTable loadShellApi()
{
    ShellApiTable table;
    resolve(wideApi.shell32, table.SHBrowseForFolderA, "SHBrowseForFolderA");
    resolve(wideApi.shell32, table.SHGetPathFromIDListA, "SHGetPathFromIDListA");
    resolve(wideApi.shell32, table.SHGetMalloc, "SHGetMalloc");
    resolve(wideApi.shell32, table.SHGetSpecialFolderLocation, "SHGetSpecialFolderLocation");
    resolve(wideApi.shell32, table.ShellExecuteA, "ShellExecuteA");
    resolve(wideApi.comdlg32, table.GetOpenFileNameA, "GetOpenFileNameA");
    return table;
}

}  // namespace

const ShellApiTable& shellApi()
{
    static const ShellApiTable table = loadShellApi();
    return table;
}
