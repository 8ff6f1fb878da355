// The 41 entries of the wide function table, for tests that walk it.
#pragma once

// One entry per line, which the formatter would join.
// clang-format off
#define KVX_FOR_EACH_WIDE_ENTRY(X) \
    X(CreateWindowExW) \
    X(GetDlgItemTextW) \
    X(SetDlgItemTextW) \
    X(SendMessageW) \
    X(InsertMenuItemW) \
    X(GetWindowTextW) \
    X(SetWindowTextW) \
    X(AppendMenuW) \
    X(CreateFontW) \
    X(GetObjectW) \
    X(FindFirstFileW) \
    X(FindNextFileW) \
    X(FindFirstChangeNotificationW) \
    X(CreateFileW) \
    X(DeleteFileW) \
    X(CopyFileW) \
    X(MoveFileW) \
    X(MoveFileExW) \
    X(GetFileAttributesW) \
    X(SetFileAttributesW) \
    X(GetModuleFileNameW) \
    X(GetCurrentDirectoryW) \
    X(SetCurrentDirectoryW) \
    X(CreateDirectoryW) \
    X(RemoveDirectoryW) \
    X(CreateProcessW) \
    X(SetFileInformationByHandle) \
    X(ExpandEnvironmentStringsW) \
    X(SHGetFileInfoW) \
    X(DragQueryFileW) \
    X(ShellExecuteW) \
    X(SHGetPathFromIDListW) \
    X(SHBrowseForFolderW) \
    X(SHFileOperationW) \
    X(GetOpenFileNameW) \
    X(GetSaveFileNameW) \
    X(RegCreateKeyExW) \
    X(RegDeleteKeyW) \
    X(RegQueryValueExW) \
    X(RegSetValueExW) \
    X(RegOpenKeyExW)
// clang-format on

// Skips a test that only means something in wide mode.
#define KVX_WIDE_MODE_ONLY() \
    if (!isWideMode()) GTEST_SKIP() << "wide mode only"
