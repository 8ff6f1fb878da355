// The sample self-extractors made by an independent implementation: kvx must
// list, test and extract them exactly as their manifests say.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/cli_runner.h"
#include "support/json.h"
#include "support/sha256.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Collects the stems of the .json manifests in the sfx vector folder. Sorting fixes the order of
// the cases, since directory_iterator gives no order.
std::vector<std::string> manifestNames()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(vectorPath("sfx")))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A password takes precedence: a manifest with both password and key_file passes only -p. Neither
// gives no key arguments. A key file is resolved inside the sfx folder.
std::vector<std::string> keyArguments(const JsonValue& manifest)
{
    if (!manifest["password"].isNull()) return {"-p", manifest["password"].asString()};
    if (!manifest["key_file"].isNull()) return {"-k", vectorPath("sfx/" + manifest["key_file"].asString())};
    return {};
}

// Manifest names may use backslashes, so they are turned into '/' to join under the output folder.
// Example: "docs\\a.txt" becomes "docs/a.txt".
std::string unixPath(std::string name)
{
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

uint64_t fileTimeOf(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    // Converts st_mtim into FILETIME ticks (100 ns since 1601), the unit of the manifests'
    // lastWriteTime; 11644473600 is the number of seconds from 1601 to 1970. Example: tv_sec 0,
    // tv_nsec 0 gives 116444736000000000. A failed stat gives 0.
    return (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000 + st.st_mtim.tv_nsec / 100;
}

}  // namespace

TEST(KvxVectors, ListTestAndExtractMatchTheManifests)
{
    auto names = manifestNames();
    // Guards against an empty or misplaced vector folder, which would otherwise let the loop pass
    // without checking anything.
    ASSERT_GE(names.size(), 8u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        JsonValue manifest = readJsonFile(vectorPath("sfx/" + name + ".json"));
        std::string archive = vectorPath("sfx/" + manifest["archive"].asString());
        std::vector<std::string> key = keyArguments(manifest);
        const JsonValue& expected = manifest["entries"];

        std::vector<std::string> args = {"list", "--json", archive};
        args.insert(args.end(), key.begin(), key.end());
        CommandResult listed = runKvx(args);
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        JsonValue listing = parseJson(listed.output);
        const JsonValue& entries = listing["entries"];
        // Entries are compared index by index, so kvx must list them in the manifest's order, not
        // just the same set.
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]["name"].asString(), expected[i]["name"].asString());
            EXPECT_EQ(entries[i]["folder"].asBool(), expected[i]["folder"].asBool());
            EXPECT_EQ(entries[i]["attributes"].asUint64(), expected[i]["attributes"].asUint64());
            EXPECT_EQ(entries[i]["size"].asUint64(), expected[i]["size"].asUint64());
            EXPECT_EQ(entries[i]["lastWriteTime"].asUint64(), expected[i]["lastWriteTime"].asUint64());
            EXPECT_EQ(entries[i]["crc"].asUint64(), expected[i]["crc"].asUint64());
        }

        // The same archive is tested on one and on four threads, so both decoding paths must
        // accept it.
        for (const char* threads : {"1", "4"}) {
            args = {"test", archive, "-j", threads};
            args.insert(args.end(), key.begin(), key.end());
            CommandResult tested = runKvx(args);
            EXPECT_EQ(tested.exitCode, 0) << tested.output;
        }

        // A fresh TempFolder per archive keeps files from one vector from satisfying the checks of
        // another.
        TempFolder out;
        args = {"extract", archive, "-j", "4", "-o", out.path()};
        args.insert(args.end(), key.begin(), key.end());
        CommandResult extracted = runKvx(args);
        ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
        for (size_t i = 0; i < expected.size(); ++i) {
            std::string path = out.path() + "/" + unixPath(expected[i]["name"].asString());
            // Folders are checked only for existence. Files are checked for size, SHA-256 and the
            // modification time kvx restored.
            if (expected[i]["folder"].asBool()) {
                EXPECT_TRUE(fs::is_directory(fs::u8path(path))) << path;
                continue;
            }
            Bytes contents = readFileBytes(path);
            EXPECT_EQ(contents.size(), expected[i]["size"].asUint64()) << path;
            EXPECT_EQ(sha256Hex(contents), expected[i]["sha256"].asString()) << path;
            EXPECT_EQ(fileTimeOf(path), expected[i]["lastWriteTime"].asUint64()) << path;
        }
    }
}
