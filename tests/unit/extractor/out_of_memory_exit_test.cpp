// The stub's answer to a failed small allocation: the reporting facility's
// box, then the exit code of the path the program was on.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/out_of_memory.h"
#include "core/report.h"
#include "extractor/driver_state.h"
#include "extractor/start_up.h"

namespace {

// The box's texts on standard error, where the test reads them; a real box
// would wait for a click.
void reportOnStderr(const HvlText& body, const HvlText& caption)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
}

}  // namespace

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
                installOutOfMemoryHandling();
                unpackStarted = c.started;
                unpackSucceeded = 0;
                outOfMemory();
            },
            ::testing::ExitedWithCode(c.expected), "HVLibrary  : HVLERR_UNKNOWN_EXCEPTION")
            << c.path;
    }
}
