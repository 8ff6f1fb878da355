#include <gtest/gtest.h>

#include "core/out_of_memory.h"
#include "core/report.h"
#include "support/report_on_stderr.h"

namespace {

int startUpCode() { return 0; }
int failedUnpackCode() { return 1; }

}  // namespace

// The routine shows what the reporting facility shows for an unexpected
// failure and ends with the code the installed function gives at that time.
TEST(OutOfMemoryDeathTest, ShowsTheReportAndEndsWithTheInstalledCode)
{
    struct Case {
        ExitCodeFunction exitCode;
        int expected;
    };
    const Case cases[] = {{nullptr, 1}, {startUpCode, 0}, {failedUnpackCode, 1}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                setReportBoxFunction(reportOnStderr);
                setOutOfMemoryExitCode(c.exitCode);
                outOfMemory();
            },
            ::testing::ExitedWithCode(c.expected), "HVLibrary  : HVLERR_UNKNOWN_EXCEPTION")
            << c.expected;
    }
}

TEST(OutOfMemoryDeathTest, AnImpossibleBlockIsNeverAnsweredWithNull)
{
    EXPECT_EXIT(
        {
            setReportBoxFunction(reportOnStderr);
            allocateOrDie(static_cast<size_t>(-1));
        },
        ::testing::ExitedWithCode(1), "HVLERR_UNKNOWN_EXCEPTION");
    EXPECT_EXIT(
        {
            setReportBoxFunction(reportOnStderr);
            checkedBytes(static_cast<size_t>(-1) / 2, 4);
        },
        ::testing::ExitedWithCode(1), "HVLERR_UNKNOWN_EXCEPTION");
}
