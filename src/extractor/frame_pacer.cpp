#include "extractor/frame_pacer.h"

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>

#include "platform/win32/system_library.h"
#else
#include <time.h>
#endif

namespace {

constexpr uint32_t kMaxRate = 1000;

#ifdef _WIN32
// The multimedia timer's library is not one of the system's known DLLs, so
// it is loaded at run time from the system folder rather than imported,
// which would let a file of its name beside the program be loaded instead.
// Without it the tick count serves, at the timer's coarser resolution.
class SystemPacerClock : public HvlPacerClock {
public:
    SystemPacerClock()
    {
        HMODULE winmm = loadSystemLibrary("winmm.dll");
        timeGetTimeEntry = libraryFunction<decltype(&::timeGetTime)>(winmm, "timeGetTime");
        timeBeginPeriodEntry = libraryFunction<decltype(&::timeBeginPeriod)>(winmm, "timeBeginPeriod");
        timeEndPeriodEntry = libraryFunction<decltype(&::timeEndPeriod)>(winmm, "timeEndPeriod");
        if (!timeBeginPeriodEntry || !timeEndPeriodEntry) timeBeginPeriodEntry = timeEndPeriodEntry = nullptr;
    }
    uint32_t now() override { return timeGetTimeEntry ? timeGetTimeEntry() : GetTickCount(); }
    void sleep(uint32_t milliseconds) override { Sleep(milliseconds); }
    void beginFineTiming() override
    {
        if (timeBeginPeriodEntry) timeBeginPeriodEntry(1);
    }
    void endFineTiming() override
    {
        if (timeEndPeriodEntry) timeEndPeriodEntry(1);
    }

private:
    decltype(&::timeGetTime) timeGetTimeEntry = nullptr;
    decltype(&::timeBeginPeriod) timeBeginPeriodEntry = nullptr;
    decltype(&::timeEndPeriod) timeEndPeriodEntry = nullptr;
};
#else
class SystemPacerClock : public HvlPacerClock {
public:
    uint32_t now() override
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
    }
    void sleep(uint32_t milliseconds) override
    {
        timespec t;
        t.tv_sec = static_cast<time_t>(milliseconds / 1000);
        t.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
        nanosleep(&t, nullptr);
    }
    void beginFineTiming() override {}
    void endFineTiming() override {}
};
#endif

}  // namespace

HvlPacerClock& systemPacerClock()
{
    static SystemPacerClock clock;
    return clock;
}

HvlFramePacer::HvlFramePacer(HvlPacerClock& pacerClock, uint32_t rate)
    : clock(pacerClock), framesPerSecond(rate > kMaxRate ? kMaxRate : rate)
{
    reset();
}

void HvlFramePacer::reset()
{
    lastTime = clock.now();
    currentFrame = 0;
    overshoot = 0;
}

uint32_t HvlFramePacer::frameDuration(uint32_t index) const
{
    if (framesPerSecond == 0) return 0;
    return (index * 1000 + 1000) / framesPerSecond - (index * 1000) / framesPerSecond;
}

void HvlFramePacer::nextFrame()
{
    if (++currentFrame >= framesPerSecond) currentFrame = 0;
}

bool HvlFramePacer::tick()
{
    if (framesPerSecond == 0) return false;
    // The lag is below this frame's duration, so the target is at least 1 ms.
    uint32_t target = frameDuration(currentFrame) - overshoot;
    nextFrame();

    clock.beginFineTiming();
    uint32_t now = clock.now();
    while (now - lastTime < target) {
        clock.sleep(target - (now - lastTime));
        now = clock.now();
    }
    clock.endFineTiming();

    overshoot = now - lastTime - target;
    advanced = 1;
    // A whole second of lag is `rate` frames from any frame on; skipping it
    // keeps a clock jump from costing millions of passes below.
    uint32_t seconds = overshoot / 1000;
    overshoot -= seconds * 1000;
    advanced += seconds * framesPerSecond;
    // Every duration is at least 1 ms (rate <= 1000), so this ends.
    while (overshoot >= frameDuration(currentFrame)) {
        overshoot -= frameDuration(currentFrame);
        ++advanced;
        nextFrame();
    }
    lastTime = now;
    return true;
}
