#include "pack/block_stream_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/memory_stream.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

// Block sizes in stream order, as the writer cuts them.
std::vector<uint64_t> cuts(uint64_t total, uint32_t maxBlock)
{
    const BlockPlan plan = planBlocks(total, maxBlock);
    std::vector<uint64_t> sizes;
    for (uint64_t at = 0; at < total;) {
        const uint64_t size = std::min<uint64_t>(plan.limitAt(at), total - at);
        sizes.push_back(size);
        at += size;
    }
    return sizes;
}

struct PlanCase {
    uint64_t total;
    uint32_t maxBlock;
    std::vector<uint64_t> sizes;
    const char* why;
};

class BlockPlanCuts : public testing::TestWithParam<PlanCase> {};

TEST_P(BlockPlanCuts, FullBlocksThenASmallerTail)
{
    const PlanCase& c = GetParam();
    EXPECT_EQ(cuts(c.total, c.maxBlock), c.sizes) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockPlanCuts,
    testing::Values(PlanCase{0, 4 * kMiB, {}, "nothing to cut"},
                    PlanCase{3 * kMiB, 4 * kMiB, {3 * kMiB}, "one block stays whole"},
                    PlanCase{4 * kMiB, 4 * kMiB, {4 * kMiB}, "exactly one block"},
                    PlanCase{4 * kMiB + 1, 4 * kMiB, {2 * kMiB + 1, 2 * kMiB}, "just over, nothing before: two halves"},
                    PlanCase{8 * kMiB, 4 * kMiB, {4 * kMiB, 4 * kMiB}, "two full blocks are already even"},
                    PlanCase{12 * kMiB,
                             4 * kMiB,
                             {4 * kMiB, 4 * kMiB, 2 * kMiB, 1 * kMiB, 1 * kMiB},
                             "after full blocks, a half and two quarters"},
                    PlanCase{10, 4, {4, 4, 1, 1}, "two bytes left: two halves"},
                    PlanCase{13, 4, {4, 4, 3, 1, 1}, "five bytes left: the half rounds up"},
                    PlanCase{9, 4, {4, 4, 1}, "a rest of one byte cannot be split"},
                    PlanCase{
                        42011, 8192, {8192, 8192, 8192, 8192, 4622, 2311, 2310}, "the kvx pack default test tree"}));

TEST(BlockPlanCuts, HugeContentKeepsFullBlocks)
{
    const BlockPlan plan = planBlocks(uint64_t{5} << 32, 4 * kMiB);
    EXPECT_EQ(plan.limitAt(0), 4 * kMiB);
    EXPECT_EQ(plan.tailStart, uint64_t{5118} * 4 * kMiB);
    EXPECT_EQ(plan.limitAt(plan.tailStart), 4 * kMiB);
    EXPECT_EQ(plan.limitAt(plan.tailStart + 4 * kMiB), 2 * kMiB);
}

// The writer keeps the tail's quarters only when their images cost at most
// kQuarterAllowance more than the half they replace. A stand-in encoder
// gives each block a body of half its size plus `overheadPerBlock` bytes.
struct QuarterCase {
    uint32_t overheadPerBlock;
    unsigned threads;
    uint64_t blocks;
    const char* why;
};

class TailQuarters : public testing::TestWithParam<QuarterCase> {};

TEST_P(TailQuarters, KeptOnlyWhenCheap)
{
    const QuarterCase& c = GetParam();
    const uint32_t full = 64 * 1024;
    const uint64_t total = 3 * uint64_t{full};  // two full blocks, then a tail of one
    BlockWriterSettings settings;
    settings.plan = planBlocks(total, full);
    // Counts the encodes running at once: with one thread the encoder may
    // keep state between calls, so the writer must never overlap them.
    std::atomic<unsigned> running{0};
    std::atomic<unsigned> mostAtOnce{0};
    settings.encode = [&](const uint8_t*, size_t size) {
        const unsigned now = ++running;
        unsigned most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        return std::vector<uint8_t>(size / 2 + c.overheadPerBlock);
    };
    settings.threads = c.threads;
    HvlMemoryStream out;
    ASSERT_TRUE(out.allocate(1024));  // owned, so it grows
    BlockStreamWriter writer(out, 0, settings);
    const std::vector<uint8_t> content(total, 'k');
    for (uint64_t at = 0; at < total; at += 1000)
        writer.append(content.data() + at, static_cast<size_t>(std::min<uint64_t>(1000, total - at)));
    writer.finish();

    EXPECT_EQ(writer.blockCount(), c.blocks) << c.why;
    EXPECT_LE(mostAtOnce.load(), c.threads) << c.why;
    EXPECT_EQ(writer.contentSize(), total);
    // The tail's second half starts a block either way; a quarter ends one
    // halfway through it.
    const uint64_t secondHalf = 2 * uint64_t{full} + full / 2;
    EXPECT_EQ(writer.locate(secondHalf + 1).positionInBlock, 1u);
    const uint64_t inLastQuarter = secondHalf + full / 4 + 1;
    EXPECT_EQ(writer.locate(inLastQuarter).positionInBlock, c.blocks == 5 ? 1u : full / 4 + 1) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, TailQuarters,
                         testing::Values(QuarterCase{0, 2, 5, "cut for free: a half and two quarters"},
                                         QuarterCase{2000, 2, 4, "a cost per block: the half stays whole"},
                                         QuarterCase{0, 1, 5, "one thread: the alternatives one after another"},
                                         QuarterCase{2000, 1, 4, "one thread, the half kept"}));

}  // namespace
