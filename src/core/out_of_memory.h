// The one answer to a failed small allocation (a text, a name, a list entry):
// the failure is shown once and the process ends. Big buffers are checked
// where they are made instead, and their failures are reported as the
// reader's own reasons.
#pragma once

#include <cstddef>

// Shows the failure with the installed notice (by default a line on standard
// error) and ends the process with the code the installed function gives (1
// when none is installed).
[[noreturn]] void outOfMemory();

using OutOfMemoryNotice = void (*)();
using ExitCodeFunction = int (*)();
// Null for either keeps the default.
void setOutOfMemoryHandling(OutOfMemoryNotice notice, ExitCodeFunction exitCode);

// malloc/realloc that never return null: a failure ends in outOfMemory().
void* allocateOrDie(size_t bytes);
void* reallocateOrDie(void* block, size_t bytes);

// count * unitSize, or outOfMemory() when it does not fit a size_t.
size_t checkedBytes(size_t count, size_t unitSize);
