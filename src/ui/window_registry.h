// The process-wide tables behind HvlWindow: the registry of (window handle,
// object) pairs that the shared window procedure searches, and the window
// under creation.
//
// Locks: the creation lock is held across a whole CreateWindowEx call so that
// the window under creation is unambiguous; the registry lock guards the
// registry and its dispatch copy. Always in that order.
#pragma once

#include <windows.h>

class HvlWindow;

namespace window_registry {

void add(HWND handle, HvlWindow* window);
// Removes every entry of `window` and blanks it in a dispatch under way.
void removeAll(HvlWindow* window);

// Brackets a CreateWindowEx call made for `window`.
void beginCreation(HvlWindow* window);
void endCreation();

}  // namespace window_registry

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
