// Catalogues built to exhaust the stack, the memory or the file system:
// each is listed, tested and extracted within bounds, or refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "core/chunk.h"
#include "pack/block_encoder.h"
#include "pack/default_texts.h"
#include "pack/sfx_writer.h"
#include "platform/file_stream.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

PackEntry folder(const std::string& name)
{
    return {name, "", true, 0x10, 0, 0};
}
PackEntry oneByteFile(const std::string& name)
{
    return {name, "", false, 0x20, 0, 1};
}

// Every file holds the single byte 'x'; blocks are stored, not coded, so a
// big catalogue packs quickly.
void writePayload(const std::string& path, const std::vector<PackEntry>& entries)
{
    HvlFileStream out;
    ASSERT_TRUE(out.open(path, HvlFileStream::kReadWriteCreate));
    // Store level skips coding, so a million entries pack quickly.
    BlockEncoderOptions store;
    store.level = EncoderLevel::Store;
    ArchiveWriterOptions options;
    options.encode = [store](const uint8_t* d, size_t n) { return BlockEncoder(store).encode(d, n); };
    writeSelfExtractor(out, {}, defaultSfxSettings(), entries, options,
                       [](const PackEntry&, const std::function<void(const uint8_t*, size_t)>& sink) {
                           sink(reinterpret_cast<const uint8_t*>("x"), 1);
                       });
    out.close();
}

// `levels` folders named "d", one inside the other.
std::string nested(size_t levels)
{
    std::string name;
    for (size_t i = 0; i < levels; ++i)
        name += "d\\";
    return name;
}

std::vector<PackEntry> deepFileAlone()
{
    return {oneByteFile(nested(1000) + "leaf.txt")};
}

std::vector<PackEntry> deepFoldersEachListed()
{
    std::vector<PackEntry> entries;
    for (size_t level = 1; level <= 1000; ++level)
        entries.push_back(folder(nested(level).substr(0, 2 * level - 1)));
    entries.push_back(oneByteFile(nested(1000) + "leaf.txt"));
    return entries;
}

// 60,000 characters in components of 99, each a legal file name.
std::string longName()
{
    std::string name;
    // The loop stops at exactly 60,000 after 600 pieces of 100, so the append below adds zero
    // characters.
    while (name.size() + 100 <= 60000)
        name += std::string(99, 'n') + "\\";
    name += std::string(60000 - name.size(), 'n');
    return name;
}

std::vector<PackEntry> longNameFile()
{
    return {oneByteFile("fine.txt"), oneByteFile(longName())};
}

std::string countName(size_t n)
{
    char text[24];
    // %04zu pads to four digits: 7 becomes "0007".
    std::snprintf(text, sizeof text, "%04zu", n);
    return text;
}

// 1,000 folders of 1,000 one-byte files each.
std::vector<PackEntry> millionTinyFiles()
{
    std::vector<PackEntry> entries;
    // 1,000 folder entries plus 1,000,000 file entries.
    entries.reserve(1001000);
    for (size_t f = 0; f < 1000; ++f) {
        std::string dir = "f";
        dir += countName(f) + "\\";
        // The folder entry drops the trailing separator that the file names keep.
        entries.push_back(folder(dir.substr(0, dir.size() - 1)));
        for (size_t i = 0; i < 1000; ++i)
            entries.push_back(oneByteFile(dir + countName(i)));
    }
    return entries;
}

size_t lineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string onPosix(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Writing a million files takes minutes: left to the slow stage, which sets
// KVX_SLOW_TESTS.
bool slowStage()
{
    // Only whether the variable is set counts, not its value.
    return std::getenv("KVX_SLOW_TESTS") != nullptr;
}

struct HostileCase {
    const char* what;
    std::function<std::vector<PackEntry>()> entries;
    const char* refusal;  // what test and extract say; null: both succeed
    bool extractWhenSlowOnly = false;
};

}  // namespace

