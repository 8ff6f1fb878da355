// Extraction of hand-built archives: block boundaries, folders, empty files,
// CRC failures, existing paths, links below the destination, and damaged or
// truncated block streams.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "built_archive_fixture.h"
#include "core/crc32.h"
#include "planted_link.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

// Extraction tests share leftovers() for checking that no temporary file survives an extraction.
class ExtractionTest : public BuiltArchiveTest {
protected:
    // Files written under a temporary name that were never cleaned up.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> found;
        for (const std::string& name : everything())
            if (name.find("~kvx") != std::string::npos) found.push_back(name);
        return found;
    }
};

// What the system reports once an extraction applied `attributes`: POSIX
// keeps only read-only, and reports every file as archived.
uint32_t reportedAttributes(uint32_t attributes)
{
#ifdef _WIN32
    // Windows reports the applied attribute bits unchanged.
    return attributes;
#else
    // On POSIX, a hidden folder (0x12) reports as a plain folder, and a stored 0x27 reports as
    // archive plus read-only.
    if (attributes & kAttributeDirectory) return kAttributeDirectory;
    return kAttributeArchive | (attributes & kAttributeReadOnly);
#endif
}

// Checks both the contents and the last-write time; the time must equal the stored 64-bit value
// exactly.
void expectExtracted(const std::string& path, const TestEntry& entry)
{
    SCOPED_TRACE(path);
    EXPECT_EQ(readWholeFile(path), entry.contents);
    HvlFileStream file;
    uint64_t time = 0;
    ASSERT_TRUE(file.openRead(path));
    ASSERT_TRUE(file.lastWriteTime(time));
    EXPECT_EQ(time, entry.lastWriteTime);
}

// One block size and the sizes of the files, in archive order.
struct LayoutCase {
    const char* what;
    uint32_t blockSize;
    std::vector<size_t> sizes;
};

class BlockLayout : public BuiltArchiveTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each file gets its own seed and its own time, so content shifted or swapped between files fails
// the comparison.
TEST_P(BlockLayout, FilesComeOutWhole)
{
    ArchiveRecipe recipe;
    recipe.blockSize = GetParam().blockSize;
    uint32_t seed = 0;
    for (size_t size : GetParam().sizes) {
        ++seed;
        // Names run f1, f2 and so on, one per size.
        recipe.entries.push_back(fileEntry(std::string(1, 'f').append(std::to_string(seed)),
                                           pseudoRandomBytes(size, seed), 133500000000000000ULL + seed));
    }
    LoggedReader reader;
    configure(reader, write(recipe));
    ASSERT_TRUE(reader.extract());
    EXPECT_TRUE(reader.log.errors().empty());
    for (const TestEntry& e : recipe.entries)
        expectExtracted(extracted(e.name), e);
}

// The cases put file ends at, inside and across block boundaries. For example, 70, 5, 120 and 1
// bytes in 64-byte blocks give blocks of 64, 64, 64 and 4 bytes, so the second file starts and
// ends inside the second block.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockLayout,
                         ::testing::Values(LayoutCase{"three_files_in_one_block", 4096, {10, 20, 30}},
                                           LayoutCase{"one_file_over_three_blocks", 100, {250}},
                                           LayoutCase{"file_ends_at_block_end", 100, {100, 50}},
                                           LayoutCase{"ends_and_starts_mid_block", 64, {70, 5, 120, 1}},
                                           LayoutCase{"empty_files_between", 32, {0, 40, 0, 0, 24, 0}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return std::string(param.param.what);
                         });

