// Path text rules and text helpers of the platform layer.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/text_format.h"

namespace {

TEST(JoinPath, AddsASeparatorOnlyWhenNeeded)
{
    EXPECT_EQ(joinPath("C:\\dir", "a.txt"), "C:\\dir\\a.txt");
    EXPECT_EQ(joinPath("C:\\dir\\", "a.txt"), "C:\\dir\\a.txt");
    // A bare drive gives a drive-relative path, so no separator is inserted.
    EXPECT_EQ(joinPath("C:", "a.txt"), "C:a.txt");
    EXPECT_EQ(joinPath("", "a.txt"), "a.txt");
}

TEST(DirectoryOf, KeepsTheSeparatorOfARoot)
{
    EXPECT_EQ(directoryOf("C:\\dir\\file"), "C:\\dir");
    EXPECT_EQ(directoryOf("C:\\file"), "C:\\");
    EXPECT_EQ(directoryOf("\\file"), "\\");
    // A name with no separator has an empty directory.
    EXPECT_EQ(directoryOf("file"), "");
    EXPECT_EQ(directoryOf("a\\b\\c.txt"), "a\\b");
}

class BaseFolderTest : public ::testing::Test {
protected:
    // The base folder is global state, so each test saves it first and restores it afterwards.
    void SetUp() override { saved = baseFolder(); }
    void TearDown() override { setBaseFolder(saved); }
    std::string saved;
};

TEST_F(BaseFolderTest, MakeAbsoluteResolvesAgainstTheBase)
{
    setBaseFolder("D:\\app");
    EXPECT_EQ(makeAbsolute("sub\\a.txt"), "D:\\app\\sub\\a.txt");
    // A rooted path takes only the drive of the base; drive-absolute and UNC paths come back
    // unchanged.
    EXPECT_EQ(makeAbsolute("\\x\\y"), "D:\\x\\y");
    EXPECT_EQ(makeAbsolute("E:\\z"), "E:\\z");
    EXPECT_EQ(makeAbsolute("\\\\server\\share\\f"), "\\\\server\\share\\f");
    setBaseFolder("D:\\");
    // A base that already ends in a separator gets no second one.
    EXPECT_EQ(makeAbsolute("a.txt"), "D:\\a.txt");
}

TEST_F(BaseFolderTest, BaseWithoutDriveGivesRootRelativePathsUnchanged)
{
    setBaseFolder("\\srv\\app");
    // With no drive in the base, a rooted path has nothing to borrow and stays as given.
    EXPECT_EQ(makeAbsolute("\\x"), "\\x");
    EXPECT_EQ(makeAbsolute("x"), "\\srv\\app\\x");
}

// A slash separates as a backslash does, on every system: a path typed
// with either, or both, means the same.
TEST_F(BaseFolderTest, SlashesSeparateLikeBackslashes)
{
    setBaseFolder("D:\\app");
    // Separators in the input are kept as typed; only a joining separator that gets added is a
    // backslash, and the root separator from directoryOf comes back as a backslash.
    EXPECT_EQ(makeAbsolute("/x/y"), "D:/x/y");
    EXPECT_EQ(makeAbsolute("//server/share/f"), "//server/share/f");
    EXPECT_EQ(makeAbsolute("\\/server\\share"), "\\/server\\share");
    EXPECT_EQ(makeAbsolute("sub/a.txt"), "D:\\app\\sub/a.txt");
    setBaseFolder("D:\\app/");
    EXPECT_EQ(makeAbsolute("a.txt"), "D:\\app/a.txt");
    EXPECT_EQ(joinPath("C:/dir/", "a.txt"), "C:/dir/a.txt");
    EXPECT_EQ(directoryOf("C:/dir\\sub/file"), "C:/dir\\sub");
    EXPECT_EQ(directoryOf("C:/file"), "C:\\");
}

TEST(HexString, LowerCaseDigitsTwoPerByte)
{
    EXPECT_EQ(hexString(std::string("abc")), "616263");
    EXPECT_EQ(hexString(std::string()), "");
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    EXPECT_EQ(hexString(bytes, 3), "00abff");
    // The string built with a length keeps its NUL, which becomes "00".
    EXPECT_EQ(hexString(std::string("a\0b", 3)), "610062");
}

TEST(FormatString, FormatsAndNeverOverruns)
{
    EXPECT_EQ(formatString("%02x", 10), "0a");
    EXPECT_EQ(formatString("%s", ""), "");
    EXPECT_EQ(formatString(32u, "%10d(0x%08x)", 123456789, 123456789), " 123456789(0x075bcd15)");
    // The size includes the terminator, so 8 gives 7 characters.
    EXPECT_EQ(formatString(8u, "%s", "0123456789"), "0123456");
    // With no size given, the output is cut at 1023 characters.
    EXPECT_EQ(formatString(std::string(2000, 'x').c_str()).size(), 1023u);
}

}  // namespace
