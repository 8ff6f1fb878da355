// Locking: progressLock guards the bar's state. The drawing thread holds it
// only while it fills and paints one frame (well under a millisecond), never
// while it sleeps or waits for the next frame: the frame pacer belongs to
// the drawing thread alone and is ticked outside the lock. So a page change
// on the window thread never waits for a frame, and when the window is
// closed during an unpack the drawing thread is killed outside the lock
// (HvlThread::terminate lets it leave the lock it is in first, which takes
// at most one frame).
#include "extractor/wizard/progress_bar.h"

#include <windows.h>

#include "core/array.h"

#include "extractor/driver_state.h"
#include "extractor/frame_pacer.h"
#include "extractor/wizard/wizard.h"
#include "ui/dib_image.h"
#include "ui/progress_colours.h"
#include "ui/window.h"

HvlLock progressLock;

namespace {

constexpr int kAnimatedDepth = 16;  // shallower displays get a plain bar
constexpr DWORD kIdleMilliseconds = 50;

struct BarState {
    int left = 0, top = 0, right = 0, bottom = 0;
    HvlArray<uint32_t> colours;
    DibImage image;
    int phase = 0;
    int dpi = kBaseDpi;
    int displayDepth = 0;
    bool restartPacer = false;  // set by initProgressBar, taken by the drawing thread
};

// Guarded by progressLock.
BarState bar;
bool barActive = false;

// Used by the drawing thread only.
HvlFramePacer framePacer;

int width()
{
    return bar.right - bar.left;
}

int rows()
{
    return bar.bottom - bar.top;
}

void queryDisplayDepth()
{
    HDC display = CreateICA("Display", nullptr, nullptr, nullptr);
    bar.displayDepth = GetDeviceCaps(display, BITSPIXEL);
    DeleteDC(display);
}

void paintImage()
{
    HWND window = mainWindow.handle();
    HDC context = GetDC(window);
    SetDIBitsToDevice(context, bar.left, bar.top, static_cast<DWORD>(width()), static_cast<DWORD>(rows()), 0, 0, 0,
                      static_cast<UINT>(rows()), bar.image.pixels(), bar.image.info(), DIB_RGB_COLORS);
    ReleaseDC(window, context);
}

// What the drawing thread needs to know before it waits for a frame.
struct FramePlan {
    bool active = false;
    bool animated = false;
    bool restartPacer = false;
};

FramePlan planFrame()
{
    HvlLockGuard guard(progressLock);
    FramePlan plan;
    plan.active = barActive;
    plan.animated = bar.displayDepth >= kAnimatedDepth;
    // Taken only when it will be acted on: the flag is set before the page
    // turns the bar on.
    if (plan.active) {
        plan.restartPacer = bar.restartPacer;
        bar.restartPacer = false;
    }
    return plan;
}

}  // namespace

void placeProgressBar(int left, int top, int right, int bottom, int dpi)
{
    bar.left = left;
    bar.top = top;
    bar.right = right;
    bar.bottom = bottom;
    bar.dpi = dpi;
    bar.colours.clear();
    bar.colours.resize(rows() > 0 ? static_cast<size_t>(rows()) : 0);
    bar.image.setup(width(), rows(), 32);
    if (!bar.colours.empty()) buildColourRamp(bar.colours.data(), rows());
    queryDisplayDepth();
}

void initProgressBar(int left, int top, int right, int bottom, int dpi)
{
    reportedProgress.publish(0, 0);
    bar.phase = 0;
    bar.restartPacer = true;
    placeProgressBar(left, top, right, bottom, dpi);
}

void setProgressBarActive(bool active)
{
    HvlLockGuard guard(progressLock);
    barActive = active;
}

void drawProgressFrame(uint32_t framesAdvanced)
{
    if (!barActive) return;
    // Without pixels (a failed setup) there is nothing to fill or show.
    uint8_t* pixels = bar.image.pixels();
    if (!pixels || bar.colours.empty()) return;

    const ProgressSnapshot progress = reportedProgress.read();
    const int filled = filledLength(progress.done, progress.total, width());
    uint32_t background = pixelFromSystemColour(GetSysColor(COLOR_BTNFACE));
    if (bar.displayDepth < kAnimatedDepth) {
        const uint32_t fill = pixelFromSystemColour(GetSysColor(COLOR_HIGHLIGHT));
        fillPlainRows(pixels, bar.image.stride(), width(), rows(), filled, fill, background);
    } else {
        bar.phase = static_cast<int>((static_cast<uint32_t>(bar.phase) + framesAdvanced) % kPhaseModulus);
        // Once a total is known the unfilled part is black.
        if (progress.total != 0) background = 0;
        fillRampRows(pixels, bar.image.stride(), width(), rows(), filled, bar.colours.data(), bar.phase, background,
                     bar.dpi);
    }
    paintImage();
}

void drawProgressTick(uintptr_t)
{
    const FramePlan plan = planFrame();
    if (!plan.active) {
        Sleep(kIdleMilliseconds);
        return;
    }
    uint32_t framesAdvanced = 0;
    if (plan.animated) {
        if (plan.restartPacer) framePacer.reset();
        framePacer.tick();
        framesAdvanced = framePacer.framesAdvanced();
    }
    {
        HvlLockGuard guard(progressLock);
        drawProgressFrame(framesAdvanced);
    }
    Sleep(plan.animated ? 1 : kIdleMilliseconds);
}

const DibImage& progressImage()
{
    return bar.image;
}

int progressPhase()
{
    return bar.phase;
}
