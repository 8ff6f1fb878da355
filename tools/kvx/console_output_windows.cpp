#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <vector>

#include "console_output.h"
#include "platform/text_encoding.h"

namespace {

// The console behind the stream, or null when it is a file, a pipe or NUL.
HANDLE consoleOf(FILE* stream)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

void writeToConsole(HANDLE console, const std::string& text)
{
    // Malformed UTF-8 becomes U+FFFD: one unit per byte is always enough.
    std::vector<wchar_t> wide(text.size());
    size_t units = utf8BufferToWide(wide.data(), text.data(), text.size());
    const wchar_t* at = wide.data();
    while (units > 0) {
        DWORD chunk = static_cast<DWORD>(units < 16384 ? units : 16384), written = 0;
        if (!WriteConsoleW(console, at, chunk, &written, nullptr) || written == 0) return;
        at += written;
        units -= written;
    }
}

}  // namespace

void writeText(FILE* stream, const std::string& text)
{
    HANDLE console = consoleOf(stream);
    if (!console) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    // What the C library still holds goes first, to keep the order.
    std::fflush(stream);
    writeToConsole(console, text);
}

void printText(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
        writeText(stream, text);
    }
    va_end(again);
}

bool isInteractive(FILE* stream)
{
    return consoleOf(stream) != nullptr;
}