// Only read-only, hidden, system and archive are applied; the stored word's
// other bits (a reparse-point bit among them) are ignored.
TEST_F(ExtractionTest, FoldersEmptyFilesAndAttributes)
{
    // These bits are set on top of the real attributes; the checks below show that none of them is
    // applied.
    const uint32_t strayBits = 0x80000000u | 0x4000 | 0x800 | 0x400 | 0x100 | 0x80;
    ArchiveRecipe recipe;
    TestEntry readOnly = fileEntry("docs\\sub\\locked.txt", Bytes{'x'});
    readOnly.attributes = 0x21 | strayBits;
    TestEntry hiddenFolder = folderEntry("docs\\hidden");
    hiddenFolder.attributes = 0x12 | strayBits;
    recipe.entries = {
        folderEntry("top"), folderEntry("docs"), folderEntry("docs\\sub"), fileEntry("docs\\empty.txt", Bytes()),
        readOnly,           hiddenFolder};
    // Only the locked file has content, one 'x', so the whole data is one block; this is the same
    // stream the default block size would give.
    recipe.dataBody = blockStream(Bytes{'x'}, 16);
    LoggedReader reader;
    configure(reader, write(recipe));
    ASSERT_TRUE(reader.extract());
    // Folder entries, even one with stray bits, come out as plain folders.
    EXPECT_EQ(getAttributes(extracted("top")), 0x10u);
    EXPECT_EQ(getAttributes(extracted("docs\\sub")), 0x10u);
    EXPECT_EQ(getAttributes(extracted("docs\\hidden")), reportedAttributes(0x12));
    // An empty file still gets a file of its own, with the archive attribute.
    EXPECT_EQ(getAttributes(extracted("docs\\empty.txt")), 0x20u);
    EXPECT_EQ(getAttributes(extracted("docs\\sub\\locked.txt")), 0x21u);
    expectExtracted(extracted("docs\\empty.txt"), recipe.entries[3]);
    expectExtracted(extracted("docs\\sub\\locked.txt"), recipe.entries[4]);
    // Folders send no notices.
    EXPECT_EQ(reader.log.messages.size(), 4u);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

// Two empty files and a "DATA" body with no "KVXC" chunk at all: extraction must not wait for
// bytes that no file needs.
TEST_F(ExtractionTest, EmptyFilesNeedNoBlocks)
{
    ArchiveRecipe recipe;
    recipe.entries = {fileEntry("a", Bytes()), fileEntry("b", Bytes())};
    recipe.dataBody = Bytes();
    LoggedReader reader;
    configure(reader, write(recipe));
    EXPECT_TRUE(reader.extract());
    EXPECT_TRUE(pathExists(extracted("b")));
}

// A damaged file never reaches its real name: an old file there stays as it
// was, and the temporary file is gone.
TEST_F(ExtractionTest, CrcMismatchLeavesNoDamagedFile)
{
    ArchiveRecipe recipe;
    // Five 50-byte files in 64-byte blocks: the third file spans bytes 100 to 149, across the
    // block boundary at 128, and its stored CRC is wrong.
    for (int i = 1; i <= 5; ++i)
        recipe.entries.push_back(fileEntry(std::string(1, 'f').append(std::to_string(i)), pseudoRandomBytes(50, i)));
    recipe.entries[2].crc = 12345;
    recipe.blockSize = 64;
    BuiltArchive built = write(recipe);
    // The same archive is extracted twice, first into a missing destination and then with an old
    // f3 in the way, which the first run's files also face.
    for (bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "an old file in the way" : "no old file");
        if (oldFile) {
            ASSERT_TRUE(createFolderTree(destination()));
            writeFile(extracted("f3"), Bytes{'o', 'l', 'd'});
        }
        LoggedReader reader;
        configure(reader, built);
        EXPECT_FALSE(reader.extract());
        ASSERT_EQ(reader.log.errors().size(), 1u);
        // The only error is for f3, the file whose CRC is wrong.
        EXPECT_EQ(reader.log.errors()[0], std::make_pair(kMsgCrcMismatch, extracted("f3")));
        EXPECT_EQ(pathExists(extracted("f3")), oldFile);
        if (oldFile) {
            EXPECT_EQ(readWholeFile(extracted("f3")), (Bytes{'o', 'l', 'd'}));
        }
        EXPECT_TRUE(pathExists(extracted("f2")));
        // Extraction stops at the damaged file: f1 and f2 are extracted, with two extracted
        // notices, and f4 never appears.
        EXPECT_FALSE(pathExists(extracted("f4")));
        EXPECT_EQ(reader.log.count(kMsgFileExtracted), 2u);
        EXPECT_EQ(leftovers(), std::vector<std::string>());
    }
}

