// Process-wide error reporting: records the last error and, by the mode
// word, shows it in a message box.
// Callable from any thread.
#pragma once

#include <cstdint>
#include "core/text.h"

// Mode bits.
constexpr uint32_t kReportShowBox = 2;

// Library error numbers (kind 0).
constexpr uint32_t kHvlErrHwnd = 1;
constexpr uint32_t kHvlErrFile = 2;
constexpr uint32_t kHvlErrNoMemory = 3;
constexpr uint32_t kHvlErrUnknownException = 4;

void setReportMode(uint32_t mode);

// Records the report; with kReportShowBox shows "code text\ntext" under the
// caption. Returns 0.
int report(uint32_t kind, uint32_t code, const HvlText& text);

struct HvlReportRecord {
    uint32_t kind;
    uint32_t code;
    HvlText text;
};
HvlReportRecord lastReport();

// "HVLibrary  " for the library's own errors (kind 0), else "UnknownType".
HvlText reportCaption(uint32_t kind);
// Kind 0: the error's name; otherwise the number as "%10d(0x%08x)".
HvlText reportCodeText(uint32_t kind, uint32_t code);
// Name of a library error number; "UnknownError" for any other.
const char* libraryErrorName(uint32_t code);

// How the box is shown: MessageBoxA without owner on Windows, a line on
// stderr elsewhere. Tests put their own in; null restores the default.
// Returns the previous one.
using ReportBoxFunction = void (*)(const HvlText& body, const HvlText& caption);
ReportBoxFunction setReportBoxFunction(ReportBoxFunction show);
