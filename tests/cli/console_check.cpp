// kvx.exe on a real Windows console: gives itself a fresh console, runs
// kvx.exe on it and reads the screen back, so that what a person would see is
// checked: non-ASCII names in UTF-16, the progress bar drawn and then cleared.
// The same commands redirected to files must give UTF-8 and no bar.
//
//   kvx_console_check KVX_EXE WORK_FOLDER
//
// Prints one line per failed check and exits 1 when any failed.
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Names the listing must show as they are; the first holds the large file.
const wchar_t* const kLargeName = L"\u65e5\u672c.txt";                  // 日本.txt
const wchar_t* const kFolderName = L"Gr\u00fc\u00dfe";                  // Grüße
const wchar_t* const kNestedName = L"Gr\u00fc\u00dfe\\\u03a9mega.txt";  // Grüße\Ωmega.txt

// Large enough that decoding takes a visible while, so the bar gets drawn
// and stays up long enough to be seen by polling the screen.
constexpr size_t kLargeSize = 24u << 20;

constexpr SHORT kScreenWidth = 160, kScreenHeight = 60;

HANDLE reportHandle = INVALID_HANDLE_VALUE;
int failures = 0;

std::string toUtf8(const std::wstring& text)
{
    int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                            nullptr);
    return out;
}

void report(const std::wstring& line)
{
    std::string text = toUtf8(line + L"\n");
    DWORD written;
    WriteFile(reportHandle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void check(bool ok, const std::wstring& what)
{
    if (ok) return;
    ++failures;
    report(L"FAIL: " + what);
}

// --- the fixture ----------------------------------------------------------

bool writeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string readFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// Words from a fixed generator: compressible, yet real work to decode.
std::string largeText()
{
    static const char* const words[] = {"alpha ", "beta ", "gamma ", "delta ", "epsilon ", "zeta ", "eta ", "theta\n"};
    std::string text;
    text.reserve(kLargeSize + 16);
    uint32_t state = 12345;
    while (text.size() < kLargeSize) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) & 7];
    }
    text.resize(kLargeSize);
    return text;
}

bool makeSourceTree(const std::wstring& source)
{
    return CreateDirectoryW(source.c_str(), nullptr) &&
           CreateDirectoryW((source + L"\\" + kFolderName).c_str(), nullptr) &&
           writeFile(source + L"\\" + kNestedName, "omega\n") && writeFile(source + L"\\" + kLargeName, largeText());
}

// --- running kvx.exe --------------------------------------------------------

struct Run {
    DWORD exitCode = 1;
    bool barSeen = false;  // the progress label showed on the screen while it ran
};

std::wstring screenText(HANDLE console);

// Runs kvx.exe with the given handles for its output; while it runs, polls
// the screen for `barLabel` (when given).
Run runKvx(const std::wstring& kvx, const std::wstring& arguments, HANDLE output, HANDLE error, HANDLE console,
           const wchar_t* barLabel)
{
    Run run;
    std::wstring commandLine = L"\"" + kvx + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        check(false, L"cannot start " + commandLine);
        return run;
    }
    while (WaitForSingleObject(process.hProcess, 2) == WAIT_TIMEOUT) {
        if (barLabel && !run.barSeen) run.barSeen = screenText(console).find(barLabel) != std::wstring::npos;
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

HANDLE createOutputFile(const std::wstring& path)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// --- the console -----------------------------------------------------------

// A console of this process alone, wide enough that no listing line wraps.
HANDLE openFreshConsole()
{
    FreeConsole();
    if (!AllocConsole()) return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) SetConsoleScreenBufferSize(console, COORD{kScreenWidth, kScreenHeight});
    return console;
}

void clearScreen(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y), written;
    FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &written);
    SetConsoleCursorPosition(console, COORD{0, 0});
}

// The screen as lines, trailing blanks dropped, up to the cursor's line.
std::wstring screenText(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return std::wstring();
    std::wstring text;
    std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got)) break;
        std::wstring line(row.data(), got);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    return text;
}

// --- the checks --------------------------------------------------------------

struct Context {
    std::wstring kvx, work, package;
    HANDLE console;
};

bool contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void checkListingOnConsole(const Context& c)
{
    clearScreen(c.console);
    Run run = runKvx(c.kvx, L"list \"" + c.package + L"\"", c.console, c.console, c.console, nullptr);
    std::wstring screen = screenText(c.console);
    check(run.exitCode == 0, L"list on the console failed");
    for (const wchar_t* name : {kLargeName, kNestedName, kFolderName})
        check(contains(screen, name), L"list on the console does not show " + std::wstring(name) + L":\n" + screen);
}

