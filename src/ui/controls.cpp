/*
 * Creates child controls of the program's module in a given font, builds a sunken frame out of
 * three static controls, and clears a window of its children. One helper computes the frame's
 * three rectangles for both addSunkenFrame and moveSunkenFrame. So the windows passed to
 * moveSunkenFrame must be in the order addSunkenFrame created them.
 */
#include "ui/controls.h"

#include "platform/ui_text.h"

namespace {

const DWORD kWhiteFrame = WS_CHILD | WS_VISIBLE | SS_WHITEFRAME;
const DWORD kGrayFrame = WS_CHILD | WS_VISIBLE | SS_GRAYFRAME;

struct FramePart {
    DWORD style;
    int x, y, width, height;
};

// Two white frames, one pixel apart, under a grey one, in creation order.
void sunkenFrameParts(int x, int y, int width, int height, FramePart parts[kSunkenFrameParts])
{
    // For x=10, y=20, width=100, height=50 this gives a white frame at 10,20 sized 101x51, a white
    // frame at 11,21 sized 100x50 and a grey frame at 10,20 sized 100x50.
    parts[0] = {kWhiteFrame, x, y, width + 1, height + 1};
    parts[1] = {kWhiteFrame, x + 1, y + 1, width, height};
    parts[2] = {kGrayFrame, x, y, width, height};
}

}  // namespace

HWND createControl(HFONT font, DWORD exStyle, const HvlText& className, const HvlText& caption, DWORD style, int x,
                   int y, int width, int height, HWND parent, int id)
{
    HWND control =
        createWindowText(exStyle, className, caption, style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    return control;
}

void addSunkenFrame(HWND parent, int x, int y, int width, int height)
{
    FramePart parts[kSunkenFrameParts];
    sunkenFrameParts(x, y, width, height, parts);
    for (const FramePart& part : parts)
        CreateWindowExA(0, "STATIC", nullptr, part.style, part.x, part.y, part.width, part.height, parent, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
}

void moveSunkenFrame(const HWND partWindows[kSunkenFrameParts], int x, int y, int width, int height)
{
    FramePart parts[kSunkenFrameParts];
    sunkenFrameParts(x, y, width, height, parts);
    for (int i = 0; i < kSunkenFrameParts; ++i)
        MoveWindow(partWindows[i], parts[i].x, parts[i].y, parts[i].width, parts[i].height, TRUE);
}

void destroyChildWindows(HWND parent)
{
    // A child that refuses to go would keep coming back; stop then.
    HWND previous = nullptr;
    while (HWND child = GetTopWindow(parent)) {
        // DestroyWindow also destroys a child's own children, so the loop only walks the direct
        // children.
        if (child == previous) break;
        DestroyWindow(child);
        previous = child;
    }
}
