/*
 * Checks balancedBlockSize against a table of content totals and block limits. Each case must give
 * the listed size and never exceed the limit. When the content needs more than one block, the size
 * must cut it into an even number of blocks.
 */
#include "pack/block_stream_writer.h"

#include <gtest/gtest.h>

namespace {

struct BalanceCase {
    uint64_t total;
    uint32_t maxBlock;
    uint32_t expected;
    const char* why;
};

class BalancedBlockSize : public testing::TestWithParam<BalanceCase> {};

TEST_P(BalancedBlockSize, EvensOutTheBlocks)
{
    const BalanceCase& c = GetParam();
    const uint32_t size = balancedBlockSize(c.total, c.maxBlock);
    EXPECT_EQ(size, c.expected) << c.why;
    ASSERT_LE(size, c.maxBlock) << c.why;
    if (c.total > c.maxBlock) {
        // This is the block count by ceiling division. Example: 21340178 bytes at 3556697 gives 6
        // blocks, since five would hold only 17783485.
        const uint64_t blocks = (c.total + size - 1) / size;
        EXPECT_EQ(blocks % 2, 0u) << c.why;
    }
}

constexpr uint32_t kMiB = 1u << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, BalancedBlockSize,
    testing::Values(BalanceCase{0, 4 * kMiB, 4 * kMiB, "nothing to cut"},
                    BalanceCase{3 * kMiB, 4 * kMiB, 4 * kMiB, "one block stays whole"},
                    BalanceCase{4 * kMiB, 4 * kMiB, 4 * kMiB, "exactly one block"},
                    BalanceCase{4 * kMiB + 1, 4 * kMiB, 2 * kMiB + 1, "just over: two halves"},
                    BalanceCase{8 * kMiB, 4 * kMiB, 4 * kMiB, "two full blocks are already even"},
                    BalanceCase{21340178, 4 * kMiB, 3556697, "five and a bit: six of one size"},
                    BalanceCase{12 * kMiB, 4 * kMiB, 3 * kMiB, "three full blocks become four"},
                    BalanceCase{42011, 8192, 7002, "small blocks too"},
                    BalanceCase{uint64_t{5} << 32, 4 * kMiB, 4 * kMiB, "a 20 GiB content"}));

}  // namespace
