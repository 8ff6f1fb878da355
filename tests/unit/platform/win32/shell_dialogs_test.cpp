// The two dialogs give the empty text when cancelled (or when they cannot
// be shown at all, as on a system without a display).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "platform/win32/shell_dialogs.h"

namespace {

// Closes whatever dialog this thread shows, from inside its modal loop,
// with the button in `answer`; notes that a dialog was there.
WPARAM answer = IDCANCEL;
bool dialogSeen = false;
std::wstring dialogTitle;

BOOL CALLBACK closeDialog(HWND window, LPARAM)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770") {
        dialogSeen = true;
        WCHAR title[64] = {};
        GetWindowTextW(window, title, 64);
        dialogTitle = title;
        PostMessageA(window, WM_COMMAND, answer, 0);
    }
    return TRUE;
}

void CALLBACK closeTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), closeDialog, 0);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        answer = IDCANCEL;
        dialogSeen = false;
        timer = SetTimer(nullptr, 0, 100, closeTimer);
    }
    void TearDown() override { KillTimer(nullptr, timer); }
    UINT_PTR timer = 0;
};

TEST_F(DialogTest, CancelledOpenFileDialogGivesEmptyText)
{
    const std::string filter("All Files(*.*)\0*.*\0", 19);
    EXPECT_EQ(openFileDialog(nullptr, filter, moduleFolder()), "");
    // A list without its final NULs is terminated all the same.
    EXPECT_EQ(openFileDialog(nullptr, "All Files(*.*)", ""), "");
}

TEST_F(DialogTest, CancelledFolderDialogGivesEmptyText)
{
    EXPECT_EQ(browseForFolder(nullptr, "Pick \xC3\xA9", "Destination", moduleFolder()), "");
    EXPECT_EQ(browseForFolder(nullptr, "", "", ""), "");
}

TEST_F(DialogTest, FolderDialogTakesCaptionAndInitialFolder)
{
    answer = IDOK;
    std::string chosen = browseForFolder(nullptr, "Pick \xC3\xA9", "", moduleFolder());
    if (!dialogSeen) GTEST_SKIP() << "no display for dialogs";
    EXPECT_EQ(chosen, moduleFolder());
    EXPECT_EQ(dialogTitle, L"Pick \u00e9");
}

}  // namespace
