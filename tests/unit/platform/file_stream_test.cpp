// HvlFileStream on real files: modes, sizes, positions and times.
#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, and names are joined onto its path.
    std::string file(const char* name) const { return joinPath(temp.path(), name); }

    void create(const char* name, const std::string& contents)
    {
        HvlFileStream s;
        // An ASSERT failing here ends only this helper, not the calling test.
        ASSERT_TRUE(s.open(file(name), HvlFileStream::kWriteCreate));
        ASSERT_EQ(s.write(contents.data(), static_cast<uint32_t>(contents.size())), contents.size());
    }

    TempFolder temp;
};

TEST_F(FileStreamTest, UnknownModeIsRefusedWithoutOpening)
{
    create("a", "abc");
    HvlFileStream s;
    // kReadDiskFile + 1 is not a mode. open fails without leaving a handle, yet the name is still
    // recorded.
    EXPECT_FALSE(s.open(file("a"), HvlFileStream::kReadDiskFile + 1));
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.handle(), HvlFileStream::kClosedHandle);
    EXPECT_EQ(s.name(), file("a"));
}

TEST_F(FileStreamTest, EmptyFileOpensWithEofSet)
{
    create("empty", "");
    HvlFileStream s;
    ASSERT_TRUE(s.openRead(file("empty")));
    EXPECT_EQ(s.fileSize(), 0u);
    // An empty file reports end of file straight after opening, before any read.
    EXPECT_TRUE(s.eof());
    uint8_t byte;
    EXPECT_EQ(s.read(&byte, 1), 0u);
}

TEST_F(FileStreamTest, ReadsBackWhatWasWritten)
{
    create("a", "hello world");
    HvlFileStream s;
    ASSERT_TRUE(s.openRead(file("a")));
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.fileSize(), 11u);
    char buffer[32] = {};
    ASSERT_TRUE(s.seek(6));
    // From offset 6 of the 11-byte file only 5 bytes remain, so the read returns a short count;
    // the zeroed buffer ends the string.
    EXPECT_EQ(s.read(buffer, 32), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_TRUE(s.eof());
}

TEST_F(FileStreamTest, TellFollowsSeekBeyondFourGiB)
{
    create("a", "0123456789");
    HvlFileStream s;
    ASSERT_TRUE(s.openRead(file("a")));
    // Seeking past the end of a 10-byte file succeeds, and tell reports the exact position,
    // including values above 32 bits.
    for (uint64_t p : {uint64_t(0), uint64_t(9), uint64_t(0xFFFFFFFF), uint64_t(0x100000001), uint64_t(5) << 32}) {
        ASSERT_TRUE(s.seek(p));
        EXPECT_EQ(s.tell(), p);
    }
    EXPECT_FALSE(s.seek(UINT64_MAX));
}

TEST_F(FileStreamTest, ModesDecideCreationAndAccess)
{
    HvlFileStream s;
    EXPECT_FALSE(s.open(file("none"), HvlFileStream::kReadExisting));
    EXPECT_FALSE(s.open(file("none"), HvlFileStream::kWriteExisting));
    EXPECT_FALSE(s.open(file("none"), HvlFileStream::kReadWriteExisting));
    EXPECT_FALSE(s.open(temp.path(), HvlFileStream::kReadExisting));  // a folder

    create("a", "long contents");
    // kReadWriteCreate empties the existing 13-byte file.
    ASSERT_TRUE(s.open(file("a"), HvlFileStream::kReadWriteCreate));  // truncates
    EXPECT_EQ(s.fileSize(), 0u);
    EXPECT_EQ(s.write("xy", 2), 2u);
    EXPECT_EQ(s.fileSize(), 2u);  // asked again in writing modes
    ASSERT_TRUE(s.seek(0));
    char two[2];
    EXPECT_EQ(s.read(two, 2), 2u);

    ASSERT_TRUE(s.open(file("a"), HvlFileStream::kWriteExisting));  // keeps contents
    EXPECT_EQ(s.fileSize(), 2u);
    // reopen opens the remembered name again in the new mode.
    ASSERT_TRUE(s.reopen(HvlFileStream::kReadExisting));
    EXPECT_EQ(s.fileSize(), 2u);
    s.closeAndRelease();
    EXPECT_FALSE(s.isOpen());
    // closeAndRelease clears the size and releases the auxiliary buffer as well as closing.
    EXPECT_EQ(s.fileSize(), 0u);
    EXPECT_EQ(s.auxBuffer(), nullptr);

    HvlFileStream unnamed;
    // A stream that never opened a name has nothing to reopen.
    EXPECT_FALSE(unnamed.reopen(HvlFileStream::kReadExisting));
}

TEST_F(FileStreamTest, CreateNewNeverOpensAnExistingName)
{
    HvlFileStream s;
    ASSERT_TRUE(s.open(file("new"), HvlFileStream::kWriteCreateNew));
    EXPECT_EQ(s.write("ab", 2), 2u);
    s.close();
    create("old", "keep");
    // kWriteCreateNew fails for any existing name, including one this stream created and a folder;
    // the refused attempts leave "old" at its 4 bytes.
    EXPECT_FALSE(s.open(file("new"), HvlFileStream::kWriteCreateNew));
    EXPECT_FALSE(s.open(file("old"), HvlFileStream::kWriteCreateNew));
    EXPECT_FALSE(s.open(temp.path(), HvlFileStream::kWriteCreateNew));
    ASSERT_TRUE(s.openRead(file("old")));
    EXPECT_EQ(s.fileSize(), 4u);
}

TEST_F(FileStreamTest, LastWriteTimeRoundTrips)
{
    create("a", "x");
    const uint64_t times[] = {133509458997215605ULL, kFileTimeUnixEpoch, kFileTimeUnixEpoch + 1, 125911584000000000ULL};
    // Each time is set through a writing handle, the file is closed, then the time is read back
    // through a fresh read handle and must match to the tick.
    for (uint64_t t : times) {
        HvlFileStream s;
        ASSERT_TRUE(s.open(file("a"), HvlFileStream::kWriteExisting));
        ASSERT_TRUE(s.setWriteTimeAndAttributes(t, kAttributeArchive));
        s.close();
        uint64_t back = 0;
        ASSERT_TRUE(s.openRead(file("a")));
        ASSERT_TRUE(s.lastWriteTime(back));
        EXPECT_EQ(back, t);
    }
}

TEST(FileTime, ConvertsBothWays)
{
    // A tick is 100 ns, so 15 ticks past the Unix epoch are 0 s and 1500 ns.
    UnixTime t = fileTimeToUnix(kFileTimeUnixEpoch + 15);
    EXPECT_EQ(t.seconds, 0);
    EXPECT_EQ(t.nanoseconds, 1500u);
    EXPECT_EQ(fileTimeToUnix(0).seconds, -11644473600LL);
    EXPECT_EQ(unixToFileTime(-11644473600LL, 0), 0u);
    // Times before the file-time epoch clamp to 0.
    EXPECT_EQ(unixToFileTime(-11644473601LL, 0), 0u);
    // 1 s is 10,000,000 ticks, and 999,999,999 ns truncate to 9,999,999 ticks.
    EXPECT_EQ(unixToFileTime(1, 999999999), kFileTimeUnixEpoch + 19999999);
    UnixTime last = fileTimeToUnix(UINT64_MAX);
    // The largest file time survives the round trip.
    EXPECT_EQ(unixToFileTime(last.seconds, last.nanoseconds), UINT64_MAX);
}

}  // namespace
