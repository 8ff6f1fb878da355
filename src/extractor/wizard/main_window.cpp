#include "extractor/wizard/main_window.h"

#include "extractor/driver_state.h"
#include "extractor/message_box.h"
#include "extractor/wizard/key_check.h"
#include "extractor/wizard/wizard.h"
#include "extractor/worker_thread.h"
#include "ui/dpi.h"
#include "ui/window.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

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

// The class icon is loaded at the system's DPI. On a screen of another DPI
// the window gets icons of that screen's sizes, so that they are drawn from
// the matching image instead of being stretched.
void setIconsForDpi(HWND window, int dpi)
{
    static HICON ownIcons[2] = {nullptr, nullptr};  // destroyed once replaced
    const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
    const int sizes[2] = {scaledForDpi(16, dpi), scaledForDpi(32, dpi)};
    for (int i = 0; i < 2; ++i) {
        HICON icon = static_cast<HICON>(
            LoadImageA(mainWindow.instance(), MAKEINTRESOURCEA(kMainIconId), IMAGE_ICON, sizes[i], sizes[i], 0));
        if (!icon) continue;
        SendMessageA(window, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
        if (ownIcons[i]) DestroyIcon(ownIcons[i]);
        ownIcons[i] = icon;
    }
}

// A client area of at least the settings' size at `dpi`.
void ensureScaledClientSize(int dpi)
{
    mainWindow.setMinClientSize(scaledForDpi(mainWindowWidth(), dpi), scaledForDpi(mainWindowHeight(), dpi));
    mainWindow.ensureMinClientSize();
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

void fitMainWindowToDpi(HWND window, const RECT& suggested, int dpi)
{
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ensureScaledClientSize(dpi);
    setIconsForDpi(window, dpi);
}

bool createMainWindow(HINSTANCE instance)
{
    // Until the window exists, and shows on which screen it lies, only the
    // system's DPI is known.
    const int creationDpi = systemDpi();
    const int width = scaledForDpi(mainWindowWidth(), creationDpi);
    const int height = scaledForDpi(mainWindowHeight(), creationDpi);

    mainWindow.addHandler(WM_CLOSE, closeHandler);
    mainWindow.addHandler(WM_COMMAND, commandHandler);
    mainWindow.addHandler(kKeyCheckDone, keyCheckDoneHandler);
    mainWindow.addHandler(WM_DPICHANGED, dpiChangedHandler);
    mainWindow.setBackground(kBackgroundButtonFace);
    mainWindow.setIcon(LoadIconA(instance, MAKEINTRESOURCEA(kMainIconId)));
    mainWindow.setSmallIcon(nullptr);
    mainWindow.setSize(width, height);
    mainWindow.setCentered(1);
    mainWindow.setTitle(kMainWindowTitle);
    mainWindow.setStyle(kMainStyle);
    mainWindow.setExStyle(WS_EX_DLGMODALFRAME);
    if (!mainWindow.createTopLevel(instance, kMainWindowName, SW_HIDE)) return false;

    const int dpi = windowDpi(mainWindow.handle());
    ensureScaledClientSize(dpi);
    if (dpi != creationDpi) setIconsForDpi(mainWindow.handle(), dpi);
    // Centring may move the window to a screen of another DPI, which
    // WM_DPICHANGED then handles.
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
