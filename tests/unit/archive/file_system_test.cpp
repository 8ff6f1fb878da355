// File-system helpers against a real temporary folder.
#include <gtest/gtest.h>

#include "archive_builder.h"
#include "planted_link.h"
#include "platform/file_stream_replacement.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace {

// One call must make both missing intermediate levels and the leaf, and a second call on a folder
// that already exists must still report success.
TEST(FileSystem, CreateFolderTreeMakesEveryLevel)
{
    TempFolder temp;
    std::string deep = joinPath(temp.path(), "x\\y\\z");
    EXPECT_TRUE(createFolderTree(deep));
    EXPECT_EQ(getAttributes(joinPath(temp.path(), "x\\y")), kAttributeDirectory);
    EXPECT_EQ(getAttributes(deep), kAttributeDirectory);
    EXPECT_TRUE(createFolderTree(deep));  // existing folder
}

TEST(FileSystem, CreateFolderTreeRefusesAFileInTheWay)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f");
    writeFile(file, Bytes{1});
    // A regular file at the path, or at a parent of it, makes createFolderTree fail, and the file
    // must keep only its archive attribute rather than become a folder.
    EXPECT_FALSE(createFolderTree(file));
    EXPECT_FALSE(createFolderTree(joinPath(file, "sub")));
    EXPECT_EQ(getAttributes(file), kAttributeArchive);
}

TEST(FileSystem, PathExistsWithAndWithoutTrailingSeparator)
{
    TempFolder temp;
    std::string empty = joinPath(temp.path(), "empty");
    ASSERT_TRUE(createFolderTree(empty));
    EXPECT_TRUE(pathExists(empty));
    // A trailing backslash on an existing folder must still count as present, while the same
    // suffix on a missing name must not.
    EXPECT_TRUE(pathExists(empty + "\\"));
    EXPECT_FALSE(pathExists(joinPath(temp.path(), "none")));
    EXPECT_FALSE(pathExists(joinPath(temp.path(), "none\\")));
    writeFile(joinPath(empty, "a.txt"), Bytes());
    EXPECT_TRUE(pathExists(joinPath(empty, "a.txt")));
}

TEST(FileSystem, AttributesOfMissingPathsAreInvalid)
{
    TempFolder temp;
    std::string missing = joinPath(temp.path(), "missing");
    // kInvalidAttributes is the result for a path that does not exist, and setAttributes on such a
    // path must report failure rather than create anything.
    EXPECT_EQ(getAttributes(missing), kInvalidAttributes);
    EXPECT_FALSE(setAttributes(missing, kAttributeArchive));
}

TEST(FileSystem, ReadOnlyAttributeRoundTrips)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f.txt");
    writeFile(file, Bytes{1, 2});
    // The read-only bit must be both settable and clearable, and getAttributes must report exactly
    // the combination last set.
    EXPECT_TRUE(setAttributes(file, kAttributeArchive | kAttributeReadOnly));
    EXPECT_EQ(getAttributes(file), kAttributeArchive | kAttributeReadOnly);
    EXPECT_TRUE(setAttributes(file, kAttributeArchive));
    EXPECT_EQ(getAttributes(file), kAttributeArchive);
}

TEST(FileSystem, ModuleFolderHoldsTheProgram)
{
    std::string program = moduleFileName();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(pathExists(program));
    std::string folder = moduleFolder();
    // The folder must be a strict prefix of the program path followed by a separator. For example,
    // folder "C:\a" for program "C:\a\t.exe", where index 4 holds the backslash.
    ASSERT_LT(folder.size(), program.size());
    EXPECT_EQ(program.substr(0, folder.size()), folder);
    EXPECT_TRUE(isPathSeparator(program[folder.size()]));
    EXPECT_EQ(getAttributes(folder), kAttributeDirectory);
}

}  // namespace

// A trailing separator plus two missing levels must still yield the whole tree. std::filesystem
// checks the result independently of getAttributes.
TEST(FileSystem, CreateFolderTreeWithTrailingSeparatorAndMissingParents)
{
    TempFolder temp;
    std::string path = joinPath(temp.path(), "p\\q\\");
    EXPECT_TRUE(createFolderTree(path));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(temp.path()) / "p" / "q"));
}

// Links, replacing and removing: what extraction relies on to write only
// below its destination.
namespace {

TEST(FileSystem, EntryAttributesSeeTheLinkNotItsTarget)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f");
    writeFile(file, Bytes{1});
    // Masking to the link and directory bits, a plain file shows neither, the temporary folder
    // shows only the directory bit, and a missing path gives the invalid value.
    EXPECT_EQ(pathAttributes(file) & (kAttributeLink | kAttributeDirectory), 0u);
    EXPECT_EQ(pathAttributes(temp.path()) & (kAttributeLink | kAttributeDirectory), kAttributeDirectory);
    EXPECT_EQ(pathAttributes(joinPath(temp.path(), "missing")), kInvalidAttributes);
    // A link to the existing folder and a link to a missing target must both be seen as links, so
    // isLinkAt must not depend on the target existing.
    KVX_PLANT_LINK_OR_SKIP(temp.path(), joinPath(temp.path(), "to-folder"), true);
    EXPECT_TRUE(isLinkAt(joinPath(temp.path(), "to-folder")));
    KVX_PLANT_LINK_OR_SKIP(joinPath(temp.path(), "missing"), joinPath(temp.path(), "dangling"), false);
    EXPECT_TRUE(isLinkAt(joinPath(temp.path(), "dangling")));
}

