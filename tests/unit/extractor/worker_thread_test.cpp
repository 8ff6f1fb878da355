// The thread objects' hand-off protocol with real threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/lock.h"
#include "extractor/worker_thread.h"

namespace {

void waitUntil(const std::atomic<int>& value, int wanted)
{
    // The wait gives up after about 10,000 one-millisecond sleeps without failing. Callers check
    // the value themselves afterwards.
    for (int i = 0; i < 10000 && value.load() < wanted; ++i)
        Sleep(1);
}

std::atomic<int> calls{0};
void countCall(uintptr_t step)
{
    // Each call adds the user data, so the total shows both how many calls ran and which value
    // they saw.
    calls += static_cast<int>(step);
}

TEST(HvlThread, StopOnANeverStartedObjectReturnsAtOnce)
{
    HvlThread t;
    t.stop();
    EXPECT_FALSE(t.hasThread());
    // A never-started object reports itself as paused, though it has no thread.
    EXPECT_TRUE(t.isPaused());
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.terminate());
    EXPECT_FALSE(t.setPriority(THREAD_PRIORITY_NORMAL));
}

TEST(HvlThread, ResumeWithoutRoutineFails)
{
    HvlThread t;
    ASSERT_TRUE(t.start());
    // The thread exists, but with no routine to run, resume is refused.
    EXPECT_FALSE(t.resume());
    t.stop();
}

TEST(HvlThread, StartTwiceKeepsTheFirstThread)
{
    HvlThread t;
    ASSERT_TRUE(t.start());
    // The id is kept to show that the refused second start left the first thread in place.
    uint32_t id = t.systemThreadId();
    EXPECT_TRUE(t.isRunning());
    EXPECT_FALSE(t.start());
    EXPECT_EQ(t.systemThreadId(), id);
    EXPECT_TRUE(t.isRunning());
    t.stop();
    EXPECT_FALSE(t.hasThread());
    EXPECT_FALSE(t.isRunning());
    // Startable again after stop.
    ASSERT_TRUE(t.start());
    t.stop();
}

TEST(HvlThread, RunsTheRoutineUntilPaused)
{
    calls = 0;
    HvlThread t;
    ASSERT_TRUE(t.startWithRoutine(countCall));
    t.setUserData(1);
    EXPECT_EQ(calls.load(), 0);  // started paused
    ASSERT_TRUE(t.resume());
    // No sleep is needed before this check, because resume returns only after the routine's first
    // call.
    EXPECT_GE(calls.load(), 1);  // resume waits for the first call
    waitUntil(calls, 5);
    EXPECT_TRUE(t.pause());
    int atPause = calls.load();
    Sleep(20);
    // After pause returns, 20 ms pass with no further call, so pause waits until the routine
    // stops.
    EXPECT_EQ(calls.load(), atPause);
    t.stop();
}

