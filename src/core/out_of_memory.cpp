/*
 * Keeps the installed notice and exit-code functions in atomics, so any thread can install them or
 * read them. Every allocation failure is routed to outOfMemory, which never returns. The failing
 * flag lets only the first failure show a notice. allocateOrDie and reallocateOrDie ask for at
 * least one byte, so a zero-byte request cannot return a null that would be taken for a failure.
 */
#include "core/out_of_memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<OutOfMemoryNotice> noticeFunction{nullptr};
std::atomic<ExitCodeFunction> exitCodeFunction{nullptr};
std::atomic<bool> failing{false};

[[noreturn]] void endProcess(int code)
{
#ifdef _WIN32
    ExitProcess(static_cast<UINT>(code));
#else
    // std::_Exit ends the process without running atexit handlers or static destructors.
    std::_Exit(code);
#endif
}

}  // namespace

void setOutOfMemoryHandling(OutOfMemoryNotice notice, ExitCodeFunction exitCode)
{
    noticeFunction = notice;
    exitCodeFunction = exitCode;
}

void outOfMemory()
{
    ExitCodeFunction exitCode = exitCodeFunction.load();
    const int code = exitCode ? exitCode() : 1;
    // A second failure (another thread, or the notice itself allocating)
    // ends the process without a second notice.
    if (!failing.exchange(true)) {
        OutOfMemoryNotice notice = noticeFunction.load();
        if (notice)
            notice();
        else
            std::fputs("out of memory\n", stderr);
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
    // The division is checked before multiplying so the product cannot wrap; e.g. with a 64-bit
    // size_t, count 2^62 and unit 8 would wrap to 0, and instead the process ends.
    if (unitSize != 0 && count > static_cast<size_t>(-1) / unitSize) outOfMemory();
    return count * unitSize;
}
