// Spaces animation frames at a fixed rate. The durations of one second's
// frames add up to exactly 1000 ms; a caller that falls behind gets one tick
// covering several frames (framesAdvanced > 1) instead of a burst of ticks.
#pragma once

#include <cstdint>

// The millisecond clock and the waiting the pacer needs; the system one by
// default, a scripted one in tests.
class HvlPacerClock {
public:
    virtual ~HvlPacerClock() = default;
    // Milliseconds, wrapping at 2^32.
    virtual uint32_t now() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
    // Fine timer resolution for the duration of one wait.
    virtual void beginFineTiming() = 0;
    virtual void endFineTiming() = 0;
};

// timeGetTime / Sleep / timeBeginPeriod(1) / timeEndPeriod(1) on Windows,
// from the system folder's winmm at run time (GetTickCount without it).
HvlPacerClock& systemPacerClock();

class HvlFramePacer {
public:
    // Rates above 1000 are taken as 1000, so that no frame lasts 0 ms.
    explicit HvlFramePacer(HvlPacerClock& clock = systemPacerClock(), uint32_t framesPerSecond = 60);

    void reset();
    // Length of frame i in ms: 16 or 17 at 60 per second; 0 when rate is 0.
    uint32_t frameDuration(uint32_t index) const;
    // Waits for the end of the current frame; false only when rate is 0.
    bool tick();

    uint32_t rate() const { return framesPerSecond; }
    uint32_t frameIndex() const { return currentFrame; }
    uint32_t lag() const { return overshoot; }
    uint32_t framesAdvanced() const { return advanced; }

private:
    void nextFrame();

    HvlPacerClock& clock;
    uint32_t lastTime = 0;
    uint32_t framesPerSecond;
    uint32_t currentFrame = 0;
    uint32_t overshoot = 0;
    uint32_t advanced = 0;
};
