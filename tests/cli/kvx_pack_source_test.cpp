// What kvx pack accepts from a source folder: names Windows can hold apart,
// symbolic links only when asked, and nothing written when it refuses.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "cli/cli_runner.h"
#include "cli/tree_compare.h"
#include "support/json.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Refusal {
    std::vector<TreeFile> tree;
    std::string namedPath;  // relative to the source folder
    std::string reason;
    bool unixOnly = false;  // a name no Windows file system can hold, so kvx.exe never meets it
};

// Packs `source` and expects exit 1 with one line naming the path and the
// reason, and no output file at all.
void expectRefused(const std::string& source, const std::string& namedPath, const std::string& reason,
                   std::vector<std::string> extra = {})
{
    const std::string output = source + "-out.exe";
    std::vector<std::string> args = {"pack", source, "-o", output, "--no-stub"};
    args.insert(args.end(), extra.begin(), extra.end());
    CommandResult r = runKvx(args);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("kvx: " + source + "/" + namedPath + ": "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(reason), std::string::npos) << "expected \"" << reason << "\" in: " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(output + ".partial"));
}

}  // namespace

TEST(KvxPackSource, NamesWindowsCannotHoldAreRefused)
{
    const std::string sameName = "the same name as";
    const Refusal cases[] = {
        {{{"A.txt", "1"}, {"a.txt", "2"}}, "a.txt", sameName + " \"A.txt\""},
        {{{"docs/Read.me", "1"}, {"docs/READ.ME", "2"}}, "docs/Read.me", sameName},
        {{{"Data/", ""}, {"data", "file"}}, "data", sameName},
        // Beyond ASCII, as Windows compares: Latin-1, Greek, Cyrillic, full width.
        {{{"\xC3\x89t\xC3\xA9.txt", "1"}, {"\xC3\xA9t\xC3\xA9.txt", "2"}}, "\xC3\xA9t\xC3\xA9.txt", sameName},
        {{{"\xCE\xA3", "1"}, {"\xCF\x83", "2"}}, "\xCF\x83", sameName},
        {{{"\xD0\x94\xD0\xB0", "1"}, {"\xD0\xB4\xD0\xB0", "2"}}, "\xD0\xB4\xD0\xB0", sameName},
        {{{"\xEF\xBC\xA1", "1"}, {"\xEF\xBD\x81", "2"}}, "\xEF\xBD\x81", sameName},
        {{{"x:y", "1"}}, "x:y", "the character :"},
        {{{"what?", "1"}}, "what?", "the character ?"},
        {{{"a<b>", "1"}}, "a<b>", "the character <"},
        {{{"pipe|", "1"}}, "pipe|", "the character |"},
        {{{"star*", "1"}}, "star*", "the character *"},
        {{{"quote\"", "1"}}, "quote\"", "the character \""},
        {{{"back\\slash", "1"}}, "back\\slash", "a backslash", true},
        {{{"bell\x07", "1"}}, "bell\\x07", "a control character", true},
        {{{"trail.", "1"}}, "trail.", "a trailing dot or space"},
        {{{"sub/trail /x", "1"}}, "sub/trail ", "a trailing dot or space"},
        {{{"...", "1"}}, "...", "a trailing dot or space"},
        {{{"con.txt", "1"}}, "con.txt", "a device name"},
        {{{"deep/NUL.tar.gz", "1"}}, "deep/NUL.tar.gz", "a device name"},
        {{{"Com1", "1"}}, "Com1", "a device name"},
        {{{"lpt\xC2\xB9.log", "1"}}, "lpt\xC2\xB9.log", "a device name"},
        {{{"bad\xFF.txt", "1"}}, "bad\\xff.txt", "not valid UTF-8", true},
    };
    TempFolder work;
    int n = 0;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.namedPath);
        if (c.unixOnly && kvxIsWindowsBuild()) continue;
        const std::string source = work.path() + "/src" + std::to_string(++n);
        writeTree(source, c.tree);
        expectRefused(source, c.namedPath, c.reason);
    }
}