// What stands at a file's name beforehand, against the outcome. Read-only,
// hidden and system files are replaced (so a package runs twice); a folder
// or a link is refused and left as it was.
struct TargetCase {
    const char* what;
    // What prepare() places at the file's name before extraction.
    enum Kind { kNothing, kFile, kFolder, kLinkToFile } kind;
    // Attributes set on the old file when kind is kFile.
    uint32_t oldAttributes;
    uint32_t refusal;  // 0: the new file replaces the old one
};

// Lets gtest print the case's description in failure messages instead of its raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.what;
}

class ExistingTarget : public ExtractionTest, public ::testing::WithParamInterface<TargetCase> {
protected:
    // A file outside the destination, used as the target of a planted link.
    std::string victim() const { return joinPath(temp.path(), "victim.txt"); }

    // Makes the destination, then puts the case's old file, folder or link at the target; the link
    // macro may skip the test where links cannot be made.
    void prepare(const TargetCase& c, const std::string& target)
    {
        ASSERT_TRUE(createFolderTree(destination()));
        switch (c.kind) {
            case TargetCase::kNothing:
                break;
            case TargetCase::kFile:
                writeFile(target, Bytes{'o', 'l', 'd'});
                ASSERT_TRUE(setAttributes(target, c.oldAttributes));
                break;
            case TargetCase::kFolder:
                ASSERT_TRUE(createFolderTree(target));
                break;
            case TargetCase::kLinkToFile:
                writeFile(victim(), Bytes{'v'});
                KVX_PLANT_LINK_OR_SKIP(victim(), target, false);
                break;
        }
    }
};

