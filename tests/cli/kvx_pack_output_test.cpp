// What kvx pack writes and says: the same bytes for the same tree under
// SOURCE_DATE_EPOCH, and its summary as a line, as JSON or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/cli_runner.h"
#include "cli/tree_compare.h"
#include "support/json.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the programs this test runs.
class ScopedEnvironment {
public:
    // Overwrites any value already set, and the destructor removes the variable instead of
    // restoring an earlier value.
    ScopedEnvironment(const char* variable, const char* value) : name(variable) { setenv(name, value, 1); }
    ~ScopedEnvironment() { unsetenv(name); }

private:
    // Holds the caller's pointer, not a copy; the string literals used here outlive the object.
    const char* name;
};

// A few files spread over several 8 KiB blocks, so that threads matter.
struct SourceTree {
    TempFolder work;
    std::string source = work.path() + "/src";

    SourceTree()
    {
        // The tree holds 30004 + 12000 + 7 = 42011 bytes in three files, and the trailing slash in
        // bin/empty/ gives a second folder besides bin. The summary test checks these numbers.
        Bytes noise = pseudoRandomBytes(12000, 7);
        writeTree(source, {{"text.txt", std::string(30000, 'a') + "tail"},
                           {"bin/noise.bin", std::string(noise.begin(), noise.end())},
                           {"bin/empty/", ""},
                           {"readme", "read me"}});
    }

    Bytes pack(const std::string& name, const std::vector<std::string>& extra)
    {
        const std::string output = work.path() + "/" + name;
        // Fixed 8192-byte blocks keep block boundaries, and so the output bytes, independent of
        // any default. Every package here is built without a stub.
        std::vector<std::string> args = {"pack", source, "-o", output, "--no-stub", "-q", "--block-size", "8192"};
        args.insert(args.end(), extra.begin(), extra.end());
        CommandResult r = runKvx(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return readFileBytes(output);
    }
};

}  // namespace

