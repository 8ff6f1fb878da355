/*
 * Runs the folder picker, the open-file dialog and shell open in wide or ANSI form. The wide form
 * is used when wide mode is on and the wide entries resolved. Otherwise the ANSI entries from the
 * run-time shell table are used, and if those are also missing the result is empty. Texts are
 * converted from UTF-8 at each call, and results come back through a zeroed buffer of
 * kResultCapacity characters plus one, then are converted back to UTF-8. The folder picker passes
 * a BrowseStart to its callback, which sets the caption and selection once the dialog has
 * initialized.
 */
#include "platform/win32/shell_dialogs.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>

#include "platform/text_encoding.h"
#include "platform/win32/shell_api.h"
#include "platform/win32/wide_api.h"

namespace {

// Each result buffer holds this many characters plus one zeroed terminator, hence the
// kResultCapacity + 1 allocations.
constexpr DWORD kResultCapacity = 0xFFFF;         // characters
constexpr UINT kSelectAnsi = BFFM_SETSELECTIONA;  // 1126
constexpr UINT kSelectWide = BFFM_SETSELECTIONW;  // 1127

// What the folder dialog's callback needs, handed over as its data.
struct BrowseStart {
    HvlText caption;
    HvlText initialFolder;
    // Fixed once in browseForFolder, so the callback's messages match the form of the dialog
    // actually shown.
    bool wide;
};

void setDialogTitle(HWND dialog, const HvlText& caption, bool wide)
{
    if (wide && wideApi.SetWindowTextW)
        wideApi.SetWindowTextW(dialog, utf8ToWide(caption).c_str());
    else
        SetWindowTextA(dialog, utf8ToAnsi(caption).c_str());
}

// The selection message carries the path in the dialog's own width.
void selectFolder(HWND dialog, const HvlText& folder, bool wide)
{
    if (wide) {
        WideString path = utf8ToWide(folder);
        // The pointer stays valid because SendMessage returns only after the dialog has handled
        // the message, while path is still in scope.
        LPARAM text = reinterpret_cast<LPARAM>(path.c_str());
        if (wideApi.SendMessageW)
            wideApi.SendMessageW(dialog, kSelectWide, TRUE, text);
        else
            SendMessageA(dialog, kSelectWide, TRUE, text);
        return;
    }
    HvlText path = utf8ToAnsi(folder);
    SendMessageA(dialog, kSelectAnsi, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
}

int CALLBACK browseCallback(HWND dialog, UINT message, LPARAM, LPARAM data)
{
    // Only the initialization message is acted on. Every other message, and a missing data
    // pointer, returns 0 without touching the dialog.
    if (message != BFFM_INITIALIZED || data == 0) return 0;
    const BrowseStart& start = *reinterpret_cast<const BrowseStart*>(data);
    if (!start.caption.empty()) setDialogTitle(dialog, start.caption, start.wide);
    if (!start.initialFolder.empty()) selectFolder(dialog, start.initialFolder, start.wide);
    return 0;
}

bool wideBrowseAvailable()
{
    return wideApi.SHBrowseForFolderW && wideApi.SHGetPathFromIDListW;
}
bool ansiBrowseAvailable()
{
    return shellApi().SHBrowseForFolderA && shellApi().SHGetPathFromIDListA;
}

HvlText browseWide(HWND owner, const HvlText& prompt, BrowseStart& start)
{
    // Zero-initialized so the display-name buffer reads as empty if the shell writes nothing into
    // it.
    std::unique_ptr<WCHAR[]> result(new WCHAR[kResultCapacity + 1]());
    WideString title = utf8ToWide(prompt);
    BROWSEINFOW info;
    std::memset(&info, 0, sizeof info);
    info.hwndOwner = owner;
    info.pszDisplayName = result.get();
    // An empty prompt passes null, which is what leaves out the title line.
    info.lpszTitle = prompt.empty() ? nullptr : title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&start);
    LPITEMIDLIST item = wideApi.SHBrowseForFolderW(&info);
    if (!item) return HvlText();
    BOOL ok = wideApi.SHGetPathFromIDListW(item, result.get());
    // The item list is the shell's allocation and is freed with the task allocator whether or not
    // the path lookup worked.
    CoTaskMemFree(item);
    return ok ? wideToUtf8(WideString(result.get())) : HvlText();
}

HvlText browseAnsi(HWND owner, const HvlText& prompt, BrowseStart& start)
{
    std::unique_ptr<char[]> result(new char[kResultCapacity + 1]());
    HvlText title = utf8ToAnsi(prompt);
    BROWSEINFOA info;
    std::memset(&info, 0, sizeof info);
    info.hwndOwner = owner;
    info.pszDisplayName = result.get();
    info.lpszTitle = prompt.empty() ? nullptr : title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&start);
    LPITEMIDLIST item = shellApi().SHBrowseForFolderA(&info);
    if (!item) return HvlText();
    BOOL ok = shellApi().SHGetPathFromIDListA(item, result.get());
    CoTaskMemFree(item);
    return ok ? ansiToUtf8(HvlText(result.get())) : HvlText();
}