TEST_P(ExistingTarget, IsReplacedOrLeftAlone)
{
    const TargetCase& c = GetParam();
    ArchiveRecipe recipe;
    recipe.entries = {fileEntry("t.txt", Bytes{'n', 'e', 'w'})};
    BuiltArchive built = write(recipe);
    const std::string target = extracted("t.txt");
    prepare(c, target);
    // An assert or skip inside prepare() returns only from prepare(), so the test checks here
    // before going on.
    if (IsSkipped() || HasFatalFailure()) return;

    LoggedReader reader;
    configure(reader, built);
    EXPECT_EQ(reader.extract(), c.refusal == 0);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
    if (c.refusal == 0) {
        EXPECT_TRUE(reader.log.errors().empty());
        // The overwrite question is asked only when something stands at the name, even for
        // read-only, hidden or system files that are then replaced.
        EXPECT_EQ(reader.log.count(kMsgAskOverwrite), c.kind == TargetCase::kNothing ? 0u : 1u);
        expectExtracted(target, recipe.entries[0]);
        // The new file has the entry's 0x20, not the old file's read-only or hidden bits.
        EXPECT_EQ(getAttributes(target), 0x20u);
        return;
    }
    EXPECT_EQ(reader.log.errors(), (std::vector<std::pair<uint32_t, std::string>>{{c.refusal, target}}));
    if (c.kind == TargetCase::kFolder) {
        // The folder is still a folder and was not replaced.
        EXPECT_EQ(getAttributes(target), kAttributeDirectory);
    }
    if (c.kind == TargetCase::kLinkToFile) {
        // The link is still there and its target keeps its byte, so nothing was written through
        // the link.
        EXPECT_TRUE(isLinkAt(target));
        EXPECT_EQ(readWholeFile(victim()), Bytes{'v'});
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ExistingTarget,
    ::testing::Values(TargetCase{"nothing", TargetCase::kNothing, 0, 0},
                      TargetCase{"plain_file", TargetCase::kFile, 0x20, 0},
                      TargetCase{"read_only_file", TargetCase::kFile, 0x21, 0},
                      TargetCase{"hidden_file", TargetCase::kFile, 0x22, 0},
                      TargetCase{"system_file", TargetCase::kFile, 0x24, 0},
                      TargetCase{"read_only_hidden_system_file", TargetCase::kFile, 0x27, 0},
                      TargetCase{"folder", TargetCase::kFolder, 0, kMsgCannotOpenFile},
                      TargetCase{"link_to_a_file", TargetCase::kLinkToFile, 0, kMsgCannotOpenFile}),
    [](const ::testing::TestParamInfo<TargetCase>& param) { return std::string(param.param.what); });

// A name that comes twice in one package lands in a folder the unpack has
// just made, where nothing is asked before the move: what the first entry
// left must still be replaced, or refused when it is a folder.
TEST_F(ExtractionTest, SameNameTwiceInFoldersTheUnpackMade)
{
    struct Case {
        // Entry name used for both entries.
        const char* name;
        // Whether the first entry is a folder rather than a file.
        bool firstIsFolder;
        uint32_t firstAttributes;
        // Expected refusal message, or 0 when the second entry must replace the first.
        uint32_t refusal;
    };
    const Case cases[] = {
        {"t.txt", false, 0x21, 0},
        {"d\\t.txt", false, 0x27, 0},
        {"d\\t.txt", true, 0, kMsgCannotOpenFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.firstIsFolder ? " after a folder" : " after a file"));
        // Each case starts with no box, so every folder on the way is made by this extraction.
        std::filesystem::remove_all(temp.fsPath() / "box");
        ArchiveRecipe recipe;
        TestEntry first = c.firstIsFolder ? folderEntry(c.name) : fileEntry(c.name, Bytes{'o', 'l', 'd'});
        // A folder entry gets only the directory bit; a file entry gets read-only (0x21) or
        // read-only, hidden and system (0x27).
        first.attributes = c.firstIsFolder ? kAttributeDirectory : c.firstAttributes;
        TestEntry second = fileEntry(c.name, Bytes{'n', 'e', 'w'});
        recipe.entries = {first, second};
        BuiltArchive built = write(recipe);
        LoggedReader reader;
        configure(reader, built);
        EXPECT_EQ(reader.extract(), c.refusal == 0);
        EXPECT_EQ(leftovers(), std::vector<std::string>());
        if (c.refusal == 0) {
            EXPECT_TRUE(reader.log.errors().empty());
            expectExtracted(extracted(c.name), second);
        } else {
            EXPECT_EQ(reader.log.errors(),
                      (std::vector<std::pair<uint32_t, std::string>>{{c.refusal, extracted(c.name)}}));
            // Only the directory bit is checked, since the other bits a folder reports differ
            // between systems.
            EXPECT_EQ(getAttributes(extracted(c.name)) & kAttributeDirectory, kAttributeDirectory);
        }
    }
}

// A second run into the same destination must replace the file that the first run left read-only,
// hidden and system, with no error.
TEST_F(ExtractionTest, SamePackageTwice)
{
    ArchiveRecipe recipe;
    TestEntry locked = fileEntry("docs\\locked.txt", Bytes{'x', 'y'});
    locked.attributes = 0x27;
    recipe.entries = {folderEntry("docs"), locked};
    BuiltArchive built = write(recipe);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        LoggedReader reader;
        configure(reader, built);
        EXPECT_TRUE(reader.extract());
        EXPECT_TRUE(reader.log.errors().empty());
        // Checked after each run, so the second run gives the file its attributes again.
        EXPECT_EQ(getAttributes(extracted("docs\\locked.txt")), reportedAttributes(0x27));
    }
    expectExtracted(extracted("docs\\locked.txt"), locked);
}

