// UTF-8 wrappers of the text-taking window calls. Each converts its texts
// for the current text mode and passes the system's result through.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>

int messageBoxText(HWND owner, const std::string& text, const std::string& caption, UINT type);

// CreateWindowEx with UTF-8 class and window names; null on failure.
HWND createWindowText(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                      int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                      LPVOID parameter);

// Extent of the text in the device context's font; wide mode counts UTF-16
// units, so a character outside the basic plane counts twice.
bool measureText(HDC context, const std::string& text, SIZE* size);

void setItemText(HWND dialog, int id, const std::string& text);

// The control's whole text, however long; empty when the control has none or
// does not exist.
std::string getItemText(HWND dialog, int id);

#endif
