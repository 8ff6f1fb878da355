// Runs the kvx program built alongside the tests and captures its output.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Arguments are quoted for the shell; KVX_BINARY names the program.
CommandResult runKvx(const std::vector<std::string>& arguments);
