// UTF-8 wrappers of the text-taking window calls. Each converts its texts
// for the current text mode and passes the system's result through.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include "core/text.h"

int messageBoxText(HWND owner, const HvlText& text, const HvlText& caption, UINT type);

// CreateWindowEx with UTF-8 class and window names; null on failure.
HWND createWindowText(DWORD exStyle, const HvlText& className, const HvlText& windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);

// Extent of the text in the device context's font; wide mode counts UTF-16
// units, so a character outside the basic plane counts twice.
bool measureText(HDC context, const HvlText& text, SIZE* size);

void setItemText(HWND dialog, int id, const HvlText& text);

// The control's whole text, however long; empty when the control has none or
// does not exist.
HvlText getItemText(HWND dialog, int id);

#endif
