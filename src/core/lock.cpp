/*
 * Wraps a system lock held in inline storage and adds optional per-thread tracking so a thread can
 * be stopped safely from outside. A thread registers itself in a fixed table of eight atomic
 * slots. From then on lock() and unlock() count its nesting and honour a hold request at the
 * outermost lock boundary. A killer calls holdAtLockBoundary, checks heldByTrackedThread while the
 * thread is suspended, and finally calls untrackThread. Tracking needs a nonzero thread id, which
 * only the Windows build supplies.
 */
#include "core/lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

#include <atomic>
#include <new>

namespace {

#ifdef _WIN32
using SystemLock = CRITICAL_SECTION;
void initialise(SystemLock* l)
{
    InitializeCriticalSection(l);
}
void destroy(SystemLock* l)
{
    DeleteCriticalSection(l);
}
void enter(SystemLock* l)
{
    EnterCriticalSection(l);
}
void leave(SystemLock* l)
{
    LeaveCriticalSection(l);
}
#else
using SystemLock = pthread_mutex_t;
void initialise(SystemLock* l)
{
    // Recursive, as a critical section is.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread may take the same lock again while it already holds it.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(l, &attributes);
    pthread_mutexattr_destroy(&attributes);
}
void destroy(SystemLock* l)
{
    pthread_mutex_destroy(l);
}
void enter(SystemLock* l)
{
    pthread_mutex_lock(l);
}
void leave(SystemLock* l)
{
    pthread_mutex_unlock(l);
}
#endif

// The system object is built inside HvlLock's 64-byte buffer, which is aligned to 16 bytes.
static_assert(sizeof(SystemLock) <= 64, "HvlLock storage too small");

SystemLock* systemLockIn(unsigned char* storage)
{
    return reinterpret_cast<SystemLock*>(storage);
}

// Tracked threads and their lock nesting. The program has two worker
// threads; a thread beyond the slots is simply not tracked.
struct TrackedThread {
    std::atomic<uint32_t> id;
    std::atomic<uint32_t> locks;
    std::atomic<uint32_t> holdRequested;
};
constexpr int kTrackedThreads = 8;
TrackedThread trackedThreads[kTrackedThreads];

TrackedThread* trackedSlot(uint32_t threadId)
{
    // Id 0 marks a free slot, so it can never name a tracked thread.
    if (threadId == 0) return nullptr;
    for (auto& slot : trackedThreads)
        if (slot.id.load() == threadId) return &slot;
    return nullptr;
}

// Waits while the thread's killer wants it still; holds no lock meanwhile.
void waitWhileHoldRequested(TrackedThread& self)
{
    while (self.holdRequested.load() != 0) {
#ifdef _WIN32
        Sleep(1);
#else
        sched_yield();
#endif
    }
}

}  // namespace

uint32_t HvlLock::currentThreadId()
{
#ifdef _WIN32
    return GetCurrentThreadId();
#else
    // Only Windows threads are ever killed from outside; 0 tracks nothing.
    return 0;
#endif
}

HvlLock::HvlLock()
{
    // The system object is constructed in place in `storage`, and every later call reaches it
    // through systemLockIn.
    initialise(new (storage) SystemLock);
}

HvlLock::~HvlLock()
{
    destroy(systemLockIn(storage));
}

void HvlLock::lock()
{
    // Counted before entering: a thread stopped anywhere in here counts.
    TrackedThread* self = trackedSlot(currentThreadId());
    if (self) {
        // Only the outermost lock waits, since a nested one is taken while a lock is already held.
        // The count drops back to 0 during the wait, so heldByTrackedThread reports the thread as
        // outside every lock.
        if (self->locks.fetch_add(1) == 0 && self->holdRequested.load() != 0) {
            self->locks.fetch_sub(1);
            waitWhileHoldRequested(*self);
            self->locks.fetch_add(1);
        }
    }
    enter(systemLockIn(storage));
}

void HvlLock::unlock()
{
    leave(systemLockIn(storage));
    TrackedThread* self = trackedSlot(currentThreadId());
    // Leaving the last lock brings the count from 1 to 0, and that is the other boundary where a
    // held thread stops.
    if (self && self->locks.fetch_sub(1) == 1) waitWhileHoldRequested(*self);
}

void HvlLock::trackCurrentThread()
{
    uint32_t id = currentThreadId();
    if (id == 0 || trackedSlot(id)) return;
    for (auto& slot : trackedThreads) {
        uint32_t free = 0;
        // The compare-exchange claims the first slot whose id is 0. When all eight are taken, the
        // thread stays untracked.
        if (slot.id.compare_exchange_strong(free, id)) {
            slot.locks.store(0);
            slot.holdRequested.store(0);
            return;
        }
    }
}

void HvlLock::untrackThread(uint32_t threadId)
{
    if (TrackedThread* slot = trackedSlot(threadId)) {
        slot->locks.store(0);
        slot->holdRequested.store(0);
        // The id is cleared last, so another thread cannot claim the slot before its counters are
        // reset.
        slot->id.store(0);
    }
}

void HvlLock::holdAtLockBoundary(uint32_t threadId)
{
    if (TrackedThread* slot = trackedSlot(threadId)) slot->holdRequested.store(1);
}

void HvlLock::cancelHold(uint32_t threadId)
{
    if (TrackedThread* slot = trackedSlot(threadId)) slot->holdRequested.store(0);
}

bool HvlLock::heldByTrackedThread(uint32_t threadId)
{
    TrackedThread* slot = trackedSlot(threadId);
    return slot && slot->locks.load() != 0;
}
