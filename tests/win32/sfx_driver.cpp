// Runs a program, plays the user for it and prints what it showed.
//
//   sfx_driver [options] PROGRAM [ARG...]
//
// Options:
//   --timeout SECONDS        end the program after this long (default 60) and
//                            print "TIMEOUT"
//   --cmdline TEXT           the whole command line as given, instead of
//                            PROGRAM and ARGs quoted one by one
//   --answer MATCH=BUTTON[,BUTTON...]
//                            answer a message box whose "caption | text"
//                            contains MATCH with BUTTON (IDOK, IDCANCEL,
//                            IDYES, IDNO, ... or a number); with a list, the
//                            rule's first box gets the first button, the next
//                            box the next one, and the last button stays; the
//                            first rule that matches wins; boxes no rule
//                            matches get OK, or Cancel, or No, whichever they
//                            have
//   --step ACTION            act on the program's main window, in order, each
//                            step waiting until it can be done, and until no
//                            message box has been open for a quarter second:
//                              wait:ID          a control with this id exists
//                              gone:ID          no control with this id exists
//                              click:ID         press that button (once it is
//                                               enabled): its owner gets the
//                                               click's WM_COMMAND; the next
//                                               step waits until it is handled
//                              check:ID         click a radio button or check
//                                               box, which also changes its state
//                              settext:ID=TEXT  set that control's text
//                              gettext:ID       print "TEXT ID | text"
//                              state:ID         print "STATE ID | enabled" or
//                                               "| disabled" (read from the
//                                               style), and for a radio button
//                                               or check box " checked" or
//                                               " unchecked"
//                              mark:ID          remember which window control ID
//                                               is now
//                              rebuilt:ID       wait until control ID exists and
//                                               is another window than the
//                                               marked one (its page was built
//                                               anew)
//                              sleep:MS         let this many milliseconds pass
//                              sync:PATH        create the file PATH holding the
//                                               main window's screen rectangle
//                                               as WxH+X+Y, then wait until
//                                               someone deletes it (lets a
//                                               script act at this point)
//                              tamper:PATH      try what another process might
//                                               do to the program's file at PATH
//                                               while the window is up: rename
//                                               it (and back), open it for
//                                               writing, delete it; print
//                                               "TAMPER rename R | write W |
//                                               delete D", each "refused" or
//                                               "done"
//                              client           print "CLIENT WxH", the size of
//                                               the window's client area
//                              place:ID         print "PLACE ID | WxH+X+Y", the
//                                               control's rectangle in the
//                                               window's client area
//                              dpichange:DPI    send the window WM_DPICHANGED for
//                                               DPI, as a move to a screen of that
//                                               DPI would, suggesting a window
//                                               whose client area is the present
//                                               one scaled from 96 DPI to DPI
//                              close            send the window WM_CLOSE
//                              kill             end the program from outside
//                                               at once, as a task manager
//                                               does (exit code 9), message
//                                               box or not
//                              post:ID          post the window WM_COMMAND ID
//                                               (as any process could)
//                              responsive:MS    print "RESPONSIVE | answered"
//                                               when the window answers a
//                                               message within MS
//                                               milliseconds, else
//                                               "RESPONSIVE | hung"
//   --report-windows         print "WINDOW class | title" for every visible
//                            top-level window of the program other than the
//                            message boxes, when it first shows
//
// Transcript (UTF-8 on standard output): one "BOX caption | text" line per
// message box in the order they appear (line feeds in the text written as
// \n), the lines the steps print, then "EXIT code" once the program has
// ended. Exit status: 0 when the program ended in time, 2 after a timeout or
// a step that could not finish, 3 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- output -------------------------------------------------------------

std::string toUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], bytes, nullptr, nullptr);
    return out;
}

void printLine(const std::wstring& line)
{
    std::string bytes = toUtf8(line) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring escapeLines(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else
            out += c;
    }
    return out;
}

// ---- windows of the program under test ----------------------------------

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> topLevelWindows(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring className(HWND window)
{
    wchar_t name[256];
    int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? n : 0);
}

// Text of another process's control: GetWindowText would not ask it.
std::wstring controlText(HWND control)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return std::wstring();
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(buffer.data(), copied < buffer.size() ? copied : 0);
}

std::wstring windowTitle(HWND window)
{
    wchar_t title[1024];
    int n = GetWindowTextW(window, title, 1024);
    return std::wstring(title, n > 0 ? n : 0);
}

const int kMessageTextId = 0xFFFF;

