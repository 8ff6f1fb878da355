// The frame pacer's arithmetic against a scripted clock.
#include <gtest/gtest.h>

#include <vector>

#include "extractor/frame_pacer.h"

namespace {

// A clock that moves only when slept on or told to; records the sleeps.
class ScriptedClock : public HvlPacerClock {
public:
    // Time moves only through sleep or direct assignment by a test, so the pacer sees exact times.
    uint32_t now() override { return time; }
    void sleep(uint32_t ms) override
    {
        // Each wait is recorded and advances the time by exactly that amount, so a tick's wait
        // shows up in sleeps.
        sleeps.push_back(ms);
        time += ms;
    }
    void beginFineTiming() override
    {
        // fineDepth counts begin/end pairs still open, and fineBegins counts every begin. Together
        // they let a test check both balance and how many ticks used fine timing.
        ++fineDepth;
        ++fineBegins;
    }
    void endFineTiming() override { --fineDepth; }

    uint32_t time = 5000;
    std::vector<uint32_t> sleeps;
    int fineDepth = 0;
    int fineBegins = 0;
};

TEST(FramePacer, FrameDurationsAddUpToOneSecond)
{
    ScriptedClock clock;
    HvlFramePacer pacer(clock);
    EXPECT_EQ(pacer.rate(), 60u);
    // 1000 / 60 is about 16.67, so each frame lasts 16 or 17 ms. The first three are 16, 17 and
    // 17, and all 60 add up to exactly 1000.
    EXPECT_EQ(pacer.frameDuration(0), 16u);
    EXPECT_EQ(pacer.frameDuration(1), 17u);
    EXPECT_EQ(pacer.frameDuration(2), 17u);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 60; ++i) {
        EXPECT_TRUE(pacer.frameDuration(i) == 16 || pacer.frameDuration(i) == 17) << i;
        sum += pacer.frameDuration(i);
    }
    EXPECT_EQ(sum, 1000u);
}

TEST(FramePacer, LateTickCoversTheFramesItOverran)
{
    ScriptedClock clock;
    HvlFramePacer pacer(clock);
    clock.time += 40;  // the caller is 40 ms late for frame 0 (16 ms)
    ASSERT_TRUE(pacer.tick());
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(pacer.lag(), 7u);  // 24 over, minus frame 1's 17 ms
    EXPECT_EQ(pacer.framesAdvanced(), 2u);
    EXPECT_EQ(pacer.frameIndex(), 2u);

    // The next tick waits 17 - 7 = 10 ms.
    ASSERT_TRUE(pacer.tick());
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{10});
    EXPECT_EQ(pacer.lag(), 0u);
    EXPECT_EQ(pacer.framesAdvanced(), 1u);
    EXPECT_EQ(pacer.frameIndex(), 3u);
    // Both ticks opened and closed fine timing once, including the first, which did not sleep.
    EXPECT_EQ(clock.fineBegins, 2);
    EXPECT_EQ(clock.fineDepth, 0);
}

TEST(FramePacer, OnTimeTicksKeepTheOneSecondSchedule)
{
    ScriptedClock clock;
    HvlFramePacer pacer(clock);
    uint32_t start = clock.time;
    // 120 on-time ticks are two full cycles of 60 frames. Time advances by exactly 2000 ms with no
    // drift, and the index wraps back to 0.
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(pacer.tick());
        EXPECT_EQ(pacer.framesAdvanced(), 1u);
    }
    EXPECT_EQ(clock.time - start, 2000u);
    EXPECT_EQ(pacer.frameIndex(), 0u);
}

TEST(FramePacer, WaitsAcrossTheClockWrap)
{
    ScriptedClock clock;
    // 0xFFFFFFF8 is 8 ms before the 32-bit clock wraps. A 16 ms sleep wraps it to 8, and the wait
    // is still computed as 16.
    clock.time = 0xFFFFFFF8u;
    HvlFramePacer pacer(clock);
    ASSERT_TRUE(pacer.tick());
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{16});
    EXPECT_EQ(clock.time, 8u);
    EXPECT_EQ(pacer.framesAdvanced(), 1u);
}

TEST(FramePacer, AHugeDelayIsOneTickOfManyFrames)
{
    ScriptedClock clock;
    HvlFramePacer pacer(clock);
    clock.time += 16 + 10 * 1000 + 17 + 5;  // frame 0, ten seconds, frame 1, 5 ms
    ASSERT_TRUE(pacer.tick());
    // Frame 0, then ten seconds of 60 frames each, then frame index 1, make 602 frames. 602 mod 60
    // leaves index 2, and 5 ms remain as lag.
    EXPECT_EQ(pacer.framesAdvanced(), 1u + 600u + 1u);
    EXPECT_EQ(pacer.frameIndex(), 2u);
    EXPECT_EQ(pacer.lag(), 5u);
}

TEST(FramePacer, RateZeroNeverTicksAndRatesAboveOneThousandAreCapped)
{
    ScriptedClock clock;
    // At rate 0, frames have no length and tick reports failure.
    HvlFramePacer stopped(clock, 0);
    EXPECT_FALSE(stopped.tick());
    EXPECT_EQ(stopped.frameDuration(3), 0u);

    // 5000 is clamped to 1000, so each frame lasts 1 ms.
    HvlFramePacer fast(clock, 5000);
    EXPECT_EQ(fast.rate(), 1000u);
    clock.time += 50;
    ASSERT_TRUE(fast.tick());  // ends: every frame lasts 1 ms
    EXPECT_EQ(fast.framesAdvanced(), 50u);
}

TEST(FramePacer, ResetRestartsAtFrameZeroFromNow)
{
    ScriptedClock clock;
    HvlFramePacer pacer(clock);
    clock.time += 40;
    // The tick leaves lag and an advanced index, and the clock then runs a further second. Reset
    // drops both and measures frame 0 from now, so the next tick waits its full 16 ms.
    pacer.tick();
    clock.time += 1000;
    pacer.reset();
    EXPECT_EQ(pacer.frameIndex(), 0u);
    EXPECT_EQ(pacer.lag(), 0u);
    clock.sleeps.clear();
    pacer.tick();
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{16});
}

}  // namespace
