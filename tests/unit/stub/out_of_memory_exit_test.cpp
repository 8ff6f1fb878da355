// The stub's answer to a failed small allocation: the reporting facility's
// box, then the exit code of the path the program was on.
#include <gtest/gtest.h>

#include "core/out_of_memory.h"
#include "extractor/driver_state.h"
#include "extractor/start_up.h"
#include "support/report_on_stderr.h"

TEST(OutOfMemoryExitDeathTest, EndsWithTheExitCodeOfThePath)
{
    struct Case {
        const char* path;
        int started;
        int expected;
    };
    const Case cases[] = {{"start-up, before any unpack", 0, 0}, {"during an unpack", 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                setReportBoxFunction(reportOnStderr);
                setOutOfMemoryExitCode(programExitCode);
                unpackStarted = c.started;
                unpackSucceeded = 0;
                outOfMemory();
            },
            ::testing::ExitedWithCode(c.expected), "HVLibrary  : HVLERR_UNKNOWN_EXCEPTION")
            << c.path;
    }
}
