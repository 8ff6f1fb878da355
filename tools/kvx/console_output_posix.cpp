/*
 * Writes the tool's UTF-8 text to the streams as raw bytes, unchanged; a stream counts as
 * interactive only when its descriptor is a terminal.
 */
#include <unistd.h>

#include <cstdarg>

#include "console_output.h"

void writeText(FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printText(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

bool isInteractive(FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}
