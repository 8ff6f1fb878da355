// A library planted beside a package under the name of one that Windows
// might look for there (winmm.dll, version.dll...). When it is loaded it
// leaves %KVX_MARKER_DIR%\<its own file name>.loaded behind, holding the
// path of the program that loaded it; the end-to-end tests look for that.
#include <windows.h>

namespace {

void recordLoad(HINSTANCE self)
{
    wchar_t own[MAX_PATH * 4], program[MAX_PATH * 4], folder[MAX_PATH * 4];
    DWORD ownLength = GetModuleFileNameW(self, own, MAX_PATH * 4);
    DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    DWORD folderLength = GetEnvironmentVariableW(L"KVX_MARKER_DIR", folder, MAX_PATH * 4);
    if (ownLength == 0 || folderLength == 0 || folderLength >= MAX_PATH * 4) return;

    const wchar_t* name = own;
    for (const wchar_t* p = own; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    wchar_t marker[MAX_PATH * 8];
    wsprintfW(marker, L"%s\\%s.loaded", folder, name);

    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, program, programLength * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) recordLoad(self);
    return TRUE;
}
