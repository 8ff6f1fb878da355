// Start-up's reading of a real self-extractor file: the settings with their
// start-up adjustments, and the archive's key flag.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/kvxa_file.h"
#include "core/chunk.h"
#include "extractor/driver_state.h"
#include "extractor/extraction_worker.h"
#include "extractor/load_settings.h"
#include "extractor/message_box.h"
#include "platform/file_stream.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

// Collects the text of every box shown during a test. recordBox answers IDOK so nothing blocks.
std::vector<std::string> boxTexts;
int recordBox(HWND, const HvlText& text, const HvlText&, UINT)
{
    boxTexts.push_back(text);
    return IDOK;
}

// Offset of a leaf's body inside a payload file: `tags` lead from a root
// found by scanning (the first tag) down to the leaf.
uint64_t bodyOffsetOf(const std::string& path, const std::vector<std::string>& tags)
{
    // Scans the file for the first tag to find the root, and views the region from there to the
    // end of the file. It then walks findChild through every tag, the first included. The tests
    // use the result as an index into the whole file's bytes.
    HvlFileStream file;
    EXPECT_TRUE(file.open(path, HvlFileStream::kReadExisting));
    HvlKVXAFile reader;
    int64_t root = reader.findChunkInFile(file, tags[0]);
    EXPECT_GE(root, 0);
    HvlSChunk region;
    region.attach(&file, static_cast<uint64_t>(root), file.fileSize() - static_cast<uint64_t>(root));
    HvlSChunk* chunk = &region;
    for (const std::string& tag : tags)
        chunk = chunk->findChild(tag);
    return chunk->bodyOffset();
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    // Binary mode writes the patched bytes with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LoadSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        boxTexts.clear();
        // The previous box function is kept so TearDown can put it back.
        previous = setMessageBoxFunction(recordBox);
    }
    void TearDown() override
    {
        setMessageBoxFunction(previous);
        programFile.close();  // lets the temporary folder go
    }

    // A copy of a vector in the temporary folder, changed by `patch`.
    template <typename Patch>
    std::string patchedCopy(const char* vector, Patch patch)
    {
        // The patch receives the path of the unchanged original, so it can locate chunks there,
        // and edits only the in-memory bytes. The copy goes into the temporary folder under the
        // vector's own name.
        const std::string original = vectorPath(std::string("sfx/") + vector);
        Bytes bytes = readFileBytes(original);
        patch(original, bytes);
        std::string copy = temp.path() + "\\" + vector;
        writeBytes(copy, bytes);
        return copy;
    }

    TempFolder temp;
    MessageBoxFunction previous = nullptr;
};

TEST_F(LoadSettingsTest, ReadsTextsAndResolvesTheProgramFilesMacro)
{
    // "D:\\Apps" stands in for the program files folder. The destination macro resolves to it, and
    // the result lands in both the global and the text slot.
    ASSERT_TRUE(loadSettingsFrom(vectorPath("sfx/stored-nested.exe"), "D:\\Apps"));
    EXPECT_EQ(defaultDestination, "D:\\Apps\\Example");
    EXPECT_EQ(sfxText(TXT_DEFAULT_DESTINATION), "D:\\Apps\\Example");
    EXPECT_EQ(sfxText(TXT_NEXT), "&Next >");
    EXPECT_EQ(sfxSettings.info.windowWidth, 480u);
    EXPECT_EQ(archiveEnciphered, 0u);
    EXPECT_EQ(keyMode, kKeyNone);
    EXPECT_TRUE(boxTexts.empty());
}

