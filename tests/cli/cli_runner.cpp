#include "cli_runner.h"

#include <sys/wait.h>

#include <cstdio>

namespace {

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

CommandResult runKvx(const std::vector<std::string>& arguments)
{
    std::string command = shellQuote(KVX_BINARY);
    for (const auto& a : arguments) command += " " + shellQuote(a);
    command += " 2>&1 </dev/null";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
