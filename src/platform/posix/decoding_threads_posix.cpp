/*
 * Implements the POSIX semaphore and joinable thread. The semaphore's mutex, condition variable
 * and count are built in place in the object's own storage and reached through stateIn, so the
 * constructor must run before any post or wait. A started thread receives a heap-allocated copy of
 * its entry and argument, which the new thread takes over and frees.
 */
#include "platform/decoding_threads.h"

#include <pthread.h>
#include <unistd.h>

#include <new>

namespace {

struct SemaphoreState {
    pthread_mutex_t mutex;
    pthread_cond_t wake;
    uint32_t count;
};

static_assert(sizeof(SemaphoreState) <= 128, "HvlSemaphore storage too small");

SemaphoreState& stateIn(unsigned char* storage)
{
    return *reinterpret_cast<SemaphoreState*>(storage);
}

struct ThreadStart {
    HvlJoinableThread::Entry entry;
    void* argument;
};

void* threadEntry(void* start)
{
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.entry(copy.argument);
    return nullptr;
}

}  // namespace

uint32_t logicalProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, so at least one processor is reported.
    return count > 0 ? static_cast<uint32_t>(count) : 1;
}

HvlSemaphore::HvlSemaphore()
{
    SemaphoreState* state = new (storage) SemaphoreState;
    pthread_mutex_init(&state->mutex, nullptr);
    pthread_cond_init(&state->wake, nullptr);
    state->count = 0;
}

HvlSemaphore::~HvlSemaphore()
{
    SemaphoreState& state = stateIn(storage);
    pthread_cond_destroy(&state.wake);
    pthread_mutex_destroy(&state.mutex);
}

bool HvlSemaphore::ready() const
{
    return true;
}

void HvlSemaphore::post(uint32_t count)
{
    SemaphoreState& state = stateIn(storage);
    pthread_mutex_lock(&state.mutex);
    state.count += count;
    pthread_mutex_unlock(&state.mutex);
    // Broadcast wakes every waiter, and each one rechecks the count under the mutex, so only as
    // many proceed as were posted.
    pthread_cond_broadcast(&state.wake);
}

void HvlSemaphore::wait()
{
    SemaphoreState& state = stateIn(storage);
    pthread_mutex_lock(&state.mutex);
    // The loop also absorbs spurious wakeups.
    while (state.count == 0)
        pthread_cond_wait(&state.wake, &state.mutex);
    --state.count;
    pthread_mutex_unlock(&state.mutex);
}

bool HvlJoinableThread::start(Entry entry, void* argument)
{
    if (started) return false;
    ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
    if (!start) return false;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, threadEntry, start) != 0) {
        // The new thread never ran, so the start block is still this call's to free.
        delete start;
        return false;
    }
    handle = static_cast<uintptr_t>(thread);
    started = true;
    return true;
}

void HvlJoinableThread::join()
{
    if (!started) return;
    pthread_join(static_cast<pthread_t>(handle), nullptr);
    // Clearing started lets start be called again on the same object.
    handle = 0;
    started = false;
}
