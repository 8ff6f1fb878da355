// The program a package starts: split only inside the destination, started
// by its full path with the program part of its command line quoted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "extractor/program_command.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace {

// A destination holding decoys at every place an unquoted line would try
// before the real program "my tool\run me.exe".
class ProgramCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createFolderTree(joinPath(folder(), "my tool")));
        ASSERT_TRUE(createFolderTree(joinPath(folder(), "setup")));  // a folder, not a program
        for (const char* name : {"my.exe", "my tool\\run me.exe", "plain.exe", "noext", "two words.exe"})
            std::ofstream(joinPath(folder(), name)) << "x";
    }
    std::string folder() const { return temp.path(); }
    std::string in(const std::string& name) const { return joinPath(folder(), name); }

    TempFolder temp;
};

TEST_F(ProgramCommandTest, SplitsTheTextInsideTheDestinationOnly)
{
    struct Case {
        const char* text;
        std::string application;
        std::string arguments;
    } cases[] = {
        {"plain.exe", "plain.exe", ""},
        {"plain.exe /quiet -x", "plain.exe", " /quiet -x"},
        {"plain /quiet", "plain.exe", " /quiet"},
        {"plain.exe  two  spaces", "plain.exe", "  two  spaces"},
        // The shortest existing prefix wins, as the system's own search would.
        {"my tool\\run me.exe a", "my.exe", " tool\\run me.exe a"},
        {"two words a \"b c\"", "two words.exe", " a \"b c\""},
        {"\"my tool\\run me.exe\" a \"b c\"", "my tool\\run me.exe", " a \"b c\""},
        {"\"my tool\\run me\"", "my tool\\run me.exe", ""},
        {"\"plain.exe\"/x", "plain.exe", " /x"},
        {"\"unclosed name", "unclosed name.exe", ""},
        // A folder of that name is not a program; nothing matches: the whole text.
        {"setup /quiet", "setup /quiet.exe", ""},
        {"missing.exe now", "missing.exe now", ""},
        {"noext a", "noext a.exe", ""},
        {"", ".exe", ""},
    };
    for (const auto& c : cases) {
        ProgramCommand command = programCommand(folder(), c.text);
        EXPECT_EQ(command.application, in(c.application)) << c.text;
        EXPECT_EQ(command.commandLine, "\"" + in(c.application) + "\"" + c.arguments) << c.text;
    }
}

TEST_F(ProgramCommandTest, AFolderEndingInASeparatorGetsNoSecondOne)
{
    ProgramCommand command = programCommand(folder() + "\\", "plain.exe a");
    EXPECT_EQ(command.application, in("plain.exe"));
    EXPECT_EQ(command.commandLine, "\"" + in("plain.exe") + "\" a");
}

}  // namespace
