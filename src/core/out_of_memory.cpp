#include "core/out_of_memory.h"

#include <atomic>
#include <cstdlib>

#include "core/report.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<ExitCodeFunction> exitCodeFunction{nullptr};
std::atomic<bool> failing{false};

[[noreturn]] void endProcess(int code)
{
#ifdef _WIN32
    ExitProcess(static_cast<UINT>(code));
#else
    std::_Exit(code);
#endif
}

}  // namespace

void setOutOfMemoryExitCode(ExitCodeFunction exitCode) { exitCodeFunction = exitCode; }

void outOfMemory()
{
    ExitCodeFunction exitCode = exitCodeFunction.load();
    const int code = exitCode ? exitCode() : 1;
    // A second failure (another thread, or the report itself allocating)
    // ends the process without a second box.
    if (!failing.exchange(true)) {
        setReportMode(kReportShowBox);
        report(0, kHvlErrUnknownException, HvlText());
    }
    endProcess(code);
}

void* allocateOrDie(size_t bytes)
{
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) outOfMemory();
    return block;
}

void* reallocateOrDie(void* block, size_t bytes)
{
    void* grown = std::realloc(block, bytes ? bytes : 1);
    if (!grown) outOfMemory();
    return grown;
}

size_t checkedBytes(size_t count, size_t unitSize)
{
    if (unitSize != 0 && count > static_cast<size_t>(-1) / unitSize) outOfMemory();
    return count * unitSize;
}
