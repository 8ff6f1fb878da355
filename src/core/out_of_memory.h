// The one answer to a failed small allocation (a text, a name, a list entry):
// the reporting facility shows what it shows for any unexpected failure, and
// the process ends. Big buffers are checked where they are made instead, and
// their failures are reported as the reader's own reasons.
#pragma once

#include <cstddef>

// Shows the failure once and ends the process with the code the installed
// function gives (1 when none is installed).
[[noreturn]] void outOfMemory();

using ExitCodeFunction = int (*)();
void setOutOfMemoryExitCode(ExitCodeFunction exitCode);

// malloc/realloc that never return null: a failure ends in outOfMemory().
void* allocateOrDie(size_t bytes);
void* reallocateOrDie(void* block, size_t bytes);

// count * unitSize, or outOfMemory() when it does not fit a size_t.
size_t checkedBytes(size_t count, size_t unitSize);
