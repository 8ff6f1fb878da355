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

class DibImage;

extern HvlLock progressLock;

// Caller holds progressLock. Zeroes the reported progress, rebuilds the
// ramp and the image for the rectangle, restarts the animation and reads
// the display's depth.
void initProgressBar(int left, int top, int right, int bottom);

// Takes progressLock. The bar is drawn only while active.
void setProgressBarActive(bool active);

// Caller holds progressLock. Fills the image from the reported progress,
// the animation moved on by `framesAdvanced`, then paints it. Does nothing
// while the bar is inactive.
void drawProgressFrame(uint32_t framesAdvanced);

// Caller holds progressLock; the image of the last frame, for observers.
const DibImage& progressImage();
int progressPhase();