bool isMessageBox(HWND window)
{
    return className(window) == L"#32770" && GetDlgItem(window, kMessageTextId) != nullptr;
}

// The main window: the program's first visible top-level window that is not
// a dialog of the system's.
HWND findMainWindow(DWORD processId)
{
    for (HWND window : topLevelWindows(processId))
        if (IsWindowVisible(window) && className(window) != L"#32770") return window;
    return nullptr;
}

bool anyMessageBoxOpen(DWORD processId)
{
    for (HWND window : topLevelWindows(processId))
        if (IsWindowVisible(window) && isMessageBox(window)) return true;
    return false;
}

// A press as a user's click would end: the owner gets BN_CLICKED. Posted, so
// a program busy elsewhere cannot stall the driver.
void pressButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// ---- answers to message boxes -------------------------------------------

struct AnswerRule {
    std::wstring match;
    std::vector<int> buttons;
    size_t used = 0;  // boxes this rule has answered

    int nextButton()
    {
        const size_t index = used < buttons.size() ? used : buttons.size() - 1;
        ++used;
        return buttons[index];
    }
};

struct ButtonName {
    const wchar_t* name;
    int id;
};

const ButtonName buttonNames[] = {
    {L"IDOK", IDOK},         {L"IDCANCEL", IDCANCEL}, {L"IDABORT", IDABORT}, {L"IDRETRY", IDRETRY},
    {L"IDIGNORE", IDIGNORE}, {L"IDYES", IDYES},       {L"IDNO", IDNO},
};

bool parseButton(const std::wstring& text, int& id)
{
    for (const ButtonName& b : buttonNames)
        if (text == b.name) {
            id = b.id;
            return true;
        }
    wchar_t* end = nullptr;
    long value = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0') return false;
    id = static_cast<int>(value);
    return true;
}

bool parseButtonList(const std::wstring& text, std::vector<int>& buttons)
{
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        int id = 0;
        if (!parseButton(text.substr(start, comma - start), id)) return false;
        buttons.push_back(id);
        if (comma == std::wstring::npos) return true;
        start = comma + 1;
    }
}

int chooseButton(HWND box, const std::wstring& transcriptLine, std::vector<AnswerRule>& rules)
{
    for (AnswerRule& rule : rules)
        if (transcriptLine.find(rule.match) != std::wstring::npos) return rule.nextButton();
    const int fallbacks[] = {IDOK, IDCANCEL, IDNO};
    for (int id : fallbacks)
        if (GetDlgItem(box, id)) return id;
    return IDOK;
}

// Records every new message box once and presses its answer; presses again
// if a box is still there a second later (a lost click).
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<AnswerRule>& answerRules) : rules(answerRules) {}

    void poll(DWORD processId)
    {
        for (HWND window : topLevelWindows(processId)) {
            if (!IsWindowVisible(window) || !isMessageBox(window)) continue;
            Seen* seen = find(window);
            DWORD now = GetTickCount();
            if (!seen) {
                boxes.push_back({window, 0, now, now, false});
                seen = &boxes.back();
            }
            if (!seen->answered) {
                // A box may show before its text is set: give it a moment.
                std::wstring text = controlText(GetDlgItem(window, kMessageTextId));
                if (text.empty() && now - seen->firstSeen < 1000) continue;
                std::wstring line = windowTitle(window) + L" | " + text;
                printLine(L"BOX " + escapeLines(line));
                seen->button = chooseButton(window, line, rules);
                seen->answered = true;
                seen->pressedAt = now;
                pressButton(window, seen->button);
            } else if (now - seen->pressedAt > 1000) {
                seen->pressedAt = now;
                pressButton(window, seen->button);
            }
        }
        forgetClosed();
    }

private:
    struct Seen {
        HWND window;
        int button;
        DWORD firstSeen;
        DWORD pressedAt;
        bool answered;
    };

    Seen* find(HWND window)
    {
        for (Seen& s : boxes)
            if (s.window == window) return &s;
        return nullptr;
    }

    // A closed box's handle may come back for the next box.
    void forgetClosed()
    {
        std::vector<Seen> open;
        for (const Seen& s : boxes)
            if (IsWindow(s.window) && IsWindowVisible(s.window)) open.push_back(s);
        boxes.swap(open);
    }

    std::vector<AnswerRule>& rules;
    std::vector<Seen> boxes;
};

// ---- steps on the main window -------------------------------------------

