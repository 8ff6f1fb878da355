// Stand-in for the wizard pages until they are written: the window stays
// empty, Cancel-type commands and the page commands do nothing but close or
// idle, and the progress routine only idles. Start-up, the close handler and
// the silent path do not depend on what is here.
#include "ui/wizard.h"

HFONT uiFont = nullptr;

int commandHandler(HWND window, UINT, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
        case 5:
        case 10:
        case 13:
        case 16:
        case 22:
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
    return 0;
}

void drawProgressTick(uintptr_t)
{
    Sleep(50);
}
