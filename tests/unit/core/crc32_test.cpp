/*
 * Checks HvlCrc32 against a bytewise CRC-32 reference and the standard check value. It also checks
 * that update, combine and zeros agree with compute: splitting input anywhere, joining two CRCs by
 * length, and advancing over zero bytes must each match one direct computation.
 */
#include <gtest/gtest.h>

#include "core/crc32.h"
#include "support/test_files.h"

namespace {

// Reflected CRC-32 with polynomial 0xEDB88320, all-ones start and final inversion, processing one
// bit per inner step.
uint32_t bytewiseCrc(const Bytes& data)
{
    uint32_t r = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        r ^= b;
        for (int k = 0; k < 8; ++k)
            r = (r >> 1) ^ ((r & 1) ? 0xEDB88320u : 0);
    }
    return ~r;
}

}  // namespace

TEST(Crc32, CheckValueOfDigits)
{
    EXPECT_EQ(HvlCrc32().compute("123456789", 9), 0xCBF43926u);
}

TEST(Crc32, EmptyInputKeepsRunningValue)
{
    HvlCrc32 crc;
    // The all-ones start, inverted back with nothing processed in between, gives 0.
    EXPECT_EQ(crc.compute("", 0), 0u);
    EXPECT_EQ(crc.update("", 0, 0x12345678u), 0x12345678u);
}

TEST(Crc32, MatchesBitwiseDefinitionForEveryLengthUpTo40)
{
    HvlCrc32 crc;
    Bytes data = pseudoRandomBytes(40, 7);
    for (size_t n = 0; n <= data.size(); ++n) {
        Bytes prefix(data.begin(), data.begin() + n);
        EXPECT_EQ(crc.compute(prefix.data(), static_cast<uint32_t>(n)), bytewiseCrc(prefix)) << n;
    }
}

TEST(Crc32, UpdateSplitAnywhereEqualsOneCall)
{
    HvlCrc32 crc;
    Bytes data = pseudoRandomBytes(100, 3);
    uint32_t whole = crc.compute(data.data(), 100);
    for (uint32_t split = 0; split <= 100; ++split) {
        // Starting update at 0 and chaining its result must equal a single compute.
        uint32_t first = crc.update(data.data(), split, 0);
        EXPECT_EQ(crc.update(data.data() + split, 100 - split, first), whole) << split;
    }
}

TEST(Crc32, CombineEqualsCrcOfConcatenation)
{
    HvlCrc32 crc;
    Bytes a = pseudoRandomBytes(37, 11);
    for (uint32_t lengthB : {0u, 1u, 15u, 16u, 65536u}) {
        Bytes b = pseudoRandomBytes(lengthB, lengthB + 1);
        Bytes ab = a;
        ab.insert(ab.end(), b.begin(), b.end());
        uint32_t combined = crc.combine(crc.compute(a.data(), 37), 37, crc.compute(b.data(), lengthB), lengthB);
        EXPECT_EQ(combined, crc.compute(ab.data(), static_cast<uint32_t>(ab.size()))) << lengthB;
    }
}

TEST(Crc32, CombineWithEmptySecondPartIsXor)
{
    // A zero-length second part leaves the first CRC unshifted, so combining reduces to XOR.
    EXPECT_EQ(HvlCrc32().combine(0xDEADBEEFu, 5, 0x0F0F0F0Fu, 0), 0xDEADBEEFu ^ 0x0F0F0F0Fu);
}

TEST(Crc32, ZerosMatchesDirectComputation)
{
    HvlCrc32 crc;
    for (uint32_t n : {0u, 1u, 7u, 16u, 1000u, 70000u}) {
        Bytes zeros(n, 0);
        EXPECT_EQ(crc.zeros(n), crc.compute(zeros.data(), n)) << n;
    }
}

TEST(Crc32, CombineHandlesLengthsBeyond32Bits)
{
    // Advancing over 2^32 zero bytes in two halves equals one jump.
    HvlCrc32 crc;
    uint64_t half = 1ull << 31;
    uint32_t x = 0x89ABCDEFu;
    // Lengths are 64-bit; two advances of 2^31 zero bytes must equal one advance of 2^32.
    uint32_t twoSteps = crc.combine(crc.combine(x, 0, 0, half), 0, 0, half);
    EXPECT_EQ(crc.combine(x, 0, 0, half * 2), twoSteps);
    // Rules out a jump that leaves the value unchanged.
    EXPECT_NE(twoSteps, x);
}