TEST(FileSystem, ReplaceFileTakesOverReadOnlyFiles)
{
    TempFolder temp;
    std::string from = joinPath(temp.path(), "new"), to = joinPath(temp.path(), "old");
    writeFile(from, Bytes{'n'});
    // A folder as target must fail, and must leave the source in place for the next step.
    EXPECT_FALSE(replaceFile(from, temp.path(), pathAttributes(temp.path())));  // a folder is never replaced
    writeFile(to, Bytes{'o'});
    ASSERT_TRUE(setAttributes(to, kAttributeArchive | kAttributeReadOnly));
    // The read-only attribute on the target does not block replacement. Afterwards the source name
    // is gone and the target holds the source's byte.
    ASSERT_TRUE(replaceFile(from, to, pathAttributes(to)));
    EXPECT_FALSE(pathExists(from));
    EXPECT_EQ(readWholeFile(to), Bytes{'n'});
    EXPECT_FALSE(replaceFile(from, to, pathAttributes(to)));  // nothing left to move
}

TEST(FileSystem, RemoveFileDeletesReadOnlyFilesButNotFolders)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f");
    writeFile(file, Bytes{1});
    ASSERT_TRUE(setAttributes(file, kAttributeArchive | kAttributeReadOnly));
    // A read-only file is deleted anyway. A second removal of the same name fails, and a folder
    // path is refused and left in place.
    EXPECT_TRUE(removeFile(file));
    EXPECT_FALSE(pathExists(file));
    EXPECT_FALSE(removeFile(file));
    EXPECT_FALSE(removeFile(temp.path()));
    EXPECT_TRUE(pathExists(temp.path()));
}

}  // namespace

namespace {

TEST(ReplacementFile, ReachesItsTargetOnlyWhenCommitted)
{
    TempFolder temp;
    std::string target = joinPath(temp.path(), "t.txt");
    writeFile(target, Bytes{'o'});
    std::string abandoned;
    {
        // Two replacement files for one target must get distinct temporary names, both in the
        // target's own folder.
        HvlReplacementFile first(target, pathAttributes(target)), second(target, pathAttributes(target));
        ASSERT_TRUE(first.create());
        ASSERT_TRUE(second.create());
        abandoned = first.temporaryPath();
        EXPECT_NE(abandoned, second.temporaryPath());
        EXPECT_EQ(directoryOf(abandoned), temp.path());
        EXPECT_EQ(first.stream().write("n", 1), 1u);
        EXPECT_TRUE(pathExists(abandoned));
    }
    // Leaving scope without commit must delete the temporary file and leave the target's original
    // byte untouched.
    EXPECT_FALSE(pathExists(abandoned));
    EXPECT_EQ(readWholeFile(target), Bytes{'o'});

    HvlReplacementFile replacement(target, pathAttributes(target));
    ASSERT_TRUE(replacement.create());
    EXPECT_EQ(replacement.stream().write("n", 1), 1u);
    // commit must move the temporary file onto the target, so the temporary name no longer exists
    // and the target holds the written byte.
    ASSERT_TRUE(replacement.commit());
    EXPECT_FALSE(pathExists(replacement.temporaryPath()));
    EXPECT_EQ(readWholeFile(target), Bytes{'n'});
}

TEST(ReplacementFile, RefusesAFolderAtItsTarget)
{
    TempFolder temp;
    std::string folder = joinPath(temp.path(), "d");
    ASSERT_TRUE(createFolderTree(folder));
    HvlReplacementFile replacement(folder, pathAttributes(folder));
    // With a folder at the target, create fails, commit then fails as well, and the folder keeps
    // its directory attribute.
    EXPECT_FALSE(replacement.create());
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(getAttributes(folder), kAttributeDirectory);
    // Only the folder "d" may remain in the parent, so a leftover temporary file would make the
    // count 2.
    auto entries = std::filesystem::directory_iterator(temp.fsPath());
    EXPECT_EQ(std::distance(entries, std::filesystem::directory_iterator()), 1);  // no temporary file
}

}  // namespace

// Folder creation takes one loop step per level, not one call: names from an
// archive may nest thousands of levels deep.
namespace {

std::string nestedPath(const std::string& base, size_t levels)
{
    // Appends one "\d" per level. For example, base "T" with 3 levels gives "T\d\d\d".
    std::string path = base;
    for (size_t i = 0; i < levels; ++i)
        path += "\\d";
    return path;
}

// Wine resolves every component of every path anew, so there a thousand
// levels would take the portable suite most of a minute; the end-to-end
// cases take the stub a thousand deep.
#ifdef _WIN32
constexpr size_t kDeepLevels = 200;
#else
constexpr size_t kDeepLevels = 1000;
#endif

TEST(FileSystem, CreateFolderTreeMakesEveryLevelOfADeepPath)
{
    TempFolder temp;
    const std::string deep = nestedPath(temp.path(), kDeepLevels);
    ASSERT_TRUE(createFolderTree(deep));
    // Spot-checks the first, middle, second-to-last and last levels, e.g. 1, 500, 999 and 1000
    // when kDeepLevels is 1000. The streamed level count labels any failure.
    for (size_t levels : {size_t(1), kDeepLevels / 2, kDeepLevels - 1, kDeepLevels})
        EXPECT_EQ(getAttributes(nestedPath(temp.path(), levels)), kAttributeDirectory) << levels;
}

#ifndef _WIN32
// Far beyond what the system takes in one path: refused or made, but ended
// in bounded time and stack either way.
TEST(FileSystem, CreateFolderTreeSurvivesTwentyThousandLevels)
{
    TempFolder temp;
    const std::string deep = nestedPath(temp.path(), 20000);
    // Success is not required here, only that the reported result agrees with whether the leaf
    // exists, while the first level must exist either way.
    const bool made = createFolderTree(deep);
    EXPECT_EQ(made, getAttributes(deep) == kAttributeDirectory);
    EXPECT_EQ(getAttributes(nestedPath(temp.path(), 1)), kAttributeDirectory);
}
#endif

}  // namespace