// The bar drawn while it runs, then cleared; returns what is left on screen.
std::wstring checkBarOnConsole(const Context& c, const std::wstring& arguments, const wchar_t* label)
{
    clearScreen(c.console);
    Run run = runKvx(c.kvx, arguments, c.console, c.console, c.console, label);
    std::wstring screen = screenText(c.console);
    check(run.exitCode == 0, arguments + L" on the console failed:\n" + screen);
    check(run.barSeen, arguments + L": no progress bar seen on the console");
    check(!contains(screen, label), arguments + L": the progress bar was left on the screen:\n" + screen);
    return screen;
}

void checkTestOnConsole(const Context& c)
{
    const std::wstring closing = c.package + L": OK (3 entries)\n";
    std::wstring screen = checkBarOnConsole(c, L"test \"" + c.package + L"\"", L"testing [");
    // The closing line starts a line of its own: nothing of the bar before it.
    check(screen.find_first_not_of(L'\n') == screen.find(closing),
          L"test: the console does not show just \"" + closing + L"\":\n" + screen);
}

void checkExtractOnConsole(const Context& c)
{
    const std::wstring destination = c.work + L"\\out";
    std::wstring screen =
        checkBarOnConsole(c, L"extract \"" + c.package + L"\" -o \"" + destination + L"\"", L"extracting [");
    check(screen.find_first_not_of(L'\n') == std::wstring::npos, L"extract printed on the console:\n" + screen);
    check(readFile(destination + L"\\" + kNestedName) == "omega\n",
          L"extract did not write " + std::wstring(kNestedName));
}

// Redirected: UTF-8 bytes in the file, and nothing of a bar on either stream.
void checkRedirected(const Context& c, const std::wstring& arguments, const std::vector<std::wstring>& expected)
{
    const std::wstring outPath = c.work + L"\\out.txt", errPath = c.work + L"\\err.txt";
    HANDLE out = createOutputFile(outPath), err = createOutputFile(errPath);
    clearScreen(c.console);
    Run run = runKvx(c.kvx, arguments, out, err, c.console, nullptr);
    CloseHandle(out);
    CloseHandle(err);
    std::string written = readFile(outPath), errors = readFile(errPath);
    check(run.exitCode == 0, arguments + L" redirected failed");
    for (const std::wstring& text : expected)
        check(contains(written, toUtf8(text)), arguments + L" redirected does not write " + text + L" in UTF-8");
    check(errors.empty(),
          arguments + L" redirected wrote to standard error: " + std::wstring(errors.begin(), errors.end()));
    check(!contains(written, "\r"), arguments + L" redirected wrote a carriage return");
    check(screenText(c.console).find_first_not_of(L'\n') == std::wstring::npos,
          arguments + L" redirected still wrote on the console");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    reportHandle = GetStdHandle(STD_ERROR_HANDLE);
    if (argc != 3) {
        report(L"usage: kvx_console_check KVX_EXE WORK_FOLDER");
        return 2;
    }
    Context c{argv[1], argv[2], std::wstring(argv[2]) + L"\\package.bin", INVALID_HANDLE_VALUE};
    const std::wstring source = c.work + L"\\source";
    if (!makeSourceTree(source)) {
        report(L"cannot make the source tree in " + c.work);
        return 2;
    }
    c.console = openFreshConsole();
    if (c.console == INVALID_HANDLE_VALUE) {
        report(L"cannot open a console of its own");
        return 2;
    }
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (runKvx(c.kvx, L"pack -q --no-stub -o \"" + c.package + L"\" \"" + source + L"\"", nul, nul, c.console, nullptr)
            .exitCode != 0) {
        report(L"kvx.exe pack failed");
        return 2;
    }

    checkListingOnConsole(c);
    checkTestOnConsole(c);
    checkExtractOnConsole(c);
    checkRedirected(c, L"list \"" + c.package + L"\"", {kLargeName, kNestedName});
    checkRedirected(c, L"test \"" + c.package + L"\"", {L": OK (3 entries)"});

    report(failures ? L"kvx_console_check: " + std::to_wstring(failures) + L" checks failed"
                    : L"kvx_console_check: all checks passed");
    return failures ? 1 : 0;
}