// --- links below the destination: refused before anything is written ---

struct LinkCase {
    const char* what;
    const char* link;    // below the destination
    const char* target;  // below the folder elsewhere; "" for that folder
    bool toFolder;
    // Name of the refused entry.
    const char* entryName;
    // Whether that entry is a folder entry rather than a file entry.
    bool folderEntry;
    // The one error expected, logged with the reported path.
    uint32_t refusal;
    const char* reported;  // below the destination
    // A file in its own top folder, extracted before the refused entry, so
    // that the folders checked for it are not asked again; "" for none.
    const char* earlier = "";
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.what;
}

class PlantedLink : public ExtractionTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    // A folder outside the destination that holds the victim file and is the target of folder
    // links.
    std::string elsewhere() const { return joinPath(temp.path(), "elsewhere"); }
};

TEST_P(PlantedLink, IsNeverWrittenThrough)
{
    const LinkCase& c = GetParam();
    ArchiveRecipe recipe;
    // The earlier file comes first, so its folders are made and checked before the refused entry.
    if (*c.earlier) recipe.entries.push_back(fileEntry(c.earlier, Bytes{'e'}));
    recipe.entries.push_back(c.folderEntry ? folderEntry(c.entryName) : fileEntry(c.entryName, Bytes{'!'}));
    BuiltArchive built = write(recipe);
    ASSERT_TRUE(createFolderTree(elsewhere()));
    writeFile(joinPath(elsewhere(), "victim.txt"), Bytes{'v'});
    std::string link = extracted(c.link);
    ASSERT_TRUE(createFolderTree(directoryOf(link)));
    std::string target = *c.target ? joinPath(elsewhere(), c.target) : HvlText(elsewhere());
    KVX_PLANT_LINK_OR_SKIP(target, link, c.toFolder);
    // everything() returns a sorted list, which is what the binary_search below needs.
    const std::vector<std::string> before = everything();

    LoggedReader reader;
    configure(reader, built);
    EXPECT_FALSE(reader.extract());
    EXPECT_EQ(reader.log.errors(), (std::vector<std::pair<uint32_t, std::string>>{{c.refusal, extracted(c.reported)}}));
    // No extracting notice for the refused entry, only one for the earlier file when there is one.
    EXPECT_EQ(reader.log.count(kMsgExtractingFile), *c.earlier ? 1u : 0u);
    if (*c.earlier) {
        EXPECT_EQ(readWholeFile(extracted(c.earlier)), Bytes{'e'});
    }
    // Nothing is new but the earlier file and its folders ("box/out" is
    // the destination as everything() names it).
    std::string earlier = std::string("box/out/") + c.earlier;
    // everything() separates with '/', so the entry's backslashes are converted before comparing.
    std::replace(earlier.begin(), earlier.end(), '\\', '/');
    for (const std::string& name : everything()) {
        if (std::binary_search(before.begin(), before.end(), name)) continue;
        // A new path passes only if it is the earlier file or one of its folders, a prefix ending
        // at a '/' boundary. "box/out/a" passes for "box/out/a/x.txt", but "box/out/ab" does not.
        bool onItsWay = *c.earlier && earlier.compare(0, name.size(), name) == 0 &&
                        (earlier.size() == name.size() || earlier[name.size()] == '/');
        EXPECT_TRUE(onItsWay) << name;
    }
    // The victim outside the destination keeps its one byte, and the link itself is left in place.
    EXPECT_EQ(readWholeFile(joinPath(elsewhere(), "victim.txt")), Bytes{'v'});
    EXPECT_TRUE(isLinkAt(link));
}

