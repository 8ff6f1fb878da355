// What the wizard pages provide to start-up and to the main window: the
// WM_COMMAND handler that builds the pages and moves between them, the
// progress bar's drawing routine, and the font every page control uses.
#pragma once

#include <windows.h>

#include <cstdint>

// Private commands posted to the main window to show a page.
constexpr WPARAM kShowWelcome = 28;
constexpr WPARAM kShowDestination = 29;
constexpr WPARAM kShowReady = 30;
constexpr WPARAM kShowExtracting = 31;
constexpr WPARAM kShowCompleted = 32;
constexpr WPARAM kShowDecryption = 33;

// WM_COMMAND handler of the main window; always handles the message (0).
// Page commands that do not follow from the page on show are ignored, and
// so is every command while the Decryption page's key is being checked.
int commandHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handler of kKeyCheckDone (extractor/wizard/key_check.h): moves on from the Decryption
// page by the result of the check it started; always handles the message.
int keyCheckDoneHandler(HWND window, UINT message, WPARAM result, LPARAM lParam);

// WM_DPICHANGED handler of the main window: takes the suggested rectangle,
// makes the font for the new DPI and lays the page on show out again.
int dpiChangedHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Routine of the progress thread: draws one frame of the Extracting page's
// bar, or idles while no bar is shown.
void drawProgressTick(uintptr_t unused);

// Created by start-up for the wizard, deleted after its message loop.
extern HFONT uiFont;
