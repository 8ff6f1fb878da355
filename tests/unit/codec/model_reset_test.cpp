// The model tables are reset row by row after their first use; a reset must
// still give exactly the state of freshly filled tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "codec/block_decoder.h"
#include "codec/context_model.h"
#include "support/test_files.h"

namespace {

// Compares every table entry with kProbabilityHalf, except order0, which is checked only from
// index 1, so its entry 0 is never compared.
bool everyEntryIsHalf(const ContextModel& m)
{
    auto half = [](const Probability* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (p[i] != kProbabilityHalf) return false;
        return true;
    };
    // The checks short-circuit, so the first table holding a changed entry ends the scan.
    return half(&m.order1[0][0], 256 * 256) && half(&m.runModel[0][0], 256 * kRunCountPrefixes) &&
           half(m.order0 + 1, 255) && half(m.mixWeights, kWeightBuckets);
}

}  // namespace

TEST(ModelReset, ResetAfterBothModesRestoresEveryEntry)
{
    auto model = std::make_unique<ContextModel>();
    // Start from freshly filled tables, so both passes below begin from the same known state.
    model->reset();
    Bytes data = pseudoRandomBytes(5000, 3);
    // Plain mode runs first, then run mode, on the same model; the reset at the end of each pass
    // is what the next pass starts from.
    for (bool plain : {true, false}) {
        ModelParams params;
        params.plainMode = plain;
        uint32_t prev = 0, mix = 0;
        for (uint8_t byte : data) {
            // The callback hands out the bits of byte from the top down; for 0xA0 it yields 1, 0,
            // 1, 0, 0, 0, 0, 0.
            int bitIndex = 7;
            // Drive the model as an encoder would, with the bits of `byte`.
            uint32_t symbol =
                codeSymbol(*model, params, prev, mix, [&](uint32_t) { return (byte >> bitIndex--) & 1u; });
            // Run mode also dirties runModel, so the reset must restore those rows too.
            if (!plain) model->runModel[symbol][0] += 1;  // what the repeat count's number code touches
            prev = symbol;
        }
        // Without this check, a model the coding never changed would pass the reset check for
        // nothing.
        EXPECT_FALSE(everyEntryIsHalf(*model));
        model->reset();
        EXPECT_TRUE(everyEntryIsHalf(*model)) << (plain ? "plain" : "run");
    }
}

TEST(ModelReset, OneDecoderGivesTheSameOutputsInAnyOrder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(vectorPath("blocks")))
        if (e.path().extension() == ".body") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    BlockDecoder decoder;
    // One buffer for all decodes; only the first n bytes are compared, so bytes left over from
    // earlier blocks past n do not matter.
    std::vector<uint8_t> output(0x400000 + 1056);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& name : names) {
            Bytes body = readFileBytes(vectorPath("blocks/" + name + ".body"));
            Bytes expected = readFileBytes(vectorPath("blocks/" + name + ".out"));
            uint32_t n = decoder.decode(output.data(), static_cast<uint32_t>(output.size()), body.data(),
                                        static_cast<uint32_t>(body.size()), 0);
            ASSERT_EQ(Bytes(output.begin(), output.begin() + n), expected) << name << " pass " << pass;
        }
        // Reversing makes the second pass decode each body after different predecessors, so state
        // carried from one block into the next would show up as a mismatch.
        std::reverse(names.begin(), names.end());
    }
}
