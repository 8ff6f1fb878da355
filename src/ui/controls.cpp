#include "ui/controls.h"

#include "platform/ui_text.h"

namespace {

const DWORD kWhiteFrame = WS_CHILD | WS_VISIBLE | SS_WHITEFRAME;
const DWORD kGrayFrame = WS_CHILD | WS_VISIBLE | SS_GRAYFRAME;

void addFramePart(HWND parent, DWORD style, int x, int y, int width, int height)
{
    CreateWindowExA(0, "STATIC", nullptr, style, x, y, width, height, parent, nullptr, GetModuleHandleA(nullptr),
                    nullptr);
}

}  // namespace

HWND createControl(HFONT font, DWORD exStyle, const std::string& className, const std::string& caption, DWORD style,
                   int x, int y, int width, int height, HWND parent, int id)
{
    HWND control =
        createWindowText(exStyle, className, caption, style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    return control;
}

void addSunkenFrame(HWND parent, int x, int y, int width, int height)
{
    addFramePart(parent, kWhiteFrame, x, y, width + 1, height + 1);
    addFramePart(parent, kWhiteFrame, x + 1, y + 1, width, height);
    addFramePart(parent, kGrayFrame, x, y, width, height);
}

void destroyChildWindows(HWND parent)
{
    // A child that refuses to go would keep coming back; stop then.
    HWND previous = nullptr;
    while (HWND child = GetTopWindow(parent)) {
        if (child == previous) break;
        DestroyWindow(child);
        previous = child;
    }
}
