/*
 * Decides once per process between wide and ANSI system calls, from the platform id that
 * GetVersionExA reports. A wide decision also loads the wide function table.
 */
#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/win32/text_mode.h"
#include "platform/win32/wide_api.h"

bool TextModeProbe::isWide()
{
    int decided = state.load();
    if (decided != 0) return decided == 2;
    bool wide = platformId() >= VER_PLATFORM_WIN32_NT;
    state.store(wide ? 2 : 1);
    // The state is stored first, so a call made during that load reads the decision instead of
    // asking again.
    if (wide && wideDecided) wideDecided();
    return wide;
}

uint32_t systemPlatformId()
{
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;  // 148
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    GetVersionExA(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return info.dwPlatformId;
}

namespace {
TextModeProbe processTextMode(systemPlatformId, loadWideApi);
}  // namespace

bool isWideMode()
{
    return processTextMode.isWide();
}
