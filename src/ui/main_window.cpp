#include "ui/main_window.h"

#include "extractor/driver_state.h"
#include "extractor/message_box.h"
#include "extractor/worker_thread.h"
#include "ui/key_check.h"
#include "ui/window.h"
#include "ui/wizard.h"

const char kMainWindowName[] = "KVXA SelfExtractor";
const char kMainWindowTitle[] = "KVX SelfExtractor";

namespace {

const DWORD kMainStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;  // 0x80C80000

// The settings give any 32-bit value; the page layouts do int arithmetic
// with the size, which this keeps far from overflow.
int clampedSize(uint32_t value)
{
    return value > 32767 ? 32767 : static_cast<int>(value);
}

}  // namespace

int mainWindowWidth()
{
    return clampedSize(sfxSettings.info.windowWidth);
}

int mainWindowHeight()
{
    return clampedSize(sfxSettings.info.windowHeight);
}

bool createMainWindow(HINSTANCE instance)
{
    const int width = mainWindowWidth();
    const int height = mainWindowHeight();

    mainWindow.addHandler(WM_CLOSE, closeHandler);
    mainWindow.addHandler(WM_COMMAND, commandHandler);
    mainWindow.addHandler(kKeyCheckDone, keyCheckDoneHandler);
    mainWindow.setBackground(kBackgroundButtonFace);
    mainWindow.setIcon(LoadIconA(instance, MAKEINTRESOURCEA(kMainIconId)));
    mainWindow.setSmallIcon(nullptr);
    mainWindow.setSize(width, height);
    mainWindow.setCentered(1);
    mainWindow.setTitle(kMainWindowTitle);
    mainWindow.setStyle(kMainStyle);
    mainWindow.setExStyle(WS_EX_DLGMODALFRAME);
    if (!mainWindow.createTopLevel(instance, kMainWindowName, SW_HIDE)) return false;

    mainWindow.setMinClientSize(width, height);
    mainWindow.ensureMinClientSize();
    mainWindow.centerOnScreen();
    return true;
}

int closeHandler(HWND window, UINT, WPARAM, LPARAM)
{
    if (unpackBusy.load() == 0) return 1;
    if (showMessageBox(window, sfxText(TXT_CONFIRM_ABORT), sfxText(TXT_NOTICE_CAPTION), MB_YESNO) != IDYES) return 0;
    // Both threads die at once, neither inside one of the program's locks:
    // terminate first lets a thread out of the lock it holds (the drawing
    // thread holds the progress lock only while painting a frame, never
    // while it waits), and this thread holds none that they could wait for.
    extractionThread.terminate();
    progressThread.terminate();
    // A thread killed inside the C runtime (an allocation, a file write)
    // may leave the runtime's own locks held, which the rest of an orderly
    // exit would then wait on for ever. The unpack is abandoned, so the
    // process ends here with the failure code; the system closes its files.
    TerminateProcess(GetCurrentProcess(), 1);
    return 1;
}
