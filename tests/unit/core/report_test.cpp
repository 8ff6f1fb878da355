// The reporting facility: what it records, the box text it composes and the
// order of box and exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report.h"

namespace {

// Holds what one box call received, so the tests can check the composed text without showing
// anything.
struct ShownBox {
    std::string body;
    std::string caption;
};
// Shared by every test in the file; ReportTest's SetUp clears it, so each test sees only its own
// boxes.
std::vector<ShownBox> shownBoxes;

void recordBox(const HvlText& body, const HvlText& caption)
{
    shownBoxes.push_back({body, caption});
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shownBoxes.clear();
        // setReportBoxFunction returns the function it replaces; it is kept so TearDown can put it
        // back.
        previous = setReportBoxFunction(recordBox);
    }
    void TearDown() override
    {
        // The mode goes back to 0 so that no later test inherits the box flag.
        setReportMode(0);
        setReportBoxFunction(previous);
    }
    ReportBoxFunction previous = nullptr;
};

TEST(ReportText, CodeTextByKind)
{
    // A nonzero kind gives the code as a signed decimal right-aligned in ten columns, followed by
    // eight hex digits: 123456789 is 0x075bcd15.
    EXPECT_EQ(reportCodeText(1, 123456789), " 123456789(0x075bcd15)");
    EXPECT_EQ(reportCodeText(7, 5), "         5(0x00000005)");
    // The decimal field is signed, as the format says.
    EXPECT_EQ(reportCodeText(1, 0xFFFFFFFF), "        -1(0xffffffff)");
    // Kind 0 gives the library error name for the code instead, here code 2.
    EXPECT_EQ(reportCodeText(0, 2), "HVLERR_FILE");
}

TEST(ReportText, LibraryErrorNamesEndInUnknownError)
{
    EXPECT_STREQ(libraryErrorName(1), "HVLERR_HWND");
    EXPECT_STREQ(libraryErrorName(2), "HVLERR_FILE");
    EXPECT_STREQ(libraryErrorName(3), "HVLERR_NOMEMORY");
    EXPECT_STREQ(libraryErrorName(4), "HVLERR_UNKNOWN_EXCEPTION");
    EXPECT_STREQ(libraryErrorName(9), "UnknownError");
    EXPECT_STREQ(libraryErrorName(0), "UnknownError");
}

TEST(ReportText, CaptionByKind)
{
    // Padded with two spaces to the same eleven characters as the other caption.
    EXPECT_EQ(reportCaption(0), "HVLibrary  ");
    EXPECT_EQ(reportCaption(1), "UnknownType");
}

TEST_F(ReportTest, ModeZeroOnlyRecords)
{
    setReportMode(0);
    EXPECT_EQ(report(3, 44, "quiet"), 0);
    EXPECT_TRUE(shownBoxes.empty());
    // With no box shown, the call is still recorded and can be read back.
    HvlReportRecord last = lastReport();
    EXPECT_EQ(last.kind, 3u);
    EXPECT_EQ(last.code, 44u);
    EXPECT_EQ(last.text, "quiet");
}

TEST_F(ReportTest, BoxShowsCodeLineThenText)
{
    setReportMode(kReportShowBox);
    EXPECT_EQ(report(1, 123456789, "disk full"), 0);
    EXPECT_EQ(report(0, 2, "a.txt"), 0);
    EXPECT_EQ(report(0, 9, ""), 0);
    ASSERT_EQ(shownBoxes.size(), 3u);
    EXPECT_EQ(shownBoxes[0].caption, "UnknownType");
    // The body is the code line, a newline, then the text; with empty text, as in the third call,
    // the newline still ends the body.
    EXPECT_EQ(shownBoxes[0].body, " 123456789(0x075bcd15)\ndisk full");
    EXPECT_EQ(shownBoxes[1].caption, "HVLibrary  ");
    EXPECT_EQ(shownBoxes[1].body, "HVLERR_FILE\na.txt");
    EXPECT_EQ(shownBoxes[2].body, "UnknownError\n");
}

}  // namespace
