// Thread objects that coordinate with their owner through flag words polled
// with one-millisecond sleeps (no events or handle waits).
//
// HvlThread calls its routine about once per millisecond while not paused.
// HvlOneShotThread calls it once per resume and then pauses itself.
//
// Life cycle: start (thread exists, paused) -> resume -> pause -> ... ->
// stop (cooperative) or terminate (immediate) -> startable again.
// The control operations are for the owner: a routine that paused, resumed
// or stopped its own thread object would wait for itself.
#pragma once

#include <atomic>
#include <cstdint>

class HvlThread {
public:
    using Routine = void (*)(uintptr_t userData);
    static constexpr uintptr_t kNoThread = ~static_cast<uintptr_t>(0);

    HvlThread();
    virtual ~HvlThread();
    HvlThread(const HvlThread&) = delete;
    HvlThread& operator=(const HvlThread&) = delete;

    // The loop run on the thread itself.
    virtual void threadMain();
    // No thread, flags to their initial values (paused, keep running).
    virtual void reset();
    // Ends the loop cooperatively and waits for it; then reset.
    virtual void stop();
    virtual bool startWithRoutine(Routine routine);
    // Creates the thread and waits until its loop runs (paused). False when a
    // thread exists already or cannot be created.
    virtual bool start();
    // Pauses first, so the routine never changes while it may be called.
    virtual void setRoutine(Routine routine);
    // Lets the routine run and waits until it has been called once. False
    // without a routine.
    virtual bool resume();
    // Stops calling the routine and waits until the thread has noticed.
    virtual bool pause();
    // Kills the thread at once, but never while it takes or holds one of
    // the program's HvlLocks: it is first let out of the lock it is in. So
    // the caller must not itself hold a lock the thread may be waiting for.
    // What the routine holds otherwise (heap, GDI objects) is not released.
    // False when the system refuses.
    virtual bool terminate();
    virtual void setUserData(uintptr_t value);
    virtual int getPriority();
    virtual bool setPriority(int priority);

    // Observers for the owner.
    bool hasThread() const { return threadHandle != kNoThread; }
    uint32_t systemThreadId() const { return threadId; }
    bool isRunning() const { return running.load() != 0; }
    bool isPaused() const { return paused.load() != 0; }

protected:
    // Sleeps one millisecond (the polling grain everywhere).
    static void pollPause();
    // Waits until `flag` equals `value`.
    static void waitFor(const std::atomic<uint32_t>& flag, uint32_t value);

    uintptr_t threadHandle = kNoThread;
    uint32_t threadId = 0;
    std::atomic<uint32_t> running{0};
    std::atomic<uint32_t> keepRunning{1};
    std::atomic<uint32_t> paused{1};
    std::atomic<uint32_t> busy{0};
    std::atomic<uintptr_t> userData{0};
    std::atomic<Routine> routine{nullptr};
};

class HvlOneShotThread : public HvlThread {
public:
    HvlOneShotThread();
    ~HvlOneShotThread() override;

    void threadMain() override;
    void reset() override;
    // Lets the routine run once and returns as soon as it has begun; a run
    // still in progress is waited for first.
    bool resume() override;

private:
    std::atomic<uint32_t> started{0};
};