struct Step {
    std::wstring action;
    int id = 0;
    std::wstring text;
    bool begun = false;  // sleep and sync: the first try has happened
    DWORD begunAt = 0;
};

bool parseStep(const std::wstring& text, Step& step)
{
    size_t colon = text.find(L':');
    step.action = text.substr(0, colon);
    if (step.action == L"close" || step.action == L"client" || step.action == L"kill")
        return colon == std::wstring::npos;
    if (colon == std::wstring::npos) return false;
    std::wstring rest = text.substr(colon + 1);
    if (step.action == L"sync" || step.action == L"tamper") {
        step.text = rest;
        return !rest.empty();
    }
    if (step.action == L"settext") {
        size_t equals = rest.find(L'=');
        if (equals == std::wstring::npos) return false;
        step.text = rest.substr(equals + 1);
        rest.resize(equals);
    }
    wchar_t* end = nullptr;
    step.id = static_cast<int>(std::wcstol(rest.c_str(), &end, 10));
    if (rest.empty() || *end != L'\0') return false;
    return step.action == L"wait" || step.action == L"gone" || step.action == L"click" || step.action == L"check" ||
           step.action == L"settext" || step.action == L"gettext" || step.action == L"state" ||
           step.action == L"sleep" || step.action == L"mark" || step.action == L"rebuilt" || step.action == L"post" ||
           step.action == L"responsive" || step.action == L"place" || step.action == L"dpichange";
}

// Controls remembered by mark steps, by id.
std::map<int, HWND> markedControls;

// Enabled is read from the style: a disabled control must not be clicked to
// find out (BM_CLICK under wine presses disabled buttons too).
std::wstring controlState(HWND control)
{
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    std::wstring state = (style & WS_DISABLED) ? L"disabled" : L"enabled";
    const LONG kind = style & BS_TYPEMASK;
    const bool checkable = className(control) == L"Button" && (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON ||
                                                               kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX);
    if (checkable) {
        DWORD_PTR check = 0;
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &check);
        state += check == BST_CHECKED ? L" checked" : L" unchecked";
    }
    return state;
}

// The window's place on the screen, as ImageMagick's -crop takes it.
std::string geometryOf(HWND window)
{
    RECT r = {0, 0, 0, 0};
    if (window) GetWindowRect(window, &r);
    char text[64];
    std::snprintf(text, sizeof text, "%ldx%ld+%ld+%ld", r.right - r.left, r.bottom - r.top, r.left, r.top);
    return text;
}

std::wstring sizeText(const RECT& r)
{
    return std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
}

// Where a control lies in its parent's client area.
std::wstring placeOf(HWND control)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return sizeText(r) + L"+" + std::to_wstring(r.left) + L"+" + std::to_wstring(r.top);
}