// The filter pairs up to the first empty item, ending with two NULs however
// the caller's text ends.
HvlText terminatedFilter(const HvlText& list)
{
    size_t end = 0;
    // Walks item by item. For "A\0*.*\0\0B", end goes to 2, then 6, then stops at the empty item
    // at 6, so only the first pair is kept and the result is "A\0*.*\0\0".
    while (end < list.size() && list[end] != '\0') {
        size_t itemEnd = list.find('\0', end);
        end = itemEnd == HvlText::npos ? list.size() : itemEnd + 1;
    }
    HvlText filter = list.substr(0, end);
    if (!filter.empty() && filter.back() != '\0') filter.push_back('\0');
    filter.push_back('\0');
    // An empty list gives a single NUL after the pushes, and this extra one makes the double NUL.
    if (filter.size() == 1) filter.push_back('\0');
    return filter;
}

// The record layout without the later extension fields, as old systems
// expect it: 76 bytes on 32-bit Windows.
const DWORD kOpenFileNameSizeW = OPENFILENAME_SIZE_VERSION_400W;
const DWORD kOpenFileNameSizeA = OPENFILENAME_SIZE_VERSION_400A;
// Hides the read-only box, refuses names of files that do not exist, and hides the network button.
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON;

// The converted filter list sits in a zeroed buffer with room for two more
// NULs than the conversion can write, so it always ends in a double NUL.
constexpr size_t kFilterEndRoom = 2;

HvlText openWide(HWND owner, const HvlText& filter, const HvlText& initialFolder)
{
    std::unique_ptr<WCHAR[]> filterText(new WCHAR[filter.size() + kFilterEndRoom]());
    utf8BufferToWide(filterText.get(), filter.data(), filter.size());
    std::unique_ptr<WCHAR[]> result(new WCHAR[kResultCapacity + 1]());
    WideString folder = utf8ToWide(initialFolder);
    OPENFILENAMEW record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = kOpenFileNameSizeW;
    record.hwndOwner = owner;
    record.lpstrFilter = filterText.get();
    record.nFilterIndex = 1;
    record.lpstrFile = result.get();
    record.nMaxFile = kResultCapacity;
    record.lpstrInitialDir = folder.c_str();
    record.Flags = kOpenFlags;
    // A false return covers both cancel and a dialog error, and both give empty text.
    if (!wideApi.GetOpenFileNameW(&record)) return HvlText();
    return wideToUtf8(WideString(result.get()));
}

HvlText openAnsi(HWND owner, const HvlText& filter, const HvlText& initialFolder)
{
    // Twice the input size, because utf8BufferToAnsi writes at most two bytes per input byte: a
    // '?' per malformed sequence, or up to two bytes per converted character.
    std::unique_ptr<char[]> filterText(new char[filter.size() * 2 + kFilterEndRoom]());
    utf8BufferToAnsi(filterText.get(), filter.data(), filter.size());
    std::unique_ptr<char[]> result(new char[kResultCapacity + 1]());
    HvlText folder = utf8ToAnsi(initialFolder);
    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = kOpenFileNameSizeA;
    record.hwndOwner = owner;
    record.lpstrFilter = filterText.get();
    record.nFilterIndex = 1;
    record.lpstrFile = result.get();
    record.nMaxFile = kResultCapacity;
    record.lpstrInitialDir = folder.c_str();
    record.Flags = kOpenFlags;
    if (!shellApi().GetOpenFileNameA(&record)) return HvlText();
    return ansiToUtf8(HvlText(result.get()));
}

}  // namespace

int shellOpen(HWND owner, const HvlText& path)
{
    if (isWideMode() && wideApi.ShellExecuteW)
        wideApi.ShellExecuteW(owner, nullptr, utf8ToWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else if (shellApi().ShellExecuteA)
        shellApi().ShellExecuteA(owner, nullptr, utf8ToAnsi(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The result is fixed at 1 because neither ShellExecute result is read. When no shell entry
    // resolved, nothing is opened.
    return 1;
}

HvlText browseForFolder(HWND owner, const HvlText& caption, const HvlText& prompt, const HvlText& initialFolder)
{
    // The wide form needs both the mode and both wide entries. Otherwise the ANSI pair must have
    // resolved, or the picker returns empty without showing.
    bool wide = isWideMode() && wideBrowseAvailable();
    if (!wide && !ansiBrowseAvailable()) return HvlText();
    // start lives on this frame until the dialog returns, so the callback's pointer to it stays
    // valid.
    BrowseStart start{caption, initialFolder, wide};
    return wide ? browseWide(owner, prompt, start) : browseAnsi(owner, prompt, start);
}

HvlText openFileDialog(HWND owner, const HvlText& filterList, const HvlText& initialFolder)
{
    // The filter is put in shape first, so either branch gets the double-NUL ending.
    HvlText filter = terminatedFilter(filterList);
    if (isWideMode() && wideApi.GetOpenFileNameW) return openWide(owner, filter, initialFolder);
    // With neither open-file entry available, the result is the same empty text as a cancel.
    if (!shellApi().GetOpenFileNameA) return HvlText();
    return openAnsi(owner, filter, initialFolder);
}