// Names that only look alike to a person, or clash only across folders, pack.
TEST(KvxPackSource, NamesWindowsTellsApartArePacked)
{
    TempFolder work;
    const std::string source = work.path() + "/src";
    writeTree(source, {{"a/x.txt", "1"},
                       {"A2/X.txt", "2"},
                       {"stra\xC3\x9F"
                        "e",
                        "3"},  // no simple upper case for sharp s
                       {"STRASSE", "4"},
                       {"caf\xC3\xA9", "5"},  // precomposed and decomposed stay apart
                       {"cafe\xCC\x81", "6"},
                       {".hidden", "7"},
                       {"con-tent.txt", "8"},
                       {"com10", "9"}});
    const std::string output = work.path() + "/ok.exe";
    CommandResult r = runKvx({"pack", source, "-o", output, "--no-stub", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");
    CommandResult tested = runKvx({"test", output});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    CommandResult extracted = runKvx({"extract", output, "-o", work.path() + "/out"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    EXPECT_EQ(compareTrees(source, work.path() + "/out"), "");
}

TEST(KvxPackSource, FollowedLinksArePackedAsWhatTheyReach)
{
    TempFolder work;
    const std::string outside = work.path() + "/outside";
    writeTree(outside, {{"shared.txt", "shared contents"}, {"lib/part.bin", "part"}});
    const std::string source = work.path() + "/src";
    writeTree(source, {{"own.txt", "own"}});
    fs::create_symlink(outside + "/shared.txt", source + "/shared.txt");
    fs::create_symlink(outside + "/lib", source + "/lib");
    fs::create_symlink("own.txt", source + "/again.txt");

    const std::string output = work.path() + "/linked.exe";
    // Wine shows a Unix link to a folder as a reparse point, and one to a
    // file as that file.
    expectRefused(source, kvxIsWindowsBuild() ? "lib" : "again.txt", "symbolic links");
    CommandResult r = runKvx({"pack", source, "-o", output, "--no-stub", "-q", "--follow-links"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(runKvx({"extract", output, "-o", work.path() + "/out"}).exitCode, 0);

    const std::string out = work.path() + "/out/";
    EXPECT_EQ(readFileText(out + "shared.txt"), "shared contents");
    EXPECT_EQ(readFileText(out + "lib/part.bin"), "part");
    EXPECT_EQ(readFileText(out + "again.txt"), "own");
    EXPECT_FALSE(fs::is_symlink(work.path() + "/out/lib"));
}

TEST(KvxPackSource, LinkLoopsAndDeadLinksAreRefused)
{
    struct LinkCase {
        const char* link;    // relative to the source folder
        const char* target;  // as stored in the link
        const char* reason;
        bool unixOnly = false;  // wine does not show a dead link at all
    };
    const LinkCase cases[] = {
        {"sub/up", "..", "symbolic link loop"},
        {"sub/self", ".", "symbolic link loop"},
        {"sub/deeper/top", "../..", "symbolic link loop"},
        {"sub/circle", "circle", "leads nowhere", true},
        {"sub/dead", "missing", "leads nowhere", true},
    };
    TempFolder work;
    int n = 0;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.unixOnly && kvxIsWindowsBuild()) continue;
        const std::string source = work.path() + "/src" + std::to_string(++n);
        writeTree(source, {{"sub/deeper/file.txt", "x"}});
        fs::create_symlink(c.target, source + "/" + c.link);
        expectRefused(source, c.link, c.reason, {"--follow-links"});
    }
}

#ifdef KVX_WINDOWS_TOOL
// What the file system records besides names reaches the package from
// kvx.exe: hidden and system (which wine keeps in the user.DOSATTRIB
// attribute of a Unix file), read-only, and the archive bit of files.
TEST(KvxPackSource, WindowsAttributesArePacked)
{
    TempFolder work;
    const std::string source = work.path() + "/src";
    writeTree(source, {{"plain.txt", "p"}, {"hidden.txt", "h"}, {"locked.txt", "l"}, {"secret/inside.txt", "i"}});
    const auto mark = [](const std::string& path, const char* attributes) {
        return setxattr(path.c_str(), "user.DOSATTRIB", attributes, std::strlen(attributes), 0) == 0;
    };
    if (!mark(source + "/hidden.txt", "0x6")) GTEST_SKIP() << "no user extended attributes on " << work.path();
    ASSERT_TRUE(mark(source + "/secret", "0x2"));
    fs::permissions(source + "/locked.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const std::string output = work.path() + "/attributes.exe";
    CommandResult packed = runKvx({"pack", source, "-o", output, "--no-stub", "-q"});
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    CommandResult listed = runKvx({"list", "--json", output});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const JsonValue listing = parseJson(listed.output);
    std::map<std::string, uint32_t> attributes;
    for (const JsonValue& e : listing["entries"].items())
        attributes[e["name"].asString()] = e["attributes"].asUint32();
    const std::map<std::string, uint32_t> expected = {{"hidden.txt", 0x26},
                                                      {"locked.txt", 0x21},
                                                      {"plain.txt", 0x20},
                                                      {"secret", 0x12},
                                                      {"secret\\inside.txt", 0x20}};
    EXPECT_EQ(attributes, expected);
}
#endif
