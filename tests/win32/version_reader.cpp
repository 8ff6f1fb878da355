// Reads a program's version resource the way Windows' file properties do,
// through GetFileVersionInfo, and prints it in UTF-8, one line each:
//
//   kvx_version_reader.exe FILE
//   FIXED <file version> <product version>
//   TRANSLATION <language>-<code page>        (hexadecimal)
//   <key> <text>                              (each text that is present)
//
// Exit code 0 when the resource was read, 1 when there is none.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void printUtf8(const wchar_t* text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return;
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    std::fwrite(out.data(), 1, static_cast<size_t>(bytes - 1), stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    if (size == 0) return 1;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, block.data())) return 1;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed)
        return 1;
    std::printf("FIXED %u.%u.%u.%u %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS), HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));

    WORD* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4)
        return 1;
    std::printf("TRANSLATION %04X-%04X\n", translation[0], translation[1]);

    const wchar_t* keys[] = {L"ProductName",      L"CompanyName", L"FileDescription", L"LegalCopyright",
                             L"OriginalFilename", L"Comments",    L"FileVersion",     L"ProductVersion"};
    wchar_t table[64];
    for (const wchar_t* key : keys) {
        std::swprintf(table, 64, L"\\StringFileInfo\\%04X%04X\\%ls", translation[0], translation[1], key);
        wchar_t* text = nullptr;
        if (!VerQueryValueW(block.data(), table, reinterpret_cast<void**>(&text), &length) || !text) continue;
        printUtf8(key);
        std::fputc(' ', stdout);
        printUtf8(text);
        std::fputc('\n', stdout);
    }
    return 0;
}
