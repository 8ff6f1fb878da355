// findChunkInFile: the payload is found by scanning the file's first MiB for
// a valid header with the tag.
#include <gtest/gtest.h>

#include "built_archive_fixture.h"

namespace {

using FindChunkTest = BuiltArchiveTest;

// Builds a zeroed file of fileSize bytes with the first 32 bytes of an empty-body chunk image
// copied to offset at, so at must be no more than fileSize - 32.
Bytes withHeaderAt(size_t fileSize, size_t at)
{
    Bytes file(fileSize, 0);
    Bytes header = chunkImage("KVXA", Bytes());
    std::copy(header.begin(), header.begin() + 32, file.begin() + at);
    return file;
}

TEST_F(FindChunkTest, FindsTheFirstValidHeaderAfterBareTags)
{
    // The bare "KVXA" tags at offsets 2 and 6 are not valid headers, so the real header after the
    // 10-byte prefix is found at 10. A tag that is absent gives -1 without logging.
    Bytes file = Bytes{'M', 'Z', 'K', 'V', 'X', 'A', 'K', 'V', 'X', 'A'};
    Bytes header = chunkImage("KVXA", Bytes{1, 2, 3});
    file.insert(file.end(), header.begin(), header.end());
    writeFile(archivePath(), file);
    LoggedReader reader;
    EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXA"), 10);
    EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXS"), -1);
    EXPECT_TRUE(reader.log.messages.empty());
}

TEST_F(FindChunkTest, TooShortFileGivesZero)
{
    // A 31-byte file cannot hold a 32-byte header, and the result is 0 rather than the -1 given
    // for a file where the tag is not found.
    Bytes file = withHeaderAt(32, 0);
    file.pop_back();
    writeFile(archivePath(), file);
    LoggedReader reader;
    EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXA"), 0);
    EXPECT_TRUE(reader.log.messages.empty());
}

TEST_F(FindChunkTest, HeaderWithBadCrcIsNotAMatch)
{
    Bytes file = withHeaderAt(100, 20);
    file[20 + 8] ^= 1;  // body size changes, header CRC no longer fits
    writeFile(archivePath(), file);
    LoggedReader reader;
    EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXA"), -1);
}

TEST_F(FindChunkTest, OnlyTheFirstMebibyteIsScanned)
{
    struct Case {
        size_t at;
        int64_t expected;
    } cases[] = {{0, 0}, {0x100000 - 32, 0x100000 - 32}, {0x100000 - 31, -1}, {0x100000 + 16, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        writeFile(archivePath(), withHeaderAt(0x100000 + 64, c.at));
        LoggedReader reader;
        EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXA"), c.expected);
    }
}

TEST_F(FindChunkTest, MissingFileIsReportedAndGivesZero)
{
    LoggedReader reader;
    std::string missing = joinPath(temp.path(), "missing.exe");
    // A missing file gives 0, like a too-short one, but it also logs kMsgCannotOpenFile with the
    // path.
    EXPECT_EQ(reader.findChunkIn(missing, "KVXA"), 0);
    EXPECT_EQ(reader.log.messages, (std::vector<std::pair<uint32_t, std::string>>{{kMsgCannotOpenFile, missing}}));
}

}  // namespace
