// The long-path form of an absolute Windows path ("\\?\C:\dir\file",
// "\\?\UNC\server\share\file"), which lifts the 260-character limit of the
// wide file calls. The system takes such a path literally, so the form is
// built from a path normalised here the way the system would normalise the
// plain one.
#pragma once

#include "core/text.h"

// Slashes become backslashes, repeated separators one, "." components go,
// ".." takes away the component before it (never the drive or the share),
// and trailing dots and spaces are trimmed as the system trims them in a
// plain path (all from the last component, one dot from the others). A
// trailing separator stays. Paths already in a prefixed form (\\?\ or
// \\.\) are returned unchanged; relative and drive-relative paths too, since
// the prefix would break them.
HvlText longPathForm(const HvlText& path);
