// A process-wide mutual-exclusion lock: a critical section on Windows, a
// pthread mutex elsewhere. Meant for static objects; never copied.
//
// Threads that may be killed (the worker thread objects) are tracked: their
// lock nesting is counted from just before a lock is entered to just after
// it is left, so a suspended tracked thread with a count of 0 holds none.
#pragma once

#include <cstdint>

class HvlLock {
public:
    HvlLock();
    ~HvlLock();
    HvlLock(const HvlLock&) = delete;
    HvlLock& operator=(const HvlLock&) = delete;

    void lock();
    void unlock();

    // Start or end counting the calling thread's locks. A thread killed from
    // outside is untracked by its killer with untrackThread(id).
    static void trackCurrentThread();
    static void untrackThread(uint32_t threadId);
    // True when the tracked thread is taking, holding or leaving a lock.
    // Meaningful while that thread is suspended.
    static bool heldByTrackedThread(uint32_t threadId);
    // Asks a tracked thread to wait at its next lock boundary: instead of
    // taking a lock, or right after leaving its last one. Lets a killer find
    // it outside every lock without racing it; cleared by cancelHold.
    static void holdAtLockBoundary(uint32_t threadId);
    static void cancelHold(uint32_t threadId);
    // The system's id of the calling thread (0 where threads are not tracked).
    static uint32_t currentThreadId();

private:
    // Room for the system object, so this header needs no system headers.
    alignas(16) unsigned char storage[64];
};

class HvlLockGuard {
public:
    explicit HvlLockGuard(HvlLock& l) : held(l) { held.lock(); }
    ~HvlLockGuard() { held.unlock(); }
    HvlLockGuard(const HvlLockGuard&) = delete;
    HvlLockGuard& operator=(const HvlLockGuard&) = delete;

private:
    HvlLock& held;
};
