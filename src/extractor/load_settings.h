// Start-up's reading of the payload: the settings tree and whether the
// archive needs a key. Fills the driver state; nothing else configures the
// program.
#pragma once

#include "core/text.h"

// From the program's own file, with the system's Program Files folder.
// False when the settings or the archive header cannot be read; nothing has
// been shown then, unless the archive reader reported its header's fault.
bool loadSettings();

// The same for any self-extractor file and a given Program Files folder.
// Opens `path` as programFile first; false when it cannot be opened.
bool loadSettingsFrom(const HvlText& path, const HvlText& programFiles);

// The Program Files folder: from the shell, else from the registry, else
// "C:\Program Files". Never empty; no trailing separator added.
HvlText programFilesFolder();