// A folder link on the way is refused with cannot-create-folder at the link's path; a link at a
// file name, whether it points at a file or at nothing, is refused with cannot-open-file.
INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLink,
    ::testing::Values(
        LinkCase{"folder_link_on_the_way", "sub", "", true, "sub\\file.txt", false, kMsgCannotCreateFolder, "sub"},
        LinkCase{"slash_separated_name", "sub", "", true, "sub/file.txt", false, kMsgCannotCreateFolder, "sub"},
        LinkCase{"deeper_down", "a\\b", "", true, "a\\b\\c\\file.txt", false, kMsgCannotCreateFolder, "a\\b"},
        LinkCase{"at_a_folder_entry", "d", "", true, "d", true, kMsgCannotCreateFolder, "d"},
        LinkCase{"at_a_file_name", "f.txt", "victim.txt", false, "f.txt", false, kMsgCannotOpenFile, "f.txt"},
        LinkCase{"dangling_at_a_file_name", "f.txt", "missing.txt", false, "f.txt", false, kMsgCannotOpenFile, "f.txt"},
        // The folders of an earlier entry were checked; a sibling still is.
        LinkCase{"sibling_with_a_longer_name", "ab", "", true, "ab\\file.txt", false, kMsgCannotCreateFolder, "ab",
                 "a\\x.txt"},
        LinkCase{"sibling_below_a_checked_folder", "a\\c", "", true, "a\\c\\file.txt", false, kMsgCannotCreateFolder,
                 "a\\c", "a\\b\\x.txt"}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.what); });

TEST_F(ExtractionTest, PathsInTheWayAreReported)
{
    ArchiveRecipe recipe;
    recipe.entries = {folderEntry("d"), fileEntry("d\\f", Bytes{1})};
    BuiltArchive built = write(recipe);

    ASSERT_TRUE(createFolderTree(destination()));
    // A file named d stands where the folder entry d goes.
    writeFile(extracted("d"), Bytes{9});  // a file where the folder goes
    {
        // A failed extraction keeps the archive open (and, on Windows, locked
        // against writers) until the reader goes.
        LoggedReader blockedFolder;
        configure(blockedFolder, built);
        EXPECT_FALSE(blockedFolder.extract());
        EXPECT_EQ(blockedFolder.log.errors(),
                  (std::vector<std::pair<uint32_t, std::string>>{{kMsgCannotCreateFolder, extracted("d")}}));
    }

    // A new archive with only a file f, written over the first one once the first reader is gone.
    recipe.entries = {fileEntry("f", Bytes{1})};
    built = write(recipe);
    ASSERT_TRUE(createFolderTree(extracted("f")));  // a folder where the file goes
    LoggedReader blockedFile;
    configure(blockedFile, built);
    EXPECT_FALSE(blockedFile.extract());
    EXPECT_EQ(blockedFile.log.errors(),
              (std::vector<std::pair<uint32_t, std::string>>{{kMsgCannotOpenFile, extracted("f")}}));
}

TEST_F(ExtractionTest, OverwriteQuestionAnswerOneStops)
{
    ArchiveRecipe recipe;
    recipe.entries = {fileEntry("a", Bytes{1}), fileEntry("b", Bytes{2})};
    BuiltArchive built = write(recipe);
    ASSERT_TRUE(createFolderTree(destination()));
    writeFile(extracted("a"), Bytes{7, 7});
    LoggedReader reader;
    configure(reader, built);
    // Answer 1 to the overwrite question stops the extraction: only the question is logged, and b
    // is never written.
    reader.log.overwriteAnswer = 1;
    EXPECT_FALSE(reader.extract());
    EXPECT_EQ(reader.log.messages, (std::vector<std::pair<uint32_t, std::string>>{{kMsgAskOverwrite, extracted("a")}}));
    EXPECT_FALSE(pathExists(extracted("b")));
}

// --- hostile entry names: refused before anything is written ---

