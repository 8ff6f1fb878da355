#include "cli_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

#ifdef KVX_WINDOWS_TOOL
// kvx.exe under wine, which shows the Unix root as drive Z:. Paths go in in
// that form and come back out of the messages in the Unix one, so that one
// table of cases serves both builds.
std::string windowsPath(const std::string& argument)
{
    if (argument.empty() || argument[0] != '/') return argument;
    std::string path = "Z:" + argument;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Each "Z:\..." up to the ": ", quote or line end that closes a path in
// kvx's messages and JSON, with slashes again (a JSON "\\" is one).
std::string unixPaths(const std::string& output)
{
    std::string out;
    size_t at = 0;
    for (size_t found; (found = output.find("Z:\\", at)) != std::string::npos;) {
        out.append(output, at, found - at);
        size_t end = found + 2;
        while (end < output.size() && output[end] != '\n' && output[end] != '"' && output.compare(end, 2, ": ") != 0) {
            if (output[end] == '\\') {
                out += '/';
                end += output.compare(end, 2, "\\\\") == 0 ? 2 : 1;
            } else {
                out += output[end++];
            }
        }
        at = end;
    }
    return out + output.substr(at);
}

std::string windowsCommandLine(const std::vector<std::string>& arguments, bool translate)
{
    const char* loader = std::getenv("KVX_WINE64");
    std::string command = shellQuote(loader ? loader : "KVX_WINE64-not-set");
    command.append(1, ' ').append(shellQuote(windowsPath(KVX_WINDOWS_TOOL)));
    for (const auto& a : arguments)
        command.append(1, ' ').append(shellQuote(translate ? windowsPath(a) : a));
    return command;
}
#endif

std::string nativeCommandLine(const std::vector<std::string>& arguments)
{
    std::string command = shellQuote(KVX_BINARY);
    for (const auto& a : arguments)
        command.append(1, ' ').append(shellQuote(a));
    return command;
}

CommandResult run(const std::string& commandLine)
{
    const std::string command = commandLine + " 2>&1 </dev/null";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

CommandResult runKvx(const std::vector<std::string>& arguments)
{
#ifdef KVX_WINDOWS_TOOL
    CommandResult result = run(windowsCommandLine(arguments, true));
    result.output = unixPaths(result.output);
    return result;
#else
    return run(nativeCommandLine(arguments));
#endif
}

CommandResult runKvxVerbatim(const std::vector<std::string>& arguments)
{
#ifdef KVX_WINDOWS_TOOL
    return run(windowsCommandLine(arguments, false));
#else
    return run(nativeCommandLine(arguments));
#endif
}

CommandResult runNativeKvx(const std::vector<std::string>& arguments)
{
    return run(nativeCommandLine(arguments));
}

bool kvxIsWindowsBuild()
{
#ifdef KVX_WINDOWS_TOOL
    return true;
#else
    return false;
#endif
}
