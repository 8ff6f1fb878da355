// Key files are read only when they are ordinary files on disk: a pipe,
// FIFO, device or folder named as the key file is refused at once, never
// waited on and never read.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>

#include "support/fifo_unblocker.h"
#endif

#include <string>
#include <utility>
#include <vector>

#include "archive_builder.h"
#include "platform/paths.h"
#include "reader_harness.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

class KeyFileTest : public ::testing::Test {
protected:
    void expectRefused(const std::string& path)
    {
        SCOPED_TRACE(path);
        LoggedReader reader;
        HvlText text;
        EXPECT_FALSE(reader.keyFilePassword(path, text));
        EXPECT_EQ(reader.log.messages,
                  (std::vector<std::pair<uint32_t, std::string>>(1, std::make_pair(kMsgCannotOpenFile, path))));
    }

    TempFolder temp;
};

TEST_F(KeyFileTest, AnOrdinaryFileIsDigestedIntoItsPassword)
{
    const std::string key = joinPath(temp.path(), "plain.key");
    writeFile(key, Bytes{'k', 'e', 'y'});
    LoggedReader reader;
    HvlText text;
    EXPECT_TRUE(reader.keyFilePassword(key, text));
    EXPECT_EQ(text,
              "8335fa56d487562de248f47befc72743334051ddffcc2c09275f665454990317"
              "594745ee17c08f798cd7dce0ba8155dcda14f6398c1d1545116520a133017c09");
    EXPECT_TRUE(reader.log.messages.empty());
}

TEST_F(KeyFileTest, FoldersAndDevicesAreRefused)
{
    expectRefused(temp.path());
#ifdef _WIN32
    expectRefused("\\\\.\\NUL");
#else
    expectRefused("/dev/null");
    expectRefused("/dev/zero");  // would never end
#endif
}

#ifdef _WIN32
// The pipe's server is the kind of peer that could otherwise act with an
// elevated stub's token, or stall its digest.
TEST_F(KeyFileTest, ANamedPipeIsRefused)
{
    const std::string name = "\\\\.\\pipe\\kvx-key-" + std::to_string(GetCurrentProcessId());
    HANDLE pipe =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    expectRefused(name);
    CloseHandle(pipe);
}
#else
TEST_F(KeyFileTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = temp.path() + "/key.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FifoUnblocker unblocker(fifo);
    expectRefused(fifo);
}
#endif

}  // namespace