// Memory at one address in both the program and the driver. WM_DPICHANGED
// points at its rectangle; whether or not the system copies it between
// processes, the program then reads the rectangle the driver wrote.
class SharedAddress {
public:
    SharedAddress(DWORD processId, size_t bytes)
        : process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId)), size(bytes)
    {
        const int kTries = 16;
        for (int i = 0; process && !address && i < kTries; ++i) {
            void* remote =
                VirtualAllocEx(process, nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
            if (!remote) break;
            if (VirtualAlloc(remote, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
                address = remote;
            else
                VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        }
    }
    ~SharedAddress()
    {
        if (address) {
            VirtualFreeEx(process, address, 0, MEM_RELEASE);
            VirtualFree(address, 0, MEM_RELEASE);
        }
        if (process) CloseHandle(process);
    }
    SharedAddress(const SharedAddress&) = delete;
    SharedAddress& operator=(const SharedAddress&) = delete;

    bool write(const void* data)
    {
        if (!address) return false;
        std::memcpy(address, data, size);
        SIZE_T written = 0;
        return WriteProcessMemory(process, address, data, size, &written) && written == size;
    }
    void* get() const { return address; }

private:
    HANDLE process;
    size_t size;
    void* address = nullptr;
};

void sendDpiChange(HWND main, DWORD processId, int dpi)
{
    RECT outer = {0, 0, 0, 0}, client = {0, 0, 0, 0};
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    RECT suggested = outer;
    suggested.right = outer.right - client.right + MulDiv(client.right, dpi, 96);
    suggested.bottom = outer.bottom - client.bottom + MulDiv(client.bottom, dpi, 96);
    SharedAddress shared(processId, sizeof suggested);
    if (!shared.write(&suggested)) {
        printLine(L"DPICHANGE | no shared memory");
        return;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(shared.get()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

// sleep and sync take several tries; true once they are over.
bool tryTimedStep(Step& step, DWORD processId)
{
    if (!step.begun) {
        step.begun = true;
        step.begunAt = GetTickCount();
        if (step.action == L"sync") {
            HANDLE marker = CreateFileW(step.text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (marker == INVALID_HANDLE_VALUE) return true;  // nobody could delete it: go on
            const std::string geometry = geometryOf(findMainWindow(processId));
            DWORD written = 0;
            WriteFile(marker, geometry.data(), static_cast<DWORD>(geometry.size()), &written, nullptr);
            CloseHandle(marker);
        }
        return false;
    }
    if (step.action == L"sleep") return GetTickCount() - step.begunAt >= static_cast<DWORD>(step.id);
    return GetFileAttributesW(step.text.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::wstring outcome(bool done)
{
    return done ? L"done" : L"refused";
}

void tamperWith(const std::wstring& path)
{
    const std::wstring moved = path + L".moved";
    const bool renamed = MoveFileW(path.c_str(), moved.c_str()) != 0;
    if (renamed) MoveFileW(moved.c_str(), path.c_str());
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    const bool writable = writer != INVALID_HANDLE_VALUE;
    if (writable) CloseHandle(writer);
    // Last: after a deletion nothing else could be tried.
    const bool deleted = DeleteFileW(path.c_str()) != 0;
    printLine(L"TAMPER rename " + outcome(renamed) + L" | write " + outcome(writable) + L" | delete " +
              outcome(deleted));
}

// A click or close is over once the program's handler has returned (with
// any message box it showed answered): the next step waits for the reply.
bool awaitingReply = false;

VOID CALLBACK replyArrived(HWND, UINT, ULONG_PTR, LRESULT)
{
    awaitingReply = false;
}

void sendAndAwaitReply(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SendMessageCallbackW(window, message, wParam, lParam, replyArrived, 0)) awaitingReply = true;
}

// Returns once the program has finished the message it is handling, so a
// page is never seen half built (a button created but not yet disabled).
void letProgramSettle(HWND main)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
}

void killProgram(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (!process) return;
    TerminateProcess(process, 9);
    CloseHandle(process);
}

// Tries the step once; true when it is done.
bool tryStep(Step& step, DWORD processId)
{
    if (step.action == L"kill") {
        killProgram(processId);
        return true;
    }
    if (anyMessageBoxOpen(processId)) return false;  // a user would answer first
    if (step.action == L"sleep" || step.action == L"sync") return tryTimedStep(step, processId);
    HWND main = findMainWindow(processId);
    if (!main) return false;
    if (step.action == L"tamper") {
        tamperWith(step.text);
        return true;
    }
    if (step.action == L"close") {
        sendAndAwaitReply(main, WM_CLOSE, 0, 0);
        return true;
    }
    if (step.action == L"post") {
        PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(step.id), 0);
        return true;
    }
    if (step.action == L"client") {
        letProgramSettle(main);
        RECT client = {0, 0, 0, 0};
        GetClientRect(main, &client);
        printLine(L"CLIENT " + sizeText(client));
        return true;
    }
    if (step.action == L"dpichange") {
        sendDpiChange(main, processId, step.id);
        return true;
    }
    if (step.action == L"responsive") {
        DWORD_PTR ignored = 0;
        const bool answered =
            SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(step.id), &ignored) != 0;
        printLine(answered ? L"RESPONSIVE | answered" : L"RESPONSIVE | hung");
        return true;
    }
    HWND control = GetDlgItem(main, step.id);
    if (step.action == L"gone") return control == nullptr;
    if (!control) return false;
    letProgramSettle(main);
    if (!IsWindow(control)) return false;  // its page went meanwhile
    if (step.action == L"click" || step.action == L"check") {
        // BM_CLICK would press a disabled button too (under wine): wait.
        if (!IsWindowEnabled(control)) return false;
        if (step.action == L"click") {
            sendAndAwaitReply(main, WM_COMMAND, MAKEWPARAM(step.id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        } else {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
        }
    } else if (step.action == L"settext") {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text.c_str()), SMTO_ABORTIFHUNG, 2000,
                            &ignored);
    } else if (step.action == L"gettext") {
        printLine(L"TEXT " + std::to_wstring(step.id) + L" | " + escapeLines(controlText(control)));
    } else if (step.action == L"mark") {
        markedControls[step.id] = control;
    } else if (step.action == L"rebuilt") {
        return markedControls[step.id] != control;
    } else if (step.action == L"state") {
        printLine(L"STATE " + std::to_wstring(step.id) + L" | " + controlState(control));
    } else if (step.action == L"place") {
        printLine(L"PLACE " + std::to_wstring(step.id) + L" | " + placeOf(control));
    }
    return true;
}

// ---- start-up -----------------------------------------------------------

// Quoting that CommandLineToArgvW and the C runtime read back unchanged.
std::wstring quoteArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

struct Options {
    DWORD timeoutMs = 60000;
    std::wstring commandLine;
    std::vector<AnswerRule> rules;
    std::vector<Step> steps;
    bool reportWindows = false;
};

bool parseOptions(int argc, wchar_t** argv, Options& options)
{
    int i = 1;
    for (; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == L"--timeout" && hasValue) {
            options.timeoutMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10)) * 1000;
        } else if (arg == L"--cmdline" && hasValue) {
            options.commandLine = argv[++i];
        } else if (arg == L"--answer" && hasValue) {
            std::wstring rule = argv[++i];
            size_t equals = rule.rfind(L'=');
            AnswerRule parsed;
            if (equals == std::wstring::npos || !parseButtonList(rule.substr(equals + 1), parsed.buttons)) return false;
            parsed.match = rule.substr(0, equals);
            options.rules.push_back(parsed);
        } else if (arg == L"--step" && hasValue) {
            Step step;
            if (!parseStep(argv[++i], step)) return false;
            options.steps.push_back(step);
        } else if (arg == L"--report-windows") {
            options.reportWindows = true;
        } else if (arg == L"--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (options.commandLine.empty()) {
        for (; i < argc; ++i)
            options.commandLine += (options.commandLine.empty() ? L"" : L" ") + quoteArgument(argv[i]);
    } else if (i < argc) {
        return false;
    }
    return !options.commandLine.empty();
}

void reportNewWindows(DWORD processId, std::set<HWND>& reported)
{
    for (HWND window : topLevelWindows(processId)) {
        if (!IsWindowVisible(window) || className(window) == L"#32770" || reported.count(window)) continue;
        reported.insert(window);
        printLine(L"WINDOW " + className(window) + L" | " + windowTitle(window));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(
            "usage: sfx_driver [--timeout S] [--answer MATCH=BUTTON[,BUTTON...]]... [--step ACTION]... "
            "[--report-windows] (--cmdline TEXT | PROGRAM [ARG...])\n",
            stderr);
        return 3;
    }

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::vector<wchar_t> commandLine(options.commandLine.begin(), options.commandLine.end());
    commandLine.push_back(L'\0');
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        printLine(L"START-FAILED " + std::to_wstring(GetLastError()));
        return 3;
    }
    CloseHandle(process.hThread);

    BoxAnswerer answerer(options.rules);
    std::set<HWND> reportedWindows;
    size_t nextStep = 0;
    const DWORD started = GetTickCount();
    // A program may show several boxes in a row; a step taken in the gap
    // between two of them would reach it in the middle of its handler.
    const DWORD quietAfterBox = 250;
    DWORD lastBoxSeen = started - quietAfterBox;
    int status = 0;
    for (;;) {
        if (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 15, QS_ALLINPUT) == WAIT_OBJECT_0) break;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);  // delivers replies
        answerer.poll(process.dwProcessId);
        if (options.reportWindows) reportNewWindows(process.dwProcessId, reportedWindows);
        if (anyMessageBoxOpen(process.dwProcessId)) lastBoxSeen = GetTickCount();
        while (!awaitingReply && GetTickCount() - lastBoxSeen >= quietAfterBox && nextStep < options.steps.size() &&
               tryStep(options.steps[nextStep], process.dwProcessId))
            ++nextStep;
        if (GetTickCount() - started > options.timeoutMs) {
            if (nextStep < options.steps.size()) printLine(L"STEP-PENDING " + options.steps[nextStep].action);
            printLine(L"TIMEOUT");
            TerminateProcess(process.hProcess, 259);
            WaitForSingleObject(process.hProcess, 5000);
            status = 2;
            break;
        }
    }
    if (status == 0 && nextStep < options.steps.size()) {
        printLine(L"STEP-PENDING " + options.steps[nextStep].action);
        status = 2;
    }

    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    printLine(L"EXIT " + std::to_wstring(exitCode));
    return status;
}
