// Every message box the driver shows goes through here, so that tests can
// put a recorder in place of the real box.
#pragma once

#include <windows.h>

#include "core/text.h"

using MessageBoxFunction = int (*)(HWND owner, const HvlText& text, const HvlText& caption, UINT type);

// The system's box (messageBoxText) unless a test replaced it; returns the
// button pressed.
int showMessageBox(HWND owner, const HvlText& text, const HvlText& caption, UINT type);

// Null restores the system's box. Returns the previous function.
MessageBoxFunction setMessageBoxFunction(MessageBoxFunction show);
