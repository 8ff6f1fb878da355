// The Extracting page's progress bar. Not a control: the progress thread
// paints it into the main window's client area with SetDIBitsToDevice, from
// the counters the extraction thread publishes, animating its fill at 60
// frames per second.
//
// The bar's state (rectangle, colour ramp, image, phase, display depth and
// the active flag) is guarded by progressLock. The window thread changes it
// only under the lock; the drawing thread holds the lock only while it
// computes and paints one frame, never while it waits for the next one.
#pragma once

#include <cstdint>

#include "core/lock.h"
#include "ui/dpi.h"

class DibImage;

extern HvlLock progressLock;

// Caller holds progressLock. Zeroes the reported progress, rebuilds the
// ramp and the image for the rectangle, restarts the animation and reads
// the display's depth. `dpi` sizes the animation's bands.
void initProgressBar(int left, int top, int right, int bottom, int dpi = kBaseDpi);

// Caller holds progressLock. Moves the bar to a new rectangle at a new DPI
// (the window changed monitors): ramp and image are rebuilt, the reported
// progress and the animation go on.
void placeProgressBar(int left, int top, int right, int bottom, int dpi);

// Takes progressLock. The bar is drawn only while active.
void setProgressBarActive(bool active);

// Caller holds progressLock. Fills the image from the reported progress,
// the animation moved on by `framesAdvanced`, then paints it. Does nothing
// while the bar is inactive.
void drawProgressFrame(uint32_t framesAdvanced);

// Caller holds progressLock; the image of the last frame, for observers.
const DibImage& progressImage();
int progressPhase();
