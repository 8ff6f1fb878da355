// The few thread primitives the block pipeline needs: a joinable thread, a
// counting semaphore and the processor count. Win32 threads and semaphores
// on Windows (no C++ threading runtime in the stub), pthreads elsewhere.
#pragma once

#include <cstdint>

uint32_t logicalProcessorCount();

class HvlSemaphore {
public:
    HvlSemaphore();
    ~HvlSemaphore();
    HvlSemaphore(const HvlSemaphore&) = delete;
    HvlSemaphore& operator=(const HvlSemaphore&) = delete;

    // False when the system object could not be made; then nothing waits.
    bool ready() const;
    void post(uint32_t count = 1);
    // Waits until the count is above 0 and takes one.
    void wait();

private:
    // Room for the system objects, so this header needs no system headers.
    alignas(16) unsigned char storage[128];
};

class HvlJoinableThread {
public:
    using Entry = void (*)(void* argument);

    HvlJoinableThread() = default;
    ~HvlJoinableThread() { join(); }
    HvlJoinableThread(const HvlJoinableThread&) = delete;
    HvlJoinableThread& operator=(const HvlJoinableThread&) = delete;

    // False when the thread cannot be created (or one runs already).
    bool start(Entry entry, void* argument);
    // Waits for the thread to end; nothing when none was started.
    void join();

private:
    uintptr_t handle = 0;
    bool started = false;
};
