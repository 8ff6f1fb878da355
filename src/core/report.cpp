/*
 * Holds one process-wide ReportState whose lock guards the mode word, the last record and the box
 * function. report stores every call as the last record. Only when the mode has kReportShowBox
 * does it build a body from reportCodeText and the text, and pass that body with reportCaption to
 * the box function. For kind 0, code 3 and text "x" the body is "HVLERR_NOMEMORY\nx"; for other
 * kinds the code is printed in decimal and in hex.
 */
#include "core/report.h"

#include <cstdio>
#include <utility>

#include "core/format.h"

#include "core/lock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct ErrorName {
    uint32_t code;
    const char* name;
};

// Ended by code 0, whose name answers every code not listed.
const ErrorName errorNames[] = {
    {kHvlErrHwnd, "HVLERR_HWND"},
    {kHvlErrFile, "HVLERR_FILE"},
    {kHvlErrNoMemory, "HVLERR_NOMEMORY"},
    {kHvlErrUnknownException, "HVLERR_UNKNOWN_EXCEPTION"},
    {0, "UnknownError"},
};

void systemReportBox(const HvlText& body, const HvlText& caption)
{
#ifdef _WIN32
    MessageBoxA(nullptr, body.c_str(), caption.c_str(), MB_OK);
#else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
#endif
}

struct ReportState {
    HvlLock lock;
    uint32_t mode = 0;
    HvlReportRecord last{0, 0, HvlText()};
    ReportBoxFunction showBox = systemReportBox;
};

ReportState reportState;

}  // namespace

void setReportMode(uint32_t mode)
{
    HvlLockGuard guard(reportState.lock);
    reportState.mode = mode;
}

const char* libraryErrorName(uint32_t code)
{
    const ErrorName* entry = errorNames;
    // Stops at the matching code or at the 0 sentinel, so an unlisted code such as 9, and code 0
    // itself, both give UnknownError.
    while (entry->code != 0 && entry->code != code)
        ++entry;
    return entry->name;
}

HvlText reportCaption(uint32_t kind)
{
    // Every nonzero kind gets the same caption; only the library's own kind 0 is named.
    return kind != 0 ? "UnknownType" : "HVLibrary  ";
}

HvlText reportCodeText(uint32_t kind, uint32_t code)
{
    if (kind == 0) return libraryErrorName(code);
    char text[32];
    // The decimal is padded to 10 columns and followed by 8 hex digits, e.g. code 255 gives "
    // 255(0x000000ff)", which fits easily in 32 bytes.
    formatInto(text, sizeof text, "%10d(0x%08x)", static_cast<int>(code), static_cast<unsigned>(code));
    return HvlText(text);
}

int report(uint32_t kind, uint32_t code, const HvlText& text)
{
    uint32_t mode;
    ReportBoxFunction showBox;
    // Copied before the lock: a failed allocation ends in the out-of-memory
    // routine, which reports too, and must not find the lock held.
    HvlReportRecord record{kind, code, text};
    {
        HvlLockGuard guard(reportState.lock);
        reportState.last = std::move(record);
        mode = reportState.mode;
        showBox = reportState.showBox;
    }
    // Mode 0 only records; bits other than kReportShowBox show nothing either.
    if (mode == 0) return 0;
    // The box is shown outside the lock: it waits for the user.
    if (mode & kReportShowBox) showBox(reportCodeText(kind, code) + "\n" + text, reportCaption(kind));
    return 0;
}

HvlReportRecord lastReport()
{
    HvlLockGuard guard(reportState.lock);
    return reportState.last;
}

ReportBoxFunction setReportBoxFunction(ReportBoxFunction show)
{
    HvlLockGuard guard(reportState.lock);
    ReportBoxFunction previous = reportState.showBox;
    // Null restores the default, so showBox is never null when report calls it.
    reportState.showBox = show ? show : systemReportBox;
    return previous;
}
