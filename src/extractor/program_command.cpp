/*
 * Turns the package's program text into a full path in the destination and a command line. A
 * leading quote selects splitQuoted, otherwise splitAtFirstFile probes the folder. Either name
 * then passes through withDefaultExtension and joinPath.
 */
#include "extractor/program_command.h"

#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

// The system's default extension for a program named without one.
HvlText withDefaultExtension(const HvlText& name)
{
    // Scans back from the end: a dot found before any separator means the last component already
    // has an extension. For example, "tools\setup" gains ".exe" but "setup.v2" does not.
    for (size_t i = name.size(); i > 0; --i) {
        if (name[i - 1] == '.') return name;
        if (isPathSeparator(name[i - 1]) || name[i - 1] == '/') break;
    }
    return name + ".exe";
}

bool isFile(const HvlText& path)
{
    const uint32_t attributes = getAttributes(path);
    return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) == 0;
}

struct ProgramText {
    HvlText name;
    HvlText arguments;  // with the separator that precedes them
};

ProgramText splitQuoted(const HvlText& text)
{
    // An opening quote with no closing one makes the rest of the text the name, with no arguments.
    const size_t close = text.find('"', 1);
    if (close == HvlText::npos) return {text.substr(1), HvlText()};
    HvlText arguments = text.substr(close + 1);
    // A quote closes the name even when an argument follows it directly.
    if (!arguments.empty() && arguments[0] != ' ' && arguments[0] != '\t') arguments.insert(0, 1, ' ');
    return {text.substr(1, close - 1), arguments};
}

ProgramText splitAtFirstFile(const HvlText& folder, const HvlText& text)
{
    for (size_t end = 0; end < text.size(); ++end) {
        // Only spaces after the first character are tried as cut points. For "my app -q", the
        // prefix "my" is tested as my.exe first, then "my app" as "my app.exe", and the first
        // existing file wins.
        if (text[end] != ' ' || end == 0) continue;
        HvlText name = text.substr(0, end);
        if (isFile(joinPath(folder, withDefaultExtension(name)))) return {name, text.substr(end)};
    }
    return {text, HvlText()};
}

}  // namespace

ProgramCommand programCommand(const HvlText& folder, const HvlText& programText)
{
    const bool quoted = !programText.empty() && programText[0] == '"';
    ProgramText split = quoted ? splitQuoted(programText) : splitAtFirstFile(folder, programText);
    ProgramCommand command;
    command.application = joinPath(folder, withDefaultExtension(split.name));
    command.commandLine = "\"" + command.application + "\"" + split.arguments;
    return command;
}
