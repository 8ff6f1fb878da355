// The table of wide ("W") system functions, resolved by name at run time so
// that the program still starts on systems that lack them (where it runs in
// ANSI mode). Only MessageBoxW, GetTextExtentPoint32W and GetCommandLineW are
// imported statically in their wide form.
//
// Every wrapper calls an entry only when isWideMode() holds AND the entry
// resolved; a wrapper whose entry is null uses the "A" function for that call
// instead, so a missing export never becomes a call through null.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/text_encoding.h"

struct WideApiTable {
    int loaded;

    HMODULE user32;
    decltype(&::CreateWindowExW) CreateWindowExW;
    decltype(&::GetDlgItemTextW) GetDlgItemTextW;
    decltype(&::SetDlgItemTextW) SetDlgItemTextW;
    decltype(&::SendMessageW) SendMessageW;
    decltype(&::InsertMenuItemW) InsertMenuItemW;
    decltype(&::GetWindowTextW) GetWindowTextW;
    decltype(&::SetWindowTextW) SetWindowTextW;
    decltype(&::AppendMenuW) AppendMenuW;

    HMODULE gdi32;
    decltype(&::CreateFontW) CreateFontW;
    decltype(&::GetObjectW) GetObjectW;

    HMODULE kernel32;
    decltype(&::FindFirstFileW) FindFirstFileW;
    decltype(&::FindNextFileW) FindNextFileW;
    decltype(&::FindFirstChangeNotificationW) FindFirstChangeNotificationW;
    decltype(&::CreateFileW) CreateFileW;
    decltype(&::DeleteFileW) DeleteFileW;
    decltype(&::CopyFileW) CopyFileW;
    decltype(&::MoveFileW) MoveFileW;
    decltype(&::MoveFileExW) MoveFileExW;
    decltype(&::GetFileAttributesW) GetFileAttributesW;
    decltype(&::SetFileAttributesW) SetFileAttributesW;
    decltype(&::GetModuleFileNameW) GetModuleFileNameW;
    decltype(&::GetCurrentDirectoryW) GetCurrentDirectoryW;
    decltype(&::SetCurrentDirectoryW) SetCurrentDirectoryW;
    decltype(&::CreateDirectoryW) CreateDirectoryW;
    decltype(&::RemoveDirectoryW) RemoveDirectoryW;
    decltype(&::CreateProcessW) CreateProcessW;
    // Not a wide function, but missing before Vista: resolved here too.
    decltype(&::SetFileInformationByHandle) SetFileInformationByHandle;
    decltype(&::ExpandEnvironmentStringsW) ExpandEnvironmentStringsW;

    HMODULE shell32;
    decltype(&::SHGetFileInfoW) SHGetFileInfoW;
    decltype(&::DragQueryFileW) DragQueryFileW;
    decltype(&::ShellExecuteW) ShellExecuteW;
    decltype(&::SHGetPathFromIDListW) SHGetPathFromIDListW;
    decltype(&::SHBrowseForFolderW) SHBrowseForFolderW;
    decltype(&::SHFileOperationW) SHFileOperationW;

    HMODULE comdlg32;
    decltype(&::GetOpenFileNameW) GetOpenFileNameW;
    decltype(&::GetSaveFileNameW) GetSaveFileNameW;

    HMODULE advapi32;
    decltype(&::RegCreateKeyExW) RegCreateKeyExW;
    decltype(&::RegDeleteKeyW) RegDeleteKeyW;
    decltype(&::RegQueryValueExW) RegQueryValueExW;
    decltype(&::RegSetValueExW) RegSetValueExW;
    decltype(&::RegOpenKeyExW) RegOpenKeyExW;
};

// Zero until loadWideApi has run; filled during static initialisation.
extern WideApiTable wideApi;

// Narrows the library search to the system folder, then loads the six
// libraries from there and resolves the 41 entries in table order; a second
// call returns at once. Unresolved names stay null.
void loadWideApi();

// Releases the six libraries; the entries keep their values.
void unloadWideApi();

// Number of entries in the table (for checks that walk it).
constexpr int kWideApiEntryCount = 41;

// Whether a call goes to a wide entry: in wide mode, and when it resolved.
inline bool useWide(const void* entry)
{
    return isWideMode() && entry != nullptr;
}