TEST(HvlThread, PriorityOfTheSystemThread)
{
    HvlThread t;
    ASSERT_TRUE(t.start());
    EXPECT_TRUE(t.setPriority(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(t.getPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    t.stop();
    // Once the thread is gone, the priority query reports the error value.
    EXPECT_EQ(t.getPriority(), THREAD_PRIORITY_ERROR_RETURN);
}

// A routine that blocks until released, counting its runs.
std::atomic<int> runsBegun{0};
std::atomic<int> runsEnded{0};
std::atomic<int> release{0};

void blockingRun(uintptr_t)
{
    ++runsBegun;
    while (release.load() == 0)
        Sleep(1);
    ++runsEnded;
}

TEST(HvlOneShotThread, ResumeReturnsOnceTheRoutineHasBegun)
{
    // The counters are globals shared with later tests, so they are reset before this one runs.
    runsBegun = runsEnded = release = 0;
    HvlOneShotThread t;
    ASSERT_TRUE(t.startWithRoutine(blockingRun));
    ASSERT_TRUE(t.resume());
    EXPECT_EQ(runsBegun.load(), 1);
    EXPECT_EQ(runsEnded.load(), 0);

    // A second resume waits (in its pause) until the first run is over.
    std::atomic<int> secondReturned{0};
    // The second resume runs on its own thread because it blocks until the first run ends.
    std::thread second([&] {
        t.resume();
        secondReturned = 1;
    });
    Sleep(30);
    EXPECT_EQ(secondReturned.load(), 0);
    EXPECT_EQ(runsBegun.load(), 1);
    release = 1;
    second.join();
    EXPECT_GE(runsEnded.load(), 1);
    // Both runs have begun by the time the second resume has returned.
    EXPECT_EQ(runsBegun.load(), 2);
    // The test waits for the second run to finish before pausing, so the count of ended runs is
    // settled.
    waitUntil(runsEnded, 2);
    EXPECT_TRUE(t.pause());
    EXPECT_EQ(runsBegun.load(), 2);  // one run per resume
    EXPECT_EQ(runsEnded.load(), 2);
    t.stop();
}

TEST(HvlOneShotThread, RunsOncePerResumeThenPausesItself)
{
    calls = 0;
    HvlOneShotThread t;
    ASSERT_TRUE(t.startWithRoutine(countCall));
    t.setUserData(10);
    ASSERT_TRUE(t.resume());
    t.pause();
    Sleep(10);
    // Exactly one call with user data 10 ran, though the thread was not paused between calls.
    EXPECT_EQ(calls.load(), 10);
    EXPECT_TRUE(t.isPaused());
    ASSERT_TRUE(t.resume());
    t.pause();
    // This check has no sleep, so pause itself must have waited for the second call.
    EXPECT_EQ(calls.load(), 20);
}

void spinForever(uintptr_t)
{
    for (;;)
        Sleep(1);
}

TEST(HvlThread, TerminateKillsARoutineInTheMiddle)
{
    HvlOneShotThread t;
    ASSERT_TRUE(t.startWithRoutine(spinForever));
    ASSERT_TRUE(t.resume());
    // The id is taken before terminate, since afterwards the object holds no thread.
    uint32_t id = t.systemThreadId();
    EXPECT_TRUE(t.terminate());
    EXPECT_FALSE(t.hasThread());
    EXPECT_TRUE(t.isPaused());
    // OpenThread can fail once the id is gone. When it does return a handle, a signalled handle
    // shows that the thread has ended.
    HANDLE gone = OpenThread(SYNCHRONIZE, FALSE, id);
    if (gone) {
        EXPECT_EQ(WaitForSingleObject(gone, 0), WAIT_OBJECT_0);
        CloseHandle(gone);
    }
    // Startable again.
    ASSERT_TRUE(t.startWithRoutine(countCall));
    t.stop();
}

HvlLock sharedLock;
std::atomic<int> lockPasses{0};

void holdTheLockOften(uintptr_t)
{
    for (;;) {
        HvlLockGuard guard(sharedLock);
        ++lockPasses;
        // Mostly inside the lock, so that a blind kill would catch it there.
        volatile unsigned spin = 0;
        for (int i = 0; i < 200000; ++i)
            spin = spin + 1;
    }
}

TEST(HvlThread, TerminateNeverLeavesOurLocksHeld)
{
    // A kill lands at a random point in the loop, so several rounds make it likely that some land
    // inside the lock.
    for (int round = 0; round < 20; ++round) {
        lockPasses = 0;
        HvlOneShotThread t;
        ASSERT_TRUE(t.startWithRoutine(holdTheLockOften));
        ASSERT_TRUE(t.resume());
        // Two passes guarantee that the routine is already inside its loop when it is killed.
        waitUntil(lockPasses, 2);
        ASSERT_TRUE(t.terminate());
        // Would hang here if the kill had left the lock owned.
        std::atomic<int> taken{0};
        std::thread taker([&] {
            HvlLockGuard guard(sharedLock);
            taken = 1;
        });
        waitUntil(taken, 1);
        if (taken.load() != 1) {
            // Joining would hang forever, and destroying a joinable std::thread calls
            // std::terminate, so the thread is detached before the test fails.
            taker.detach();  // stuck for good
            FAIL() << "lock left held in round " << round;
        }
        taker.join();
    }
}

}  // namespace
