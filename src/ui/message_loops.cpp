// The three message loops of HvlWindow. They share one record of the last
// message retrieved, whose wParam is the quit code once a loop has ended.
#include "ui/window.h"

namespace {

MSG lastMessage;

void translateAndDispatch(MSG& message)
{
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}  // namespace

int HvlWindow::pumpPending()
{
    while (PeekMessageA(&lastMessage, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&lastMessage, nullptr, 0, 0)) return 0;
        translateAndDispatch(lastMessage);
    }
    return 1;
}

int HvlWindow::pumpBlocking()
{
    // GetMessage gives -1 on an invalid argument; only WM_QUIT (0) ends the loop.
    while (GetMessageA(&lastMessage, nullptr, 0, 0) > 0)
        translateAndDispatch(lastMessage);
    return 0;
}

int HvlWindow::pumpDialog()
{
    while (GetMessageA(&lastMessage, nullptr, 0, 0) > 0) {
        if (windowHandle && IsDialogMessageA(windowHandle, &lastMessage)) continue;
        translateAndDispatch(lastMessage);
    }
    return 0;
}

int HvlWindow::exitCode()
{
    return static_cast<int>(lastMessage.wParam);
}
