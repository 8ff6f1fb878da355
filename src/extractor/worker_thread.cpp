#include "extractor/worker_thread.h"

#include <windows.h>

#include <process.h>

#include "core/lock.h"

namespace {

unsigned __stdcall threadEntry(void* object)
{
    // Counting this thread's locks lets terminate pick a safe moment.
    HvlLock::trackCurrentThread();
    static_cast<HvlThread*>(object)->threadMain();
    HvlLock::untrackThread(HvlLock::currentThreadId());
    return 0;  // _beginthreadex ends the thread with this exit code
}

HANDLE handleOf(uintptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Suspends the thread at a point where it is not inside one of our locks:
// asked to wait at its next lock boundary, it gets there as soon as it
// leaves the lock it holds. False when it cannot be suspended (it may have
// ended already).
bool suspendOutsideLocks(HANDLE thread, uint32_t threadId)
{
    HvlLock::holdAtLockBoundary(threadId);
    for (;;) {
        if (SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
        // Suspension is asynchronous; reading the context waits for it.
        CONTEXT context;
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(thread, &context);
        if (!HvlLock::heldByTrackedThread(threadId)) return true;
        ResumeThread(thread);
        Sleep(1);
    }
}

}  // namespace

HvlThread::HvlThread()
{
    reset();
}

HvlThread::~HvlThread()
{
    stop();
}

void HvlThread::pollPause()
{
    Sleep(1);
}

void HvlThread::waitFor(const std::atomic<uint32_t>& flag, uint32_t value)
{
    while (flag.load() != value)
        pollPause();
}

void HvlThread::threadMain()
{
    running.store(1);
    while (keepRunning.load() != 0) {
        if (paused.load() == 0) {
            if (Routine call = routine.load()) call(userData.load());
            busy.store(1);
        } else {
            busy.store(0);
        }
        pollPause();
    }
    running.store(0);
}

void HvlThread::reset()
{
    threadHandle = kNoThread;
    running.store(0);
    keepRunning.store(1);
    paused.store(1);
    busy.store(0);
    userData.store(0);
    routine.store(nullptr);
}

void HvlThread::stop()
{
    pause();
    keepRunning.store(0);
    waitFor(running, 0);
    if (threadHandle != kNoThread) CloseHandle(handleOf(threadHandle));
    reset();
}

bool HvlThread::startWithRoutine(Routine newRoutine)
{
    if (!start()) return false;
    setRoutine(newRoutine);
    return true;
}

bool HvlThread::start()
{
    if (threadHandle != kNoThread) return false;
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, threadEntry, this, 0, &id);
    if (handle == 0) return false;
    threadHandle = handle;
    threadId = id;
    while (running.load() == 0)
        pollPause();
    return true;
}

void HvlThread::setRoutine(Routine newRoutine)
{
    pause();
    routine.store(newRoutine);
}

bool HvlThread::resume()
{
    if (routine.load() == nullptr) return false;
    pause();
    paused.store(0);
    if (running.load() != 0) waitFor(busy, 1);
    return true;
}

bool HvlThread::pause()
{
    paused.store(1);
    if (running.load() != 0) waitFor(busy, 0);
    return true;
}

bool HvlThread::terminate()
{
    // The "no thread" value is also the process's own pseudo-handle: never
    // hand it to the system.
    if (threadHandle == kNoThread) return false;
    HANDLE thread = handleOf(threadHandle);
    bool suspended = suspendOutsideLocks(thread, threadId);
    if (!TerminateThread(thread, 0)) {
        HvlLock::cancelHold(threadId);
        if (suspended) ResumeThread(thread);
        return false;
    }
    // Make sure the thread is gone before the object forgets it.
    WaitForSingleObject(thread, INFINITE);
    HvlLock::untrackThread(threadId);
    CloseHandle(thread);
    reset();
    return true;
}

void HvlThread::setUserData(uintptr_t value)
{
    userData.store(value);
}

int HvlThread::getPriority()
{
    if (threadHandle == kNoThread) return THREAD_PRIORITY_ERROR_RETURN;
    return GetThreadPriority(handleOf(threadHandle));
}

bool HvlThread::setPriority(int priority)
{
    return threadHandle != kNoThread && SetThreadPriority(handleOf(threadHandle), priority) != 0;
}

HvlOneShotThread::HvlOneShotThread()
{
    reset();
}

// Stopped here, while the object is still a one-shot thread: the loop
// running on the thread is this class's.
HvlOneShotThread::~HvlOneShotThread()
{
    stop();
}

void HvlOneShotThread::threadMain()
{
    running.store(1);
    while (keepRunning.load() != 0) {
        if (paused.load() == 0) {
            busy.store(1);
            started.store(1);
            if (Routine call = routine.load()) call(userData.load());
            paused.store(1);  // one run per resume
        } else {
            busy.store(0);
        }
        pollPause();
    }
    running.store(0);
}

void HvlOneShotThread::reset()
{
    HvlThread::reset();
    started.store(0);
}

bool HvlOneShotThread::resume()
{
    if (routine.load() == nullptr) return false;
    pause();
    paused.store(0);
    started.store(0);
    if (running.load() != 0) {
        waitFor(started, 1);
        started.store(0);
    }
    return true;
}
