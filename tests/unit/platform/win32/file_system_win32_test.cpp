// File-system helpers on the real Win32 backend.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_api.h"
#include "support/temp_folder.h"
#include "wide_api_entries.h"

namespace {

// Creates the file and writes the three bytes "kvx". It succeeds only if the open works and all 3
// bytes are written, so later size checks can expect exactly 3.
bool makeFile(const std::string& path)
{
    HvlFileStream file;
    if (!file.open(path, HvlFileStream::kWriteCreate)) return false;
    return file.write("kvx", 3) == 3;
}

bool isFolder(const std::string& path)
{
    // Checks through GetFileAttributesW directly rather than the helpers under test, so a fault in
    // those helpers cannot hide itself. A missing path gives INVALID_FILE_ATTRIBUTES and therefore
    // false.
    DWORD a = GetFileAttributesW(utf8ToWide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Keeps the process's base folder across a test.
class BaseFolderKeeper : public ::testing::Test {
protected:
    // The base folder is process-wide state that relative paths resolve against, so it is restored
    // in TearDown; otherwise a test that moves it would change where later tests' relative paths
    // land.
    void SetUp() override { saved = baseFolder(); }
    void TearDown() override { setBaseFolder(saved); }
    std::string saved;
    TempFolder temp;
};

TEST_F(BaseFolderKeeper, RelativePathsOpenUnderTheBaseFolder)
{
    // From here on, "sub" and "sub\\a.txt" resolve under the temporary folder; the absolute check
    // on the next lines proves the file really landed there.
    setBaseFolder(temp.path());
    ASSERT_TRUE(createFolderTree("sub"));
    ASSERT_TRUE(makeFile("sub\\a.txt"));
    EXPECT_TRUE(pathExists(joinPath(temp.path(), "sub\\a.txt")));
    EXPECT_TRUE(pathExists("sub\\a.txt"));
    HvlFileStream file;
    ASSERT_TRUE(file.openRead("sub\\a.txt"));
    // The stream reports the name as given, relative, not the absolute path it opened.
    EXPECT_EQ(file.name(), "sub\\a.txt");
    EXPECT_EQ(file.fileSize(), 3u);
}

TEST_F(BaseFolderKeeper, SetBaseFolderTakesTheProgramsFolder)
{
    // With no argument the base folder becomes the program's folder, and makeAbsolute joins with
    // one backslash: "x.txt" becomes moduleFolder() + "\\x.txt".
    setBaseFolder();
    EXPECT_EQ(baseFolder(), moduleFolder());
    EXPECT_EQ(makeAbsolute("x.txt"), moduleFolder() + "\\x.txt");
}

TEST(ModuleFolder, IsTheProgramsFolderWithoutSeparator)
{
    std::string program = moduleFileName();
    std::string folder = moduleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    // Depends on the test executable's file name; renaming the binary breaks this check.
    EXPECT_EQ(program, folder + "\\kvx_platform_win32_tests.exe");
    EXPECT_EQ(directoryOf(program), folder);
    EXPECT_TRUE(isFolder(folder));
}

TEST(CreateFolderTree, MakesEveryMissingLevel)
{
    TempFolder temp;
    std::string x = joinPath(temp.path(), "x");
    std::string z = x + "\\y\\z";
    EXPECT_TRUE(createFolderTree(z));
    EXPECT_TRUE(isFolder(x));
    EXPECT_TRUE(isFolder(x + "\\y"));
    EXPECT_TRUE(isFolder(z));
    // A second call on a tree that already stands must still report success.
    EXPECT_TRUE(createFolderTree(z));  // exists already
}

TEST(CreateFolderTree, AFileInTheWayFails)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f.txt");
    ASSERT_TRUE(makeFile(file));
    // A file at the target path fails, and so does any subfolder below a file; the file is left as
    // a file.
    EXPECT_FALSE(createFolderTree(file));
    EXPECT_FALSE(createFolderTree(file + "\\sub"));
    EXPECT_FALSE(isFolder(file));
}

TEST(CreateFolderTree, TrailingSeparatorWithMissingParentsSucceeds)
{
    // The recursion makes the folder itself; the call must not then report
    // failure for a folder that stands there.
    TempFolder temp;
    std::string p = joinPath(temp.path(), "p");
    // With a trailing separator and missing parents, the call must still return true; repeating it
    // on the existing folder must too.
    EXPECT_TRUE(createFolderTree(p + "\\q\\"));
    EXPECT_TRUE(isFolder(p + "\\q"));
    EXPECT_TRUE(createFolderTree(p + "\\q\\"));
}

TEST(PathExists, TrailingSeparatorListsTheFolder)
{
    TempFolder temp;
    std::string empty = joinPath(temp.path(), "empty");
    ASSERT_TRUE(createFolderTree(empty));
    // Even an empty folder counts as existing when named with a trailing backslash; a missing name
    // fails with or without one.
    EXPECT_TRUE(pathExists(empty + "\\"));
    EXPECT_TRUE(pathExists(empty));
    EXPECT_FALSE(pathExists(joinPath(temp.path(), "none\\")));
    EXPECT_FALSE(pathExists(joinPath(temp.path(), "none")));
}

TEST(PathExists, NonAsciiNames)
{
    KVX_WIDE_MODE_ONLY();
    TempFolder temp;
    std::string name = joinPath(temp.path(), "\xE3\x81\x82\xC3\xA9\xF0\x9F\x98\x80.txt");
    ASSERT_TRUE(makeFile(name));
    EXPECT_TRUE(pathExists(name));
    // Confirmed independently through the wide call, so a name mangled consistently by both
    // helpers would still be caught.
    EXPECT_NE(GetFileAttributesW(utf8ToWide(name).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Attributes, RoundTripAndMissingPaths)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "a.txt");
    ASSERT_TRUE(makeFile(file));
    uint32_t wanted = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    EXPECT_TRUE(setAttributes(file, wanted));
    EXPECT_EQ(getAttributes(file), wanted);
    // setAttributes replaces the whole set rather than adding to it: read-only and hidden are gone
    // afterwards.
    EXPECT_TRUE(setAttributes(file, FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(getAttributes(file), static_cast<uint32_t>(FILE_ATTRIBUTE_ARCHIVE));
    // A missing path reads as kInvalidAttributes and cannot be set.
    EXPECT_EQ(getAttributes(file + ".missing"), kInvalidAttributes);
    EXPECT_FALSE(setAttributes(file + ".missing", FILE_ATTRIBUTE_ARCHIVE));
}

TEST(Attributes, LongPathsBeyondTheOldLimit)
{
    KVX_WIDE_MODE_ONLY();
    TempFolder temp;
    // Built with the long-path form directly: the plain calls cannot.
    std::string path = temp.path();
    std::string segment(60, 'd');
    // Each pass adds 61 bytes ("\\" plus 60 letters) until the path reaches 300 bytes, past the
    // classic 260-character limit; every level is made with the "\\\\?\\" prefix.
    while (path.size() < 300) {
        path += "\\" + segment;
        ASSERT_TRUE(CreateDirectoryW(utf8ToWide("\\\\?\\" + path).c_str(), nullptr)) << path.size();
    }
    // The helpers get a plain long path, so they must reach it on their own.
    EXPECT_EQ(getAttributes(path), kAttributeDirectory);
    EXPECT_TRUE(setAttributes(path, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(getAttributes(path), static_cast<uint32_t>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
}

TEST(Attributes, SlashesAreTakenAsSeparators)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "s.txt");
    ASSERT_TRUE(makeFile(file));
    std::string slashed = file;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    // A path with forward slashes must read the same attributes as the backslashed one.
    EXPECT_EQ(getAttributes(slashed), getAttributes(file));
}

// Attributes set through the open handle where the system can, by the
// file's name where it cannot. None at all clears read-only, hidden and
// system (the system may still report the file as archived).
TEST(StreamAttributes, ThroughTheHandleOrByName)
{
    // The set that the first setWriteTimeAndAttributes call always applies, so the second call has
    // to clear or replace it.
    const DWORD blocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const DWORD cases[] = {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0x27,
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0};
    // Runs every case twice: once with SetFileInformationByHandle available, once with the entry
    // nulled so the stream must fall back to setting attributes by name.
    for (bool byHandle : {true, false}) {
        SCOPED_TRACE(byHandle ? "through the handle" : "by name");
        TempFolder temp;
        auto saved = wideApi.SetFileInformationByHandle;
        if (!byHandle) wideApi.SetFileInformationByHandle = nullptr;
        int n = 0;
        for (DWORD wanted : cases) {
            // Each case gets its own file ("1", "2", ...) inside this pass's temporary folder.
            std::string file = joinPath(temp.path(), std::to_string(++n));
            HvlFileStream s;
            ASSERT_TRUE(s.open(file, HvlFileStream::kWriteCreateNew));
            EXPECT_EQ(s.write("kvx", 3), 3u);
            ASSERT_TRUE(s.setWriteTimeAndAttributes(133400000000000000ULL, FILE_ATTRIBUTE_ARCHIVE | blocking));
            EXPECT_TRUE(s.setWriteTimeAndAttributes(133500000000000000ULL, wanted)) << wanted;
            s.close();
            uint32_t reported = getAttributes(file);
            // For a request of no attributes, only the blocking bits are checked, since the system
            // may still report archive.
            if (wanted) {
                EXPECT_EQ(reported, wanted);
            } else {
                EXPECT_EQ(reported & blocking, 0u);
            }
            // Reopening for reading checks that the second write time, not the first, stayed on
            // the file.
            ASSERT_TRUE(s.openRead(file));
            uint64_t time = 0;
            EXPECT_TRUE(s.lastWriteTime(time));
            EXPECT_EQ(time, 133500000000000000ULL);
        }
        wideApi.SetFileInformationByHandle = saved;
    }
}

// The mark that removes an unfinished file even when the process is ended.
TEST(StreamDeleteMark, GoesWithTheLastHandleUnlessCleared)
{
    KVX_WIDE_MODE_ONLY();
    TempFolder temp;
    // Two passes: with the mark kept the file disappears on close even though it was made
    // read-only; with the mark cleared it survives.
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "mark cleared" : "mark kept");
        std::string file = joinPath(temp.path(), cleared ? "kept" : "gone");
        HvlFileStream s;
        ASSERT_TRUE(s.open(file, HvlFileStream::kWriteCreateNew));
        EXPECT_EQ(s.write("kvx", 3), 3u);
        ASSERT_TRUE(s.setDeleteWhenClosed(true));
        EXPECT_TRUE(
            s.setWriteTimeAndAttributes(133500000000000000ULL, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
        if (cleared) {
            EXPECT_TRUE(s.setDeleteWhenClosed(false));
        }
        s.close();
        EXPECT_EQ(pathExists(file), cleared);
    }
    WideApiTable saved = wideApi;
    // Without SetFileInformationByHandle the mark cannot be set, and setDeleteWhenClosed must say
    // so by returning false; the table is restored before the check.
    wideApi.SetFileInformationByHandle = nullptr;
    HvlFileStream s;
    ASSERT_TRUE(s.open(joinPath(temp.path(), "old-system"), HvlFileStream::kWriteCreateNew));
    bool marked = s.setDeleteWhenClosed(true);
    wideApi = saved;
    EXPECT_FALSE(marked);
}

TEST(ReplaceFile, ClearsWhatBlocksTheOldFile)
{
    TempFolder temp;
    const DWORD blocking[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, 0x27};
    for (DWORD old : blocking) {
        SCOPED_TRACE(old);
        std::string from = joinPath(temp.path(), "new" + std::to_string(old));
        std::string to = joinPath(temp.path(), "old" + std::to_string(old));
        ASSERT_TRUE(makeFile(from));
        // The new file carries archive plus read-only, which the replaced target must end up with.
        ASSERT_TRUE(setAttributes(from, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(makeFile(to));
        ASSERT_TRUE(setAttributes(to, old));
        // The target's current attributes are passed in, so replaceFile can clear whichever of
        // them blocks the move.
        EXPECT_TRUE(replaceFile(from, to, pathAttributes(to)));
        EXPECT_FALSE(pathExists(from));
        // The moved file keeps its own attributes, not the old file's.
        EXPECT_EQ(getAttributes(to), static_cast<uint32_t>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    }
}

TEST(ReplaceFile, LeavesLinksAlone)
{
    TempFolder temp;
    std::string victim = joinPath(temp.path(), "victim.txt"), link = joinPath(temp.path(), "link.txt");
    std::string from = joinPath(temp.path(), "new");
    ASSERT_TRUE(makeFile(victim));
    ASSERT_TRUE(makeFile(from));
    CreateSymbolicLinkW(utf8ToWide(link).c_str(), utf8ToWide(victim).c_str(), 0x2);
    uint32_t linkAttributes = pathAttributes(link);
    // Where the link could not be made, or does not read back as a link, the test is skipped
    // rather than failed.
    if (linkAttributes == kInvalidAttributes || !(linkAttributes & kAttributeLink))
        GTEST_SKIP() << "this system cannot make symbolic links";
    // Replacing a symbolic link is refused: the link keeps its attributes and the source file
    // stays where it was.
    EXPECT_FALSE(replaceFile(from, link, linkAttributes));
    EXPECT_EQ(pathAttributes(link), linkAttributes);
    EXPECT_TRUE(pathExists(from));
}

// A missing wide entry sends the call to the "A" function.
TEST(AnsiFallback, HelpersWorkWithoutTheirWideEntries)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "plain.txt");
    std::string moved = joinPath(temp.path(), "moved.txt");
    // Eight wide entries are nulled so every helper must use the "A" function; results are stored
    // first and the table is restored before any EXPECT runs, so failures report and later tests
    // run with the full table.
    WideApiTable saved = wideApi;
    wideApi.CreateFileW = nullptr;
    wideApi.GetFileAttributesW = nullptr;
    wideApi.SetFileAttributesW = nullptr;
    wideApi.CreateDirectoryW = nullptr;
    wideApi.FindFirstFileW = nullptr;
    wideApi.GetModuleFileNameW = nullptr;
    wideApi.MoveFileExW = nullptr;
    wideApi.DeleteFileW = nullptr;
    bool made = makeFile(file);
    bool folder = createFolderTree(joinPath(temp.path(), "a\\b"));
    bool found = pathExists(file);
    bool changed = setAttributes(file, FILE_ATTRIBUTE_READONLY);
    uint32_t attributes = getAttributes(file);
    std::string program = moduleFileName();
    uint32_t plain = pathAttributes(file);
    bool replaced = makeFile(moved) && setAttributes(moved, FILE_ATTRIBUTE_HIDDEN) &&
                    replaceFile(file, moved, pathAttributes(moved));
    bool removed = removeFile(moved);
    wideApi = saved;
    EXPECT_TRUE(made);
    EXPECT_TRUE(folder);
    EXPECT_TRUE(found);
    EXPECT_TRUE(changed);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, static_cast<uint32_t>(FILE_ATTRIBUTE_READONLY));
    // The "A" route must give the same program path as the wide route once the table is back.
    EXPECT_EQ(program, moduleFileName());
    EXPECT_EQ(plain & (kAttributeLink | kAttributeDirectory), 0u);
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(pathExists(file));
    EXPECT_FALSE(pathExists(moved));
}

}  // namespace
