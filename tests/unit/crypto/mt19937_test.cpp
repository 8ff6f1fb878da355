#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "crypto/cpu_features.h"
#include "crypto/mt19937.h"

namespace {

constexpr int kWords = Mt19937::kStateWords;

std::vector<uint32_t> draw(Mt19937& generator, int count)
{
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (auto& v : out)
        v = generator.next();
    return out;
}

// The later 1812433253 initialisation, used only to hand the standard
// library's engine and ours the same starting state.
std::vector<uint32_t> standardInitialState(uint32_t seed)
{
    std::vector<uint32_t> state(kWords);
    state[0] = seed;
    for (uint32_t i = 1; i < uint32_t(kWords); ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
    return state;
}

}  // namespace

TEST(Mt19937, TwistAndTemperingMatchTheStandardEngine)
{
    // Same starting state: every output, across several regenerations, must
    // match. Our generator twists at seeding, the library one before its
    // first output; the sequences are the same.
    const uint32_t seed = 5489;
    std::vector<uint32_t> words = standardInitialState(seed);
    Mt19937 ours;
    ours.seedArray(words.data(), kWords);
    std::mt19937 reference(seed);

    std::vector<uint32_t> expected(2000);
    for (auto& v : expected)
        v = uint32_t(reference());
    std::vector<uint32_t> got = draw(ours, 2000);
    EXPECT_EQ(got, expected);
    // The 625th output is the first one of the second regeneration.
    EXPECT_EQ(got[624], expected[624]);
}

TEST(Mt19937, ConstructionUsesTheEarlySeedingNotTheStandardInit)
{
    Mt19937 constructed;
    Mt19937 seeded;
    seeded.seed(4357);
    EXPECT_EQ(draw(constructed, 700), draw(seeded, 700));

    std::mt19937 standard(4357);
    Mt19937 ours;
    int equal = 0;
    for (int i = 0; i < 100; ++i)
        equal += ours.next() == uint32_t(standard());
    EXPECT_EQ(equal, 0);
}

TEST(Mt19937, SeedRestartsTheSequence)
{
    Mt19937 used;
    draw(used, 1000);
    used.seed(4357);
    Mt19937 fresh;
    EXPECT_EQ(draw(used, 700), draw(fresh, 700));
}

TEST(Mt19937, SeedArrayRepeatsTheGivenWords)
{
    std::vector<uint32_t> source(700);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint32_t(i * 2654435761u + 17);

    for (int length : {1, 3, 623, 624, 700}) {
        SCOPED_TRACE(length);
        std::vector<uint32_t> expanded(kWords);
        for (int i = 0; i < kWords; ++i)
            expanded[size_t(i)] = source[size_t(i % length)];
        Mt19937 shortArray, fullArray;
        shortArray.seedArray(source.data(), length);
        fullArray.seedArray(expanded.data(), kWords);
        EXPECT_EQ(draw(shortArray, 700), draw(fullArray, 700));
    }
}

TEST(Mt19937, SeedArrayWithoutWordsLeavesTheGeneratorAlone)
{
    const uint32_t words[3] = {1, 2, 3};
    Mt19937 untouched;
    Mt19937 probed;
    draw(untouched, 10);
    draw(probed, 10);
    probed.seedArray(nullptr, 3);
    probed.seedArray(words, 0);
    probed.seedArray(words, -5);
    EXPECT_EQ(draw(probed, 700), draw(untouched, 700));
}

TEST(Mt19937, VectorFlagComesFromTheProcessor)
{
    EXPECT_EQ(Mt19937().vectorFlag(), cpuReportsMmx());
}
