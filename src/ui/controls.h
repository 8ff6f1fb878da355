// Building blocks of the wizard pages: child controls in the UI font, a
// sunken frame drawn with static controls, clearing a page, and the font.
#pragma once

#include <windows.h>

#include <cstdint>
#include "core/text.h"

// A child control of the program's own module, made with createWindowText
// and given `font` (WM_SETFONT, redraw). Null when creation failed.
HWND createControl(HFONT font, DWORD exStyle, const HvlText& className, const HvlText& caption, DWORD style, int x,
                   int y, int width, int height, HWND parent, int id);

// A rectangle with dark upper and left edges and light lower and right edges:
// two white frames, one pixel apart, under a grey one.
void addSunkenFrame(HWND parent, int x, int y, int width, int height);
// The three static controls addSunkenFrame made, in the order it made them,
// moved to frame another rectangle.
constexpr int kSunkenFrameParts = 3;
void moveSunkenFrame(const HWND partWindows[kSunkenFrameParts], int x, int y, int width, int height);

// Destroys every child window of `parent`.
void destroyChildWindows(HWND parent);

// The system's default face for the default character set, `points` high on
// a screen of `dpi` (cell height). The caller deletes it with DeleteObject.
HFONT createUiFontForDpi(uint32_t points, int dpi);
