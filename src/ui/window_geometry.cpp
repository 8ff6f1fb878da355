// Placement of an HvlWindow: client sizes and centring on the screen.
#include "ui/window.h"

namespace {

int widthOf(const RECT& r)
{
    return r.right - r.left;
}
int heightOf(const RECT& r)
{
    return r.bottom - r.top;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Position that keeps a w x h window inside an area of areaW x areaH,
// centred when asked, never above or left of the area.
void placeInside(int areaW, int areaH, int w, int h, bool centre, int& x, int& y)
{
    if (centre) {
        x = (areaW - w) / 2;
        y = (areaH - h) / 2;
    }
    if (x + w > areaW) x = areaW - w;
    if (y + h > areaH) y = areaH - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
}

// Moves the window, size unchanged, to where placeInside puts it in an area
// of areaW x areaH.
BOOL moveInside(HWND window, int areaW, int areaH, bool centre)
{
    RECT outer;
    GetWindowRect(window, &outer);
    int left = outer.left, top = outer.top;
    placeInside(areaW, areaH, widthOf(outer), heightOf(outer), centre, left, top);
    return MoveWindow(window, left, top, widthOf(outer), heightOf(outer), TRUE);
}

// The frame can change with the size (a menu bar that wraps), so sizing
// takes a few rounds; a window that never settles stops after this many.
const int kMaxSizingRounds = 16;

}  // namespace

int HvlWindow::applyClientSize()
{
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) return 1;
    return setClientSize(width, height);
}

int HvlWindow::setClientSize(int clientWidth, int clientHeight)
{
    RECT outer, client;
    for (int round = 0; round < kMaxSizingRounds; ++round) {
        GetWindowRect(windowHandle, &outer);
        GetClientRect(windowHandle, &client);
        if (widthOf(client) == clientWidth && heightOf(client) == clientHeight) break;
        const int w = widthOf(outer) - widthOf(client) + clientWidth;
        const int h = heightOf(outer) - heightOf(client) + clientHeight;
        if (w == widthOf(outer) && h == heightOf(outer)) break;
        MoveWindow(windowHandle, outer.left, outer.top, w, h, TRUE);
    }
    return moveInside(windowHandle, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN), centred != 0);
}

int HvlWindow::centerOnScreen()
{
    return moveInside(windowHandle, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), centred != 0);
}

int HvlWindow::ensureMinClientSize()
{
    for (int round = 0; round < kMaxSizingRounds; ++round) {
        RECT outer, before, after;
        GetWindowRect(windowHandle, &outer);
        GetClientRect(windowHandle, &before);
        int w = widthOf(outer), h = heightOf(outer);
        if (minClientWidth > widthOf(before)) w += minClientWidth - widthOf(before);
        if (minClientHeight > heightOf(before)) h += minClientHeight - heightOf(before);
        MoveWindow(windowHandle, outer.left, outer.top, w, h, TRUE);
        GetClientRect(windowHandle, &after);
        if (sameRect(before, after)) break;
    }
    return 1;
}