class HostileName : public BuiltArchiveTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileName, NothingIsWrittenAnywhere)
{
    // The box exists but is empty, so anything written anywhere under the temporary folder shows
    // up in everything().
    ASSERT_TRUE(createFolderTree(box()));
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder entry" : "file entry");
        ArchiveRecipe recipe;
        // A harmless entry comes before the hostile one, so the listing below also shows whether
        // names are checked before any entry is written.
        recipe.entries = {fileEntry("first.txt", Bytes{'1'}),
                          folder ? folderEntry(GetParam()) : fileEntry(GetParam(), Bytes{'!'})};
        BuiltArchive built = write(recipe);
        LoggedReader reader;
        configure(reader, built);
        EXPECT_EQ(reader.entryCount(), 2u);  // listing is still possible
        EXPECT_FALSE(reader.extract());
        EXPECT_EQ(reader.log.messages,
                  (std::vector<std::pair<uint32_t, std::string>>{{kMsgUnsafeEntryName, GetParam()}}));
        // Not even first.txt appears, so every name is refused before the first entry is
        // extracted.
        EXPECT_EQ(everything(), (std::vector<std::string>{"archive.bin", "box"}));
        // A test refuses what the extraction refuses.
        LoggedReader tester;
        configure(tester, built);
        // test() refuses the same name and logs the same single error.
        EXPECT_FALSE(tester.test());
        EXPECT_EQ(tester.log.errors(),
                  (std::vector<std::pair<uint32_t, std::string>>{{kMsgUnsafeEntryName, GetParam()}}));
    }
}

// The names cover parent steps, rooted, UNC and drive paths, streams, doubled and trailing
// separators, an empty name, overlong UTF-8, a wildcard, a control character and a superscript
// device name.
INSTANTIATE_TEST_SUITE_P(Names, HostileName,
                         ::testing::Values("..\\evil.txt", "docs\\..\\..\\evil.txt", "..", "\\evil.txt", "/evil.txt",
                                           "\\\\server\\share\\evil.txt", "C:\\evil.txt", "C:evil.txt",
                                           "evil.txt:stream", "docs\\\\evil.txt", "docs\\", "../evil.txt",
                                           "docs/../../evil.txt", ". .\\evil.txt", "",
                                           "\xC0\xAE\xC0\xAE\xC1\x9C"
                                           "escaped.txt",
                                           "docs\\a\xC0\x80"
                                           "b",
                                           "docs\\*.txt", "bell\x07", "COM\xC2\xB9.txt"));

// --- damaged block streams end in a clear error ---

TEST_F(ExtractionTest, TruncatedDataIsAReadError)
{
    ArchiveRecipe recipe;
    // "INFO" comes before "DATA", so every cut below leaves the catalogue whole and only the block
    // stream short.
    recipe.infoFirst = true;
    recipe.blockSize = 100;
    recipe.entries = {fileEntry("a", pseudoRandomBytes(250, 1)), fileEntry("b", pseudoRandomBytes(90, 2))};
    BuiltArchive built = buildArchive(recipe);
    // 250 + 90 bytes in 100-byte blocks make three 144-byte block images (32 + 108 + 4 padding)
    // and one of 80 bytes, a 512-byte "DATA" body.
    uint64_t dataEnd = built.dataBodyOffset + built.dataBodySize;
    // Cuts every 7 bytes from the start of that body to just before its end (74 cuts for 512
    // bytes), so cuts land in headers, stored words, content and padding.
    for (uint64_t cut = built.dataBodyOffset; cut < dataEnd; cut += 7) {
        SCOPED_TRACE(cut);
        writeFile(archivePath(), Bytes(built.bytes.begin(), built.bytes.begin() + static_cast<ptrdiff_t>(cut)));
        LoggedReader reader;
        // The payload offset of the whole image still holds, since only the tail was cut.
        configure(reader, built);
        EXPECT_FALSE(reader.extract());
        EXPECT_EQ(reader.log.errors(),
                  (std::vector<std::pair<uint32_t, std::string>>{{kMsgCannotReadArchive, archivePath()}}));
        // A cut in the middle of a file must not leave its temporary file behind.
        EXPECT_EQ(leftovers(), std::vector<std::string>());
    }
}

