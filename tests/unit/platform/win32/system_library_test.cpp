// Libraries come from the system folder only, never from beside the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/system_library.h"
#include "platform/win32/wide_api.h"

namespace {

// Lowercases ASCII letters only, so paths from two calls compare equal even if they differ in
// case.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string systemFolder()
{
    char folder[MAX_PATH];
    // The returned length excludes the terminating NUL, so the string takes exactly the folder's
    // characters.
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return lowerCase(std::string(folder, length));
}

std::string folderOfModule(HMODULE module)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    std::string text(path, length);
    // Cuts at the last backslash or slash; a path with neither gives the empty folder.
    size_t cut = text.find_last_of("\\/");
    return lowerCase(cut == std::string::npos ? std::string() : text.substr(0, cut));
}

TEST(SystemLibrary, TheWideTablesLibrariesAreTheSystemFoldersOwn)
{
    for (HMODULE library :
         {wideApi.user32, wideApi.gdi32, wideApi.kernel32, wideApi.shell32, wideApi.comdlg32, wideApi.advapi32}) {
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(folderOfModule(library), systemFolder());
    }
}

TEST(SystemLibrary, LoadsByFullPathFromTheSystemFolder)
{
    HMODULE winmm = loadSystemLibrary("winmm.dll");
    ASSERT_NE(winmm, nullptr);
    EXPECT_EQ(folderOfModule(winmm), systemFolder());
    // Finding a known export shows the handle is the working winmm library.
    EXPECT_NE(GetProcAddress(winmm, "timeGetTime"), nullptr);
    FreeLibrary(winmm);
}

TEST(SystemLibrary, ALibraryNotInTheSystemFolderIsNotFound)
{
    // A name that exists nowhere in the system folder yields nullptr.
    EXPECT_EQ(loadSystemLibrary("kvx-no-such-library.dll"), nullptr);
}

}  // namespace
