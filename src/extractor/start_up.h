// The two ways the program runs once its window exists: silently (unpack at
// once, window hidden) or through the wizard. Both end when the main
// window's message loop ends.
#pragma once

#include <windows.h>

void runSilentPath();
void runWizardPath();

// Settings loaded, main window created, one of the paths run; a failed
// small allocation anywhere is shown by the reporting facility and ends the
// process with programExitCode(). Afterwards both worker threads are
// paused. Returns the process's exit code.
int runProgram(HINSTANCE instance);

// 1 when an unpack was started and did not succeed, else 0.
int programExitCode();

// From here on a small allocation that fails, on any thread, is shown by the
// reporting facility as an unexpected failure and ends the process with
// programExitCode(). The first thing runProgram does.
void installOutOfMemoryHandling();
