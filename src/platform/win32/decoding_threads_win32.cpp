/*
 * Windows versions of the worker primitives: a processor count, a counting semaphore whose handle
 * lives in the object's raw storage, and a joinable thread started through the C runtime. start
 * hands over the entry and argument in a heap record that the new thread copies and frees. join
 * waits, closes the handle and clears the state, so the object can be started again.
 */
#include "platform/decoding_threads.h"

#include <windows.h>

#include <process.h>

#include <new>

namespace {

struct ThreadStart {
    HvlJoinableThread::Entry entry;
    void* argument;
};

unsigned __stdcall threadEntry(void* start)
{
    // The record is copied before it is deleted, so it is freed before the entry runs, however
    // long the entry takes.
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.entry(copy.argument);
    return 0;
}

HANDLE& semaphoreIn(unsigned char* storage)
{
    return *reinterpret_cast<HANDLE*>(storage);
}
HANDLE semaphoreIn(const unsigned char* storage)
{
    return *reinterpret_cast<const HANDLE*>(storage);
}

}  // namespace

uint32_t logicalProcessorCount()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

HvlSemaphore::HvlSemaphore()
{
    // The count starts at zero, with the largest LONG as its limit. A failed creation leaves the
    // handle null, and every member then does nothing.
    semaphoreIn(storage) = CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr);
}

HvlSemaphore::~HvlSemaphore()
{
    if (ready()) CloseHandle(semaphoreIn(storage));
}

bool HvlSemaphore::ready() const
{
    return semaphoreIn(storage) != nullptr;
}

void HvlSemaphore::post(uint32_t count)
{
    if (ready() && count > 0) ReleaseSemaphore(semaphoreIn(storage), static_cast<LONG>(count), nullptr);
}

void HvlSemaphore::wait()
{
    if (ready()) WaitForSingleObject(semaphoreIn(storage), INFINITE);
}

bool HvlJoinableThread::start(Entry entry, void* argument)
{
    if (started) return false;
    ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
    if (!start) return false;
    // The runtime's own start, so the C library sets up the thread's data.
    uintptr_t created = _beginthreadex(nullptr, 0, threadEntry, start, 0, nullptr);
    if (created == 0) {
        delete start;
        return false;
    }
    handle = created;
    started = true;
    return true;
}

void HvlJoinableThread::join()
{
    if (!started) return;
    HANDLE thread = reinterpret_cast<HANDLE>(handle);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    handle = 0;
    started = false;
}
