// The destination as the working folder of the stub and of the program it
// starts: backslashes, no long-path prefix unless the plain form is too long.
#include <gtest/gtest.h>

#include <string>

#include "extractor/working_folder.h"
#include "platform/text_encoding.h"

namespace {

TEST(WorkingFolder, TheUsersFormWithBackslashesOnly)
{
    struct Case {
        const char* destination;
        const char* expected;
    } cases[] = {
        {"C:\\x", "C:\\x"},
        {"C:/x", "C:\\x"},
        {"C:/x/y/", "C:\\x\\y\\"},
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"//server/share/x", "\\\\server\\share\\x"},
        {"\\\\?\\C:\\x", "C:\\x"},
        {"\\\\?\\UNC\\server\\share\\x", "\\\\server\\share\\x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workingFolderFor(c.destination), c.expected) << c.destination;
}

TEST(WorkingFolder, TheLongFormOnlyBeyondWhatACurrentFolderHolds)
{
    const std::string fitting = "C:\\" + std::string(255, 'a');  // 258 units
    EXPECT_EQ(workingFolderFor(fitting), fitting);
    EXPECT_EQ(workingFolderFor("C:/" + std::string(255, 'a')), fitting);

    const std::string longer = fitting + "b";
    const std::string longShare = "\\\\server\\share\\" + std::string(300, 'c');
    if (isWideMode()) {
        EXPECT_EQ(workingFolderFor(longer), "\\\\?\\" + longer);
        EXPECT_EQ(workingFolderFor(longShare), "\\\\?\\UNC\\server\\share\\" + std::string(300, 'c'));
    } else {
        // ANSI functions take no long form.
        EXPECT_EQ(workingFolderFor(longer), longer);
        EXPECT_EQ(workingFolderFor(longShare), longShare);
    }
}

}  // namespace