TEST_F(ExtractionTest, FlippedBitsInStoredBlocksAreCaught)
{
    ArchiveRecipe recipe;
    recipe.blockSize = 40;
    recipe.entries = {fileEntry("a", pseudoRandomBytes(100, 1))};
    // With 40-byte blocks, each block image is 32 + 8 + 40 = 80 bytes with no padding, so offsets
    // 40 to 79 are the first block's content.
    BuiltArchive built = buildArchive(recipe);
    struct Case {
        uint64_t offset;  // within the first block's image
        uint32_t expected;
    } cases[] = {
        {0, kMsgCannotReadArchive},       // tag
        {8, kMsgCannotReadArchive},       // body size, caught by the header CRC
        {28, kMsgCannotReadArchive},      // header CRC itself
        {32 + 4, kMsgCannotReadArchive},  // stored length no longer fits the body
        {32 + 8, kMsgCrcMismatch},        // a content byte
        {32 + 47, kMsgCrcMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        BuiltArchive damaged = built;
        // Flipping 0x10 in the stored length turns 40 (0x28) into 56 (0x38), more than the 48-byte
        // body can hold.
        damaged.bytes[damaged.dataBodyOffset + c.offset] ^= 0x10;
        writeFile(archivePath(), damaged.bytes);
        LoggedReader reader;
        configure(reader, damaged);
        EXPECT_FALSE(reader.extract());
        ASSERT_EQ(reader.log.errors().size(), 1u);
        EXPECT_EQ(reader.log.errors()[0].first, c.expected);
    }
}

// A block whose stored image or decoded length cannot fit the block buffers
// is refused as a read error before it is read.
TEST_F(ExtractionTest, OversizedBlocksAreRefused)
{
    const uint32_t limit = HvlKVXAFile::kBlockBufferSize;
    struct Case {
        const char* what;
        Bytes body;
    };
    Bytes coded(32, 0);
    // The length word at bytes 4 to 7 reads 0xFFFFFFFF little-endian.
    coded[0] = 1;  // coded body claiming 4 GiB of output
    for (int i = 4; i < 8; ++i)
        coded[i] = 0xFF;
    Bytes unknownType(8, 0);
    // A type word other than 0 or 1.
    unknownType[0] = 7;
    Case cases[] = {
        {"image one padding unit too big", Bytes(limit - 32 + 1, 0)},
        {"output beyond the buffer", coded},
        {"unknown body type", unknownType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveRecipe recipe;
        recipe.entries = {fileEntry("a", Bytes(10, 'a'))};
        // The "DATA" body is this single chunk, in place of the blocks that would hold the entry's
        // 10 bytes.
        recipe.dataBody = chunkImage("KVXC", c.body);
        LoggedReader reader;
        configure(reader, write(recipe));
        EXPECT_FALSE(reader.extract());
        EXPECT_EQ(reader.log.errors(),
                  (std::vector<std::pair<uint32_t, std::string>>{{kMsgCannotReadArchive, archivePath()}}));
    }
}

TEST_F(ExtractionTest, LargestStoredBlockFits)
{
    // The 32-byte chunk header, the two 4-byte stored words and room content bytes add up to
    // exactly kBlockBufferSize.
    const uint32_t room = HvlKVXAFile::kBlockBufferSize - 32 - 8;  // stored header words
    ArchiveRecipe recipe;
    recipe.entries = {fileEntry("big", pseudoRandomBytes(room, 5))};
    recipe.blockSize = room;
    LoggedReader reader;
    configure(reader, write(recipe));
    ASSERT_TRUE(reader.extract());
    // All room bytes arrive in one block and one file.
    EXPECT_EQ(readWholeFile(extracted("big")).size(), room);
}

}  // namespace