// The file stays open after start-up, shared for reading only, and later
// tasks read the archive through that handle.
TEST_F(LoadSettingsTest, TheProgramFileStaysOpenForTheWholeRun)
{
    // The empty patch only makes a copy, so the move and delete attempts never touch the shared
    // vector.
    std::string path = patchedCopy("password.exe", [](const std::string&, Bytes&) {});
    ASSERT_TRUE(loadSettingsFrom(path, "C:\\PF"));
    const WideString wide = utf8ToWide(path);
    // The write-open below asks for every share mode and still fails. Together with the failed
    // move and delete, this shows the open handle denies write and delete sharing.
    EXPECT_FALSE(MoveFileW(wide.c_str(), utf8ToWide(path + ".moved").c_str()));
    HANDLE writer = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(wide.c_str()));

    // These key globals outlive the test, so they are set for prepareReader and cleared again
    // afterwards.
    keyMode = kKeyPassword;
    enteredPassword = "secret";
    std::unique_ptr<HvlKVXAFile> reader(new HvlKVXAFile);
    ASSERT_TRUE(prepareReader(*reader));
    EXPECT_TRUE(reader->openCatalogue());
    EXPECT_GT(reader->entryCount(), 0u);
    keyMode = kKeyNone;
    enteredPassword.clear();
    EXPECT_TRUE(boxTexts.empty());
}

TEST_F(LoadSettingsTest, EncipheredArchiveIsFlagged)
{
    ASSERT_TRUE(loadSettingsFrom(vectorPath("sfx/password.exe"), "C:\\Program Files"));
    EXPECT_EQ(archiveEnciphered, 1u);
    EXPECT_TRUE(boxTexts.empty());
}

TEST_F(LoadSettingsTest, InstallWordingReplacesTheWizardTexts)
{
    // The offset is found in the original, and only the copy's byte is set to 1.
    std::string path = patchedCopy("stored-nested.exe", [](const std::string& original, Bytes& bytes) {
        bytes[bodyOffsetOf(original, {"KVXS", "INFO"}) + 20] = 1;  // installWording
    });
    ASSERT_TRUE(loadSettingsFrom(path, "C:\\PF"));
    // Each wizard slot takes its install counterpart. The welcome text is the install format
    // filled with the product name.
    EXPECT_EQ(sfxText(TXT_DEST_LABEL), sfxText(TXT_DEST_LABEL_ALT));
    EXPECT_EQ(sfxText(TXT_WELCOME),
              formatWithOneString(sfxText(TXT_INSTALL_WELCOME_FORMAT), sfxText(TXT_PRODUCT_NAME)));
    EXPECT_EQ(sfxText(TXT_DEST_PROMPT), sfxText(TXT_INSTALL_DEST_PROMPT));
    EXPECT_EQ(sfxText(TXT_READY), sfxText(TXT_INSTALL_READY));
    EXPECT_EQ(sfxText(TXT_WORKING), sfxText(TXT_INSTALL_WORKING));
    EXPECT_EQ(sfxText(TXT_DONE), sfxText(TXT_INSTALL_DONE));
    EXPECT_NE(sfxText(TXT_WELCOME).find("installs"), std::string::npos);
}

TEST_F(LoadSettingsTest, DamagedArchiveHeaderShowsItsMessageAndFails)
{
    std::string path = patchedCopy("stored-nested.exe", [](const std::string& original, Bytes& bytes) {
        // XOR with 0x40 flips a single bit in the archive header's body.
        bytes[bodyOffsetOf(original, {"KVXA", "INFO", "IARC"}) + 48] ^= 0x40;
    });
    EXPECT_FALSE(loadSettingsFrom(path, "C:\\PF"));
    // Failure shows exactly one box, the damaged-archive text.
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], sfxText(TXT_ARCHIVE_DAMAGED));
}

TEST_F(LoadSettingsTest, FileWithoutPayloadFailsQuietly)
{
    // A file with no payload and a missing path both fail without a box, unlike the damaged
    // header.
    EXPECT_FALSE(loadSettingsFrom(vectorPath("sfx/key-file.key"), "C:\\PF"));
    EXPECT_FALSE(loadSettingsFrom(temp.path() + "\\missing.exe", "C:\\PF"));
    EXPECT_TRUE(boxTexts.empty());
}

TEST(ProgramFilesFolder, NamesAFolderWithoutTrailingSeparator)
{
    // The folder must be non-empty, have no trailing backslash and exist on disk.
    const std::string folder = programFilesFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
