// The text mode decision and the code-page conversions (run under Windows or
// wine, where the system is of the NT family).
#include <windows.h>

#include <gtest/gtest.h>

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
void countWideDecision()
{
    ++wideDecisions;
}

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
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(probe.isWide(), c.wide) << c.platformId;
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
    // The euro sign sits at 0x80 in this code page.
    EXPECT_EQ(ansiToUtf8("\x80"), "\xE2\x82\xAC");
}

struct AnsiCase {
    const char* what;
    std::string utf8;
    std::string shown;  // utf8ToAnsiForDisplay; utf8ToAnsi refuses the text
};

// A path converts exactly or not at all: no default character, no best-fit
// look-alike (fullwidth . / \ must never become the real ones), nothing
// malformed. Text that is only shown stays readable instead.
TEST(AnsiText, PathsRefuseWhatDisplayReplaces)
{
    if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
    const AnsiCase cases[] = {
        {"not in the code page", "a\xE3\x81\x82", "a?"},
        {"fullwidth full stop", "\xEF\xBC\x8E\xEF\xBC\x8E", "??"},
        {"fullwidth solidus", "x\xEF\xBC\x8Fy", "x?y"},
        {"fullwidth reverse solidus", "x\xEF\xBC\xBCy", "x?y"},
        {"best fit to a letter", "\xC4\x80", "?"},  // U+0100 would become 'A'
        {"overlong dot", "\xC0\xAE", "??"},
        {"surrogate", "\xED\xA0\x80x", "???x"},
        {"cut short", "caf\xC3", "caf?"},
    };
    for (const AnsiCase& c : cases) {
        EXPECT_EQ(utf8ToAnsi(c.utf8), "") << c.what;
        EXPECT_EQ(utf8ToAnsiForDisplay(c.utf8), c.shown) << c.what;
    }
    // What the code page holds passes both ways alike.
    EXPECT_EQ(utf8ToAnsi("na\xC3\xAFve \xE2\x82\xAC.txt"), "na\xEFve \x80.txt");
    EXPECT_EQ(utf8ToAnsiForDisplay("na\xC3\xAFve \xE2\x82\xAC.txt"), "na\xEFve \x80.txt");
}

TEST(WideText, DisplayReplacesWhatPathsRefuse)
{
    EXPECT_EQ(utf8ToWide("a\xC0\xAE"
                         "b"),
              L"");
    EXPECT_EQ(utf8ToWideForDisplay("a\xC0\xAE"
                                   "b"),
              L"a\xFFFD\xFFFD"
              L"b");
    EXPECT_EQ(utf8ToWideForDisplay(std::string("ok\0\xC0", 4)), L"ok");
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
