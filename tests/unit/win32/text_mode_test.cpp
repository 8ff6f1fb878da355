// The text mode decision and the code-page conversions (run under Windows or
// wine, where the system is of the NT family).
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/win32/text_mode.h"

namespace {

int platformQueries = 0;
int wideDecisions = 0;
uint32_t reportedPlatform = 0;

uint32_t countingPlatformId()
{
    ++platformQueries;
    return reportedPlatform;
}
void countWideDecision() { ++wideDecisions; }

struct ProbeCase {
    uint32_t platformId;
    bool wide;
};

TEST(TextMode, DecidedOnceFromThePlatformId)
{
    const ProbeCase cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const ProbeCase& c : cases) {
        platformQueries = 0;
        wideDecisions = 0;
        reportedPlatform = c.platformId;
        TextModeProbe probe(countingPlatformId, countWideDecision);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(probe.isWide(), c.wide) << c.platformId;
        reportedPlatform = c.wide ? 0 : 2;  // a later answer would flip it
        EXPECT_EQ(probe.isWide(), c.wide);
        EXPECT_EQ(platformQueries, 1);
        EXPECT_EQ(wideDecisions, c.wide ? 1 : 0);
    }
}

TEST(TextMode, FollowsThisSystemsPlatform)
{
    // NT everywhere but under a compatibility setting of the 9x family.
    bool nt = systemPlatformId() >= VER_PLATFORM_WIN32_NT;
    EXPECT_EQ(isWideMode(), nt);
    EXPECT_EQ(isWideMode(), nt);
}

TEST(AnsiText, AsciiPassesBothWays)
{
    EXPECT_EQ(utf8ToAnsi("Setup 1.0"), "Setup 1.0");
    EXPECT_EQ(ansiToUtf8("Setup 1.0"), "Setup 1.0");
    EXPECT_EQ(utf8ToAnsi(""), "");
    EXPECT_EQ(ansiToUtf8(""), "");
    EXPECT_EQ(utf8ToAnsi(std::string("a\0b", 3)), "a");
    EXPECT_EQ(ansiToUtf8(std::string("a\0b", 3)), "a");
}

TEST(AnsiText, WesternCodePageCharacters)
{
    if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
    EXPECT_EQ(utf8ToAnsi("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(ansiToUtf8("caf\xE9"), "caf\xC3\xA9");
    // Not in the code page: the system's default character.
    EXPECT_EQ(utf8ToAnsi("\xE3\x81\x82"), "?");
    // The euro sign sits at 0x80 in this code page.
    EXPECT_EQ(ansiToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(AnsiText, BufferFormKeepsNulsAndStaysInBounds)
{
    std::string list("All\0*.*\0\0", 9);
    char out[2 * 9 + 1];
    out[18] = 0x55;
    size_t n = utf8BufferToAnsi(out, list.data(), list.size());
    EXPECT_EQ(std::string(out, n), list);
    EXPECT_EQ(out[18], 0x55);
    // A sequence cut by the count reads no further.
    const char cut[] = "\xE3\x81\x82";
    n = utf8BufferToAnsi(out, cut, 2);
    EXPECT_EQ(n, 1u);
}

}  // namespace
