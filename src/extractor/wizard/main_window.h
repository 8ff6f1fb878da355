// The program's one window: how start-up configures and creates it, and its
// WM_CLOSE handler, which guards a running unpack.
#pragma once

#include <windows.h>

constexpr int kMainIconId = 101;
extern const char kMainWindowName[];   // gives the class name
extern const char kMainWindowTitle[];  // the caption the user sees

// Configures mainWindow from the settings (size, style, icon, handlers) and
// creates it hidden, with a client area of at least the settings' size
// (scaled for the window's DPI), centred on the screen. False when it
// cannot be created.
bool createMainWindow(HINSTANCE instance);

// On a DPI change: takes the rectangle the system suggests, keeps the
// client area at least the settings' size scaled for `dpi`, and gives the
// window icons drawn for that DPI.
void fitMainWindowToDpi(HWND window, const RECT& suggested, int dpi);

// The settings' window size, held to what the page layouts can compute
// with: at least the client size of the main window.
int mainWindowWidth();
int mainWindowHeight();

// Lets the window close unless an unpack runs; then asks, and on Yes stops
// both worker threads at once before letting it close. The unpack is then
// abandoned, so the program's exit code tells of a failed unpack.
int closeHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
