#include "pack/block_stream_writer.h"

#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_EQ(sizes.size(), plan.blocks);
    return sizes;
}

struct PlanCase {
    uint64_t total;
    uint32_t maxBlock;
    std::vector<uint64_t> sizes;
    const char* why;
};

class BlockPlanCuts : public testing::TestWithParam<PlanCase> {};

TEST_P(BlockPlanCuts, EvenCountWithTheLastPairShared)
{
    const PlanCase& c = GetParam();
    EXPECT_EQ(cuts(c.total, c.maxBlock), c.sizes) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockPlanCuts,
    testing::Values(PlanCase{0, 4 * kMiB, {}, "nothing to cut"},
                    PlanCase{3 * kMiB, 4 * kMiB, {3 * kMiB}, "one block stays whole"},
                    PlanCase{4 * kMiB, 4 * kMiB, {4 * kMiB}, "exactly one block"},
                    PlanCase{4 * kMiB + 1, 4 * kMiB, {2 * kMiB + 1, 2 * kMiB}, "just over: two halves"},
                    PlanCase{8 * kMiB, 4 * kMiB, {4 * kMiB, 4 * kMiB}, "two full blocks are already even"},
                    PlanCase{10, 4, {4, 4, 1, 1}, "an odd count gains a block: the last pair shares the rest"},
                    PlanCase{13, 4, {4, 4, 3, 2}, "the short last block shares with the one before"},
                    PlanCase{9, 4, {4, 4, 1}, "a rest of one byte cannot be split"},
                    PlanCase{42011, 8192, {8192, 8192, 8192, 8192, 4622, 4621}, "the kvx pack default test tree"}));

TEST(BlockPlanCuts, HugeContentKeepsFullBlocks)
{
    const BlockPlan plan = planBlocks(uint64_t{5} << 32, 4 * kMiB);
    EXPECT_EQ(plan.blocks, 5120u);
    EXPECT_EQ(plan.limitAt(0), 4 * kMiB);
    EXPECT_EQ(plan.tailSize, 4 * kMiB);
}

}  // namespace
