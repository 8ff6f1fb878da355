// The progress pair is read whole while another thread keeps publishing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "extractor/progress_counters.h"

namespace {

TEST(ProgressCounters, StartsAtZeroAndKeepsTheLastPair)
{
    ProgressCounters counters;
    ProgressSnapshot s = counters.read();
    EXPECT_EQ(s.done, 0u);
    EXPECT_EQ(s.total, 0u);
    counters.publish(5, 0x100000000ull);
    s = counters.read();
    EXPECT_EQ(s.done, 5u);
    EXPECT_EQ(s.total, 0x100000000ull);
}

TEST(ProgressCounters, AReaderNeverSeesTornOrMixedValues)
{
    ProgressCounters counters;
    std::atomic<bool> stop{false};
    // Values around the 32-bit boundary change both halves at every step;
    // total is always done + 7 in a consistent pair.
    std::thread writer([&] {
        for (uint64_t i = 0; !stop.load(); ++i) {
            const uint64_t done = 0xFFFFFF00ull + (i % 512) * 0x100000001ull;
            counters.publish(done, done + 7);
        }
    });
    int bad = 0;
    for (int i = 0; i < 200000; ++i) {
        ProgressSnapshot s = counters.read();
        if (s.total != s.done + 7 && !(s.done == 0 && s.total == 0)) ++bad;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace
