// Entry names come from the archive and must never reach outside the
// destination folder.
#pragma once

#include <string>

// True for a relative name whose every component is an ordinary file name:
// not empty, no drive or stream colon, no leading separator (root or network
// path), no empty component, no component made only of dots and spaces
// (which covers "." and "..", and what Windows trims into them), no NUL,
// no Windows device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or
// without an extension).
// Both the backslash and the slash count as separators.
bool isSafeEntryName(const std::string& name);
