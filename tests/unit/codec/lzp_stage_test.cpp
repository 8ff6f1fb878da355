// The LZP stage on hand-built control streams.
#include "codec/block_decoder.h"
#include "core/memory_stream.h"

#include "test_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class LzpStage : public ::testing::Test {
protected:
    // Decodes `length` bytes from the literals and the control values
    // (literal run, match extra, literal run, ...) with minimum match
    // 1 << exponent into a guarded buffer; the stage's verdict.
    bool run(const std::string& literals, const std::vector<uint32_t>& control, uint32_t length, uint32_t exponent = 2,
             uint32_t rate = 4)
    {
        CodedParams settings;
        settings.matchExponent = exponent;
        settings.lzpRate = rate;
        decoder.setParams(settings);
        const Bytes stream = encodeLzpControl(control, rate);
        HvlMemoryStream input;
        input.attachBuffer(stream.data(), static_cast<uint32_t>(stream.size()));
        const Bytes literalBytes = bytesOf(literals);
        buffer.assign(length + kGuard, 0xEE);
        const bool ok = decoder.decodeLzp(buffer.data(), literalBytes.data(),
                                          static_cast<uint32_t>(literalBytes.size()), input, length);
        guardIntact = std::all_of(buffer.end() - kGuard, buffer.end(), [](uint8_t b) { return b == 0xEE; });
        output.assign(buffer.begin(), buffer.end() - kGuard);
        return ok;
    }

    std::string text() const { return std::string(output.begin(), output.end()); }

    static constexpr size_t kGuard = 32;
    BlockDecoder decoder;
    Bytes buffer;
    Bytes output;
    bool guardIntact = false;
};

}  // namespace

TEST_F(LzpStage, LiteralsOnly)
{
    ASSERT_TRUE(run("hello", {5}, 5));
    EXPECT_EQ(text(), "hello");
}

// "abab" sets up the context "ab"; the match starts two bytes back and
// copies bytes it has just written.
TEST_F(LzpStage, MatchCopiesItsOwnOutput)
{
    ASSERT_TRUE(run("abab", {4, 6 - 4}, 10));
    EXPECT_EQ(text(), "ababababab");
}

TEST_F(LzpStage, BackToBackMatchesUseAnEmptyLiteralRun)
{
    ASSERT_TRUE(run("ababXY", {4, 2, 0, 0, 2}, 16));
    EXPECT_EQ(text(),
              "ababababababab"
              "XY");
}

// The context table remembers the latest position, so a second
// occurrence of a context points past the first one.
TEST_F(LzpStage, MatchFollowsTheLatestOccurrence)
{
    // Contexts: "xa" is followed by 'b' first, then by 'c'; the match after
    // the final "xa" copies from the 'c' onward.
    ASSERT_TRUE(run("xabxacqqxa", {10, 0}, 14));
    EXPECT_EQ(text(),
              "xabxacqqxa"
              "cqqx");
}

TEST_F(LzpStage, MinimumMatchFollowsTheExponent)
{
    ASSERT_TRUE(run("abab", {4, 0}, 4 + 16, 4, 2));
    EXPECT_EQ(text(), "abababababababababab");
}

TEST_F(LzpStage, LengthZeroWritesNothing)
{
    ASSERT_TRUE(run("", {}, 0));
    EXPECT_TRUE(guardIntact);
}

struct MalformedLzp {
    const char* what;
    std::string literals;
    std::vector<uint32_t> control;
    uint32_t length;
};

TEST_F(LzpStage, MalformedStreamsFailWithinTheBuffer)
{
    const MalformedLzp cases[] = {
        {"literal run past the output", "abcdef", {6}, 5},
        {"literal run past the literals", "ab", {3}, 10},
        {"match without an earlier context", "ab", {2, 0}, 10},
        {"match past the output", "abab", {4, 1}, 8},
        {"minimum match alone past the output", "abab", {4, 0}, 7},
        {"huge match length", "abab", {4, 0xFFFFFFFFu}, 100},
        {"huge literal run", "abab", {0xFFFFFFFFu}, 100},
    };
    for (const MalformedLzp& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run(c.literals, c.control, c.length));
        EXPECT_TRUE(guardIntact);
    }
}
