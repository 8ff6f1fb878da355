// The unpack's progress as the extraction thread last reported it, read by
// the progress bar's drawing thread. One writer at a time, any number of
// readers, no lock: a sequence word around the four 32-bit halves lets a
// reader retry instead of seeing a torn 64-bit value or a position from one
// report paired with the total of another.
#pragma once

#include <atomic>
#include <cstdint>

struct ProgressSnapshot {
    uint64_t done = 0;
    uint64_t total = 0;
};

class ProgressCounters {
public:
    void publish(uint64_t done, uint64_t total)
    {
        const uint32_t s = sequence.load(std::memory_order_relaxed);
        sequence.store(s + 1, std::memory_order_relaxed);  // odd: a write is under way
        std::atomic_thread_fence(std::memory_order_release);
        doneLow.store(static_cast<uint32_t>(done), std::memory_order_relaxed);
        doneHigh.store(static_cast<uint32_t>(done >> 32), std::memory_order_relaxed);
        totalLow.store(static_cast<uint32_t>(total), std::memory_order_relaxed);
        totalHigh.store(static_cast<uint32_t>(total >> 32), std::memory_order_relaxed);
        sequence.store(s + 2, std::memory_order_release);
    }

    // A writer killed halfway (the unpack abandoned by closing the window)
    // leaves the sequence odd for good; after a bounded number of tries the
    // reader then gets zeros, so it never spins forever.
    ProgressSnapshot read() const
    {
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            const uint32_t before = sequence.load(std::memory_order_acquire);
            ProgressSnapshot snapshot;
            snapshot.done = doneLow.load(std::memory_order_relaxed) |
                            static_cast<uint64_t>(doneHigh.load(std::memory_order_relaxed)) << 32;
            snapshot.total = totalLow.load(std::memory_order_relaxed) |
                             static_cast<uint64_t>(totalHigh.load(std::memory_order_relaxed)) << 32;
            std::atomic_thread_fence(std::memory_order_acquire);
            if ((before & 1) == 0 && sequence.load(std::memory_order_relaxed) == before) return snapshot;
        }
        return ProgressSnapshot();
    }

private:
    static constexpr int kMaxAttempts = 100000;

    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> doneLow{0}, doneHigh{0};
    std::atomic<uint32_t> totalLow{0}, totalHigh{0};
};
