// The shell's folder picker, the common open-file dialog and opening a
// document with its associated program. Texts are UTF-8.
#pragma once

#include <windows.h>

#include "core/text.h"

// Opens the document with its default action (SW_SHOWNORMAL). The outcome is
// not observable to the caller: always 1.
int shellOpen(HWND owner, const HvlText& path);

// Folder picker rooted at the desktop, file-system folders only. An empty
// caption keeps the dialog's own title, an empty prompt shows no title line,
// an empty initial folder selects nothing. Empty text on cancel.
HvlText browseForFolder(HWND owner, const HvlText& caption, const HvlText& prompt, const HvlText& initialFolder);

// Open-file dialog. `filterList` holds (description, pattern) pairs, each
// NUL-terminated, e.g. HvlText("All Files(*.*)\0*.*\0", 19); the list
// ends at its first empty item or at the end of the text. The chosen file
// must exist. Empty text on cancel or error.
HvlText openFileDialog(HWND owner, const HvlText& filterList, const HvlText& initialFolder);