TEST(KvxHostileCatalogues, EachIsHandledOrRefusedByName)
{
    const HostileCase cases[] = {
        {"a file 1,000 folders deep, without folder entries", deepFileAlone, nullptr},
        {"1,000 nested folder entries, then the file", deepFoldersEachListed, nullptr},
        {"a name of 60,000 characters", longNameFile, "unsafe entry name"},
        {"a million one-byte files", millionTinyFiles, nullptr, true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder work;
        const std::string archive = work.path() + "/hostile.bin";
        const std::string destination = work.path() + "/out";
        const std::vector<PackEntry> entries = c.entries();
        writePayload(archive, entries);

        // Listing shows every entry, hostile names included.
        CommandResult listed = runKvx({"list", archive});
        ASSERT_EQ(listed.exitCode, 0) << listed.output.substr(0, 2000);
        EXPECT_GE(lineCount(listed.output), entries.size());

        CommandResult tested = runKvx({"test", archive});
        // Without the slow stage, the million-file case only checks listing and test.
        if (c.extractWhenSlowOnly && !slowStage()) {
            EXPECT_EQ(tested.exitCode, 0) << tested.output;
            continue;
        }
        CommandResult extracted = runKvx({"extract", archive, "-o", destination});
        if (c.refusal) {
            // Both test and extract must fail with exit 1 and name the refusal.
            for (const CommandResult* r : {&tested, &extracted}) {
                EXPECT_EQ(r->exitCode, 1);
                EXPECT_NE(r->output.find(c.refusal), std::string::npos) << r->output.substr(0, 2000);
            }
            EXPECT_TRUE(!fs::exists(destination) || fs::is_empty(destination)) << "nothing is extracted";
            continue;
        }
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
        ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
        size_t files = 0;
        // Only the first and last entries are opened: for the nested case, folder "d" and the deep
        // leaf.
        for (const PackEntry& e : {entries.front(), entries.back()}) {
            const std::string path = destination + "/" + onPosix(e.name);
            EXPECT_EQ(e.folder ? fs::is_directory(path) : readFileText(path) == "x", true) << path;
        }
        // Counts regular files at any depth; this must equal the file entries, 1,000,000 in the
        // million case.
        for (auto it = fs::recursive_directory_iterator(destination); it != fs::recursive_directory_iterator(); ++it)
            files += it->is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                                           [](const PackEntry& e) { return !e.folder; })));
    }
}

namespace {

// A settings tree alone whose "DATA" holds 54 empty texts and then one of
// `lastText` bytes, whatever the writer would allow.
void writeSettingsOnly(const std::string& path, uint64_t lastText)
{
    Bytes texts;
    // Little-endian: 0x01020304 is pushed as 04 03 02 01.
    auto appendU32 = [&texts](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            texts.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (int i = 0; i < 54; ++i)
        appendU32(0);
    appendU32(static_cast<uint32_t>(lastText));
    texts.resize(texts.size() + lastText, 't');
    uint8_t info[kSfxInfoSize];
    defaultSfxSettings().info.toBytes(info);

    HvlFileStream out;
    ASSERT_TRUE(out.open(path, HvlFileStream::kReadWriteCreate));
    HvlSChunk region;
    region.attach(&out, 0, 0);
    ASSERT_TRUE(region.addChild("KVXS"));
    HvlSChunk* root = region.lastChild();
    ASSERT_TRUE(root->addLeaf("INFO", info, sizeof info));
    ASSERT_TRUE(root->addLeaf("DATA", texts.data(), texts.size()));
    // The container is closed after both leaves and before the file.
    ASSERT_TRUE(root->closeContainer());
    out.close();
}

}  // namespace

// The texts may take kMaxSettingsTextBytes with their length fields; a table
// that needs more is damaged, however much of it the file really holds.
TEST(KvxHostileCatalogues, OversizedSettingsTextsAreRefused)
{
    // The 55 length fields take 220 bytes, so `fitting` makes fields plus texts exactly
    // kMaxSettingsTextBytes.
    const uint64_t fitting = kMaxSettingsTextBytes - 55 * 4;
    const struct {
        const char* what;
        uint64_t lastText;
        bool accepted;
    } cases[] = {
        {"texts filling the limit", fitting, true},
        {"one byte more", fitting + 1, false},
        {"a text of 64 MiB", uint64_t(64) << 20, false},
    };
    TempFolder work;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = work.path() + "/settings.bin";
        writeSettingsOnly(path, c.lastText);
        CommandResult info = runKvx({"info", path});
        if (c.accepted) {
            EXPECT_EQ(info.exitCode, 0) << info.output.substr(0, 500);
        } else {
            EXPECT_EQ(info.exitCode, 1);
            EXPECT_NE(info.output.find("damaged settings"), std::string::npos) << info.output.substr(0, 500);
        }
    }
}
