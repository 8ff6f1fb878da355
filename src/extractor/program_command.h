// How the program a package names is started: which file in the
// destination, and the command line it gets. The text names the program and
// may add arguments; it is split only inside the destination, so no file
// outside it is ever tried (an unquoted line would let the system try
// C:\Program.exe first for a destination under C:\Program Files).
#pragma once

#include "core/text.h"

struct ProgramCommand {
    HvlText application;  // full path of the program, given to the system as such
    HvlText commandLine;  // that path in double quotes, then the arguments unchanged
};

// `folder` is the absolute destination. A first word in double quotes is the
// program; otherwise the shortest space-separated prefix of `programText`
// that names an existing file in the folder, and failing that the whole
// text. A name without an extension gets ".exe", as the system adds it.
ProgramCommand programCommand(const HvlText& folder, const HvlText& programText);
