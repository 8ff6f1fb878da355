// A stand-in for the program or document a self-extractor starts after
// unpacking. It records how it was started: its raw command line, its
// arguments one per line and its current folder, in UTF-8, into
// %KVX_MARKER_DIR%\<own base name>.txt, or beside itself when that variable
// is unset. The end-to-end tests read the file back.
#include <windows.h>

#include <string>

namespace {

std::string toUtf8(const wchar_t* text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(static_cast<size_t>(bytes - 1));
    return out;
}

std::wstring ownPath()
{
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return std::wstring(buffer, n);
}

std::wstring markerPath()
{
    std::wstring self = ownPath();
    size_t slash = self.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"." : self.substr(0, slash);
    std::wstring base = slash == std::wstring::npos ? self : self.substr(slash + 1);
    size_t dot = base.find_last_of(L'.');
    if (dot != std::wstring::npos) base.resize(dot);

    wchar_t dir[MAX_PATH * 4];
    DWORD n = GetEnvironmentVariableW(L"KVX_MARKER_DIR", dir, MAX_PATH * 4);
    if (n > 0 && n < MAX_PATH * 4) folder.assign(dir, n);
    return folder + L"\\" + base + L".txt";
}

}  // namespace

int main()
{
    std::string report = "CMDLINE " + toUtf8(GetCommandLineW()) + "\n";

    wchar_t cwd[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, cwd);
    report += "CWD " + (n ? toUtf8(cwd) : std::string()) + "\n";

    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i)
        report += "ARG " + toUtf8(argv[i]) + "\n";
    if (argv) LocalFree(argv);
    report += "END\n";

    HANDLE file =
        CreateFileW(markerPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    return written == report.size() ? 0 : 3;
}
