// File-system helpers against a real temporary folder.
#include <gtest/gtest.h>

#include "archive_builder.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace {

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
    EXPECT_EQ(getAttributes(missing), kInvalidAttributes);
    EXPECT_FALSE(setAttributes(missing, kAttributeArchive));
}

TEST(FileSystem, ReadOnlyAttributeRoundTrips)
{
    TempFolder temp;
    std::string file = joinPath(temp.path(), "f.txt");
    writeFile(file, Bytes{1, 2});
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
    ASSERT_LT(folder.size(), program.size());
    EXPECT_EQ(program.substr(0, folder.size()), folder);
    EXPECT_TRUE(isPathSeparator(program[folder.size()]));
    EXPECT_EQ(getAttributes(folder), kAttributeDirectory);
}

}  // namespace

TEST(FileSystem, CreateFolderTreeWithTrailingSeparatorAndMissingParents)
{
    TempFolder temp;
    std::string path = joinPath(temp.path(), "p\\q\\");
    EXPECT_TRUE(createFolderTree(path));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(temp.path()) / "p" / "q"));
}
