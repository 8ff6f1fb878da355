// Building the wizard's pages: each page is a set of child controls on the
// main window, created after every child of the previous page is gone.
#pragma once

#include <windows.h>

// Builds the page a page command (28 to 33) names; other values do nothing.
// The Extracting page also prepares the progress bar (not yet active).
void buildWizardPage(HWND window, WPARAM pageCommand);

// The window moved to a screen of another DPI and uiFont was made anew for
// it: the page on show takes the new font and the layout for `dpi`, keeping
// its controls (texts, choices, enabled states) and, on Extracting, the
// progress shown.
void relayoutWizardPage(HWND window, WPARAM pageCommand, int dpi);

// Decryption page: each field (and the key file's Browse) is usable exactly
// while its option is chosen.
void applyKeyOptionRule(HWND window);
