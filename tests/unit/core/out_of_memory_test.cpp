#include <gtest/gtest.h>

#include <cstdio>

#include "core/out_of_memory.h"

namespace {

void namedNotice()
{
    std::fputs("the installed notice\n", stderr);
}
int zero()
{
    return 0;
}
int three()
{
    return 3;
}

}  // namespace

// The failure is shown once, by the installed notice or a line on standard
// error, and the process ends with the installed code, else 1.
TEST(OutOfMemoryDeathTest, ShowsTheNoticeAndEndsWithTheInstalledCode)
{
    struct Case {
        OutOfMemoryNotice notice;
        ExitCodeFunction exitCode;
        const char* shown;
        int expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "^out of memory\n$", 1},
        {namedNotice, zero, "^the installed notice\n$", 0},
        {nullptr, three, "^out of memory\n$", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                setOutOfMemoryHandling(c.notice, c.exitCode);
                outOfMemory();
            },
            ::testing::ExitedWithCode(c.expected), c.shown)
            << c.shown;
    }
}

TEST(OutOfMemoryDeathTest, AnImpossibleBlockIsNeverAnsweredWithNull)
{
    EXPECT_EXIT(allocateOrDie(static_cast<size_t>(-1)), ::testing::ExitedWithCode(1), "out of memory");
    EXPECT_EXIT(checkedBytes(static_cast<size_t>(-1) / 2, 4), ::testing::ExitedWithCode(1), "out of memory");
}
