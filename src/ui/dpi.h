// The display's DPI and the wizard's sizes at it. Everything the wizard
// draws is designed for a 96-DPI screen; at another DPI each length is
// multiplied by dpi / 96, so the window keeps its proportions and its text
// stays sharp instead of being stretched by the system.
#pragma once

#include <windows.h>

constexpr int kBaseDpi = 96;

// `value` designed for 96 DPI, in pixels at `dpi` (MulDiv: rounded).
int scaledForDpi(int value, int dpi);

// The DPI the system draws in: GetDpiForSystem where the system has it,
// else the screen's LOGPIXELSX; 96 when neither answers.
int systemDpi();

// The DPI of the monitor the window is on: GetDpiForWindow where the
// system has it, else systemDpi().
int windowDpi(HWND window);
