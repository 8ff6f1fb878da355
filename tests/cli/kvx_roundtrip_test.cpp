// Trees packed with kvx and unpacked again, plain and enciphered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_runner.h"
#include "cli/tree_compare.h"
#include "support/temp_folder.h"

namespace {

constexpr size_t kBlock = 4096;  // small blocks put the edges where we want them

struct TreeCase {
    const char* name;
    std::vector<TreeFile> files;
};

// Deterministic filler: byte i is seed + (i*7 + i/13) % 23. For example, i = 1 gives seed + 7, and
// i = 13 gives seed again because 91 + 1 = 92 is a multiple of 23.
std::string repeated(size_t n, char seed)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + (i * 7 + i / 13) % 23);
    return s;
}

// The block cases are sized from kBlock: 4096 bytes fill one block exactly, and 2 * 4096 + 100 =
// 8292 bytes reach into a third block.
std::vector<TreeCase> treeCases()
{
    return {
        {"no entries", {}},
        {"one empty file", {{"empty.txt", ""}}},
        {"nested folders and non-ASCII names",
         {{"a/b/c/deep.txt", "deep"},
          {"a/empty folder/", ""},
          {"データ/説明書.txt", "日本語のテキスト"},
          {"café ñ.txt", "accents"}}},
        {"file exactly filling a block, then another",
         {{"1-full.bin", repeated(kBlock, 'a')}, {"2-next.bin", repeated(10, 'b')}}},
        {"file spanning three blocks", {{"span.bin", repeated(2 * kBlock + 100, 'c')}}},
        {"three files in one block", {{"x", "first"}, {"y", "second"}, {"z", "third"}}},
        {"read-only file", {{"locked.txt", "do not touch", true}}},
    };
}

enum class KeyKind { None, Password, KeyFile };

// Builds the tree and packs it on construction. keyArgs holds the matching key options, which run
// appends to every later command.
struct RoundTrip {
    TempFolder work;
    std::string source = work.path() + "/src";
    std::string archive = work.path() + "/out.exe";
    std::string keyFile = work.path() + "/secret.key";
    std::vector<std::string> keyArgs;

    RoundTrip(const TreeCase& tree, KeyKind key)
    {
        writeTree(source, tree.files);
        std::vector<std::string> packKey;
        if (key == KeyKind::Password) {
            // pack takes the long option names, while list, test and extract are given the short
            // -p and -k forms.
            packKey = {"--password", "pässword"};
            keyArgs = {"-p", "pässword"};
        } else if (key == KeyKind::KeyFile) {
            // A 5000-byte key file made from the filler above.
            std::ofstream(keyFile, std::ios::binary) << repeated(5000, 'k');
            packKey = {"--key-file", keyFile};
            keyArgs = {"-k", keyFile};
        }
        std::string stub = work.path() + "/fake-stub.exe";
        // Stands in for the stub: carries the tag literals without valid headers.
        std::ofstream(stub, std::ios::binary) << "MZ" << std::string(300, '\0') << "KVXSKVXA" << repeated(700, 's');
        std::vector<std::string> args = {
            "pack", source, "-o", archive, "--stub", stub, "--block-size", std::to_string(kBlock), "-j", "2", "-q"};
        args.insert(args.end(), packKey.begin(), packKey.end());
        CommandResult packed = runKvx(args);
        EXPECT_EQ(packed.exitCode, 0) << packed.output;
    }

    CommandResult run(std::vector<std::string> args)
    {
        args.insert(args.end(), keyArgs.begin(), keyArgs.end());
        return runKvx(args);
    }
};

}  // namespace

TEST(KvxRoundTrip, TreesSurvivePackAndExtract)
{
    // Every tree runs under each of the three key modes, giving 21 round trips.
    for (KeyKind key : {KeyKind::None, KeyKind::Password, KeyKind::KeyFile}) {
        for (const TreeCase& tree : treeCases()) {
            // The key mode appears as its enum index: 0 none, 1 password, 2 key file.
            SCOPED_TRACE(std::string(tree.name) + " / key mode " + std::to_string(static_cast<int>(key)));
            RoundTrip trip(tree, key);
            CommandResult tested = trip.run({"test", trip.archive});
            EXPECT_EQ(tested.exitCode, 0) << tested.output;
            std::string destination = trip.work.path() + "/dst";
            CommandResult extracted = trip.run({"extract", trip.archive, "-o", destination});
            ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
            EXPECT_EQ(compareTrees(trip.source, destination), "");
        }
    }
}

TEST(KvxRoundTrip, ListShowsEveryEntryInArchiveOrder)
{
    // Tree case 2 has 3 files and 5 folders (a, a/b, a/b/c, a/empty folder and the folder of the
    // Japanese text file), which makes the 8 entries checked below.
    RoundTrip trip(treeCases()[2], KeyKind::None);
    CommandResult listed = trip.run({"list", trip.archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    // " a\\\n" matches the folder a on its own line, ending in a backslash.
    size_t a = listed.output.find(" a\\\n"), deep = listed.output.find("a\\b\\c\\deep.txt");
    EXPECT_NE(a, std::string::npos) << listed.output;
    EXPECT_NE(deep, std::string::npos);
    EXPECT_LT(a, deep) << "a folder's entry precedes its contents";
    EXPECT_NE(listed.output.find("8 entries, 3 files"), std::string::npos) << listed.output;
}

TEST(KvxRoundTrip, InfoPrintsAConfigurationThatPackAcceptsBack)
{
    // The info output of a stubbed package is saved as settings. Repacking with those settings and
    // no stub must print the same info.
    RoundTrip trip(treeCases()[1], KeyKind::None);
    CommandResult info = runKvx({"info", trip.archive});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    std::string config = trip.work.path() + "/settings.toml";
    std::ofstream(config) << info.output;
    std::string again = trip.work.path() + "/again.exe";
    CommandResult packed = runKvx({"pack", trip.source, "-o", again, "--no-stub", "--config", config, "-q"});
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    EXPECT_EQ(runKvx({"info", again}).output, info.output);
}
