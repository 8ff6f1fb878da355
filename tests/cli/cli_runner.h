// Runs the kvx program built alongside the tests and captures its output:
// the native build, or kvx.exe under wine (the 64-bit loader named by
// KVX_WINE64), with paths translated both ways.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Arguments are quoted for the shell; KVX_BINARY names the program.
CommandResult runKvx(const std::vector<std::string>& arguments);

// As runKvx, but kvx.exe is handed the arguments exactly as written (no
// Z: form for Unix paths): for cases about the forms of paths themselves.
CommandResult runKvxVerbatim(const std::vector<std::string>& arguments);

// The native build, also where runKvx drives kvx.exe: to compare the two.
CommandResult runNativeKvx(const std::vector<std::string>& arguments);

// Whether the tests drive kvx.exe: cases that only a POSIX file system can
// set up (FIFOs, names Windows cannot hold) are skipped there.
bool kvxIsWindowsBuild();