TEST(KvxPackOutput, SourceDateEpochMakesPackagesReproducible)
{
    SourceTree tree;
    // Packed before the variable is set, to show later that pinning the time changes the bytes.
    const Bytes unpinned = tree.pack("unpinned.exe", {"-j", "1"});
    ScopedEnvironment epoch("SOURCE_DATE_EPOCH", "1700000000");
    const Bytes first = tree.pack("first.exe", {"-j", "1"});
    // Thread counts of 1, 2 and 5 must all reproduce the bytes of the single-threaded pinned run.
    for (const char* threads : {"1", "2", "5"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(tree.pack(std::string("again") + threads + ".exe", {"-j", threads}), first);
    }
    EXPECT_EQ(tree.pack("verified.exe", {"-j", "2", "--verify"}), first) << "checking changes nothing";
    EXPECT_NE(first, unpinned) << "the recorded time comes from SOURCE_DATE_EPOCH";
    // The pinned package must still pass kvx test.
    EXPECT_EQ(runKvx({"test", tree.work.path() + "/first.exe"}).exitCode, 0);
}

TEST(KvxPackOutput, MalformedSourceDateEpochIsRefused)
{
    SourceTree tree;
    const std::string output = tree.work.path() + "/out.exe";
    // Words, signs, a leading space, a unit suffix, an exponent and long digit runs must each be
    // refused. The error must name the variable, and no output file may be written.
    for (const char* value : {"yesterday", "-5", "+5", " 12", "12s", "1e9", "99999999999999999999", "253402300800"}) {
        SCOPED_TRACE(value);
        ScopedEnvironment epoch("SOURCE_DATE_EPOCH", value);
        CommandResult r = runKvx({"pack", tree.source, "-o", output, "--no-stub"});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("SOURCE_DATE_EPOCH"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(KvxPackOutput, SummaryAsLineAsJsonOrNothing)
{
    SourceTree tree;
    const std::string output = tree.work.path() + "/out.exe";
    const std::vector<std::string> pack = {"pack", tree.source, "-o", output, "--no-stub", "--block-size", "8192"};
    // An empty flag adds no argument, which yields the default one-line summary.
    auto with = [&](const char* flag) {
        std::vector<std::string> args = pack;
        if (*flag) args.push_back(flag);
        return runKvx(args);
    };

    CommandResult line = with("");
    ASSERT_EQ(line.exitCode, 0) << line.output;
    // 3 files, 2 folders and 42011 bytes come from the tree built in SourceTree.
    EXPECT_NE(line.output.find(output + ": 3 files, 2 folders, 42011 bytes -> "), std::string::npos) << line.output;

    CommandResult quiet = with("--quiet");
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.output, "");

    CommandResult json = with("--json");
    ASSERT_EQ(json.exitCode, 0) << json.output;
    JsonValue summary;
    ASSERT_NO_THROW(summary = parseJson(json.output)) << json.output;
    EXPECT_EQ(summary["file"].asString(), output);
    // Five entries are the three files plus the folders bin and bin/empty. 42011 bytes in
    // 8192-byte blocks needs 6 blocks, since 5 would hold only 40960.
    EXPECT_EQ(summary["entries"].asUint64(), 5u);
    EXPECT_EQ(summary["files"].asUint64(), 3u);
    EXPECT_EQ(summary["folders"].asUint64(), 2u);
    EXPECT_EQ(summary["bytes"].asUint64(), 42011u);
    EXPECT_EQ(summary["packedBytes"].asUint64(), fs::file_size(output));
    EXPECT_EQ(summary["blocks"].asUint64(), 6u);
    EXPECT_EQ(summary["blockSize"].asUint64(), 8192u);
    EXPECT_FALSE(summary["enciphered"].asBool());
    EXPECT_GE(summary["seconds"].asDouble(), 0.0);

    // The only newline is the last character, so the JSON is a single line with nothing before or
    // after it.
    EXPECT_EQ(with("--json").output.find('\n'), json.output.size() - 1) << "one line of JSON, nothing else";
    // Asking for JSON and quiet output together must fail with exit code 2.
    EXPECT_EQ(runKvx({"pack", tree.source, "-o", output, "--json", "-q"}).exitCode, 2);
}

#ifdef KVX_WINDOWS_TOOL
// kvx.exe reads the tree through Windows (names in UTF-16, attributes and
// times from the file system): with SOURCE_DATE_EPOCH set, the package it
// makes must be the one kvx makes on Linux, byte for byte.
TEST(KvxPackOutput, WindowsAndLinuxBuildsPackTheSameBytes)
{
    SourceTree tree;
    // Adds non-ASCII names and makes readme read-only, so both builds must read names and
    // attributes the same way.
    writeTree(tree.source, {{"gr\xC3\xBC\xC3\x9F"
                             "e/\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC.txt",
                             "non-ASCII names"}});
    const std::string locked = tree.source + "/readme";
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string stub = tree.work.path() + "/stub.bin";
    // The stub is only bytes here; the two packages only need to match each other.
    writeTree(tree.work.path(), {{"stub.bin", "MZ stand-in for the extractor"}});
    ScopedEnvironment epoch("SOURCE_DATE_EPOCH", "1700000000");
    struct Case {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"plain", {"--no-stub"}},
        {"stub", {"--stub", stub, "--block-size", "8192"}},
        {"enciphered", {"--no-stub", "--password", "p\xC3\xA4ss", "--level", "thorough"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string linuxPackage = tree.work.path() + "/" + c.name + "-linux.exe";
        const std::string windowsPackage = tree.work.path() + "/" + c.name + "-windows.exe";
        std::vector<std::string> args = {"pack", tree.source, "-q"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("-o");
        // Both runs get the same options, and only the output path after -o differs.
        std::vector<std::string> linuxArgs = args, windowsArgs = args;
        linuxArgs.push_back(linuxPackage);
        windowsArgs.push_back(windowsPackage);
        CommandResult native = runNativeKvx(linuxArgs);
        ASSERT_EQ(native.exitCode, 0) << native.output;
        CommandResult exe = runKvx(windowsArgs);
        ASSERT_EQ(exe.exitCode, 0) << exe.output;
        EXPECT_EQ(readFileBytes(windowsPackage), readFileBytes(linuxPackage));
    }
}
#endif
