#include "ui/dpi.h"

#include "platform/win32/system_library.h"

namespace {

using DpiForSystem = UINT(WINAPI*)();
using DpiForWindow = UINT(WINAPI*)(HWND);

// Both functions came with later systems than the program runs on, so they
// are looked up in the already loaded user32 instead of being imported.
template <typename Function>
Function user32Function(const char* name)
{
    return libraryFunction<Function>(GetModuleHandleA("user32.dll"), name);
}

int screenLogPixels()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

int scaledForDpi(int value, int dpi)
{
    return MulDiv(value, dpi, kBaseDpi);
}

int systemDpi()
{
    static const auto forSystem = user32Function<DpiForSystem>("GetDpiForSystem");
    int dpi = forSystem ? static_cast<int>(forSystem()) : 0;
    if (dpi <= 0) dpi = screenLogPixels();
    return dpi > 0 ? dpi : kBaseDpi;
}

int windowDpi(HWND window)
{
    static const auto forWindow = user32Function<DpiForWindow>("GetDpiForWindow");
    // 0 for a window that does not exist (yet).
    const int dpi = forWindow && window ? static_cast<int>(forWindow(window)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}
