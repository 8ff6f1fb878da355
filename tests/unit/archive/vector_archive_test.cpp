// The self-extractor vectors: each archive is located, its catalogue read
// with the stated key, and every entry extracted and compared with the
// manifest (names, sizes, attributes, times, CRC-32 and SHA-256).
#include <gtest/gtest.h>

#include "archive_builder.h"
#include "core/chunk.h"
#include "core/crc32.h"
#include "core/memory_stream.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/text_format.h"
#include "reader_harness.h"
#include "support/json.h"
#include "support/sha256.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

// Pairs a manifest with its archive. The manifest names the archive file, and a file name ending
// in .bin marks a bare payload rather than an executable.
struct VectorArchive {
    JsonValue manifest;
    std::string archivePath;
    bool bare = false;

    explicit VectorArchive(const std::string& name) : manifest(readJsonFile(vectorPath("sfx/" + name + ".json")))
    {
        const std::string& file = manifest["archive"].asString();
        archivePath = vectorPath("sfx/" + file);
        // The size check keeps compare in range: "x.bin" counts as bare, while ".bin" alone does
        // not.
        bare = file.size() > 4 && file.compare(file.size() - 4, 4, ".bin") == 0;
    }

    // Enciphered when the manifest gives a password or a key file.
    bool enciphered() const { return !manifest["password"].isNull() || !manifest["key_file"].isNull(); }

    // Locates the payload and hands the reader the stated key. A bare
    // payload starts with the settings tree; the archive tree is searched
    // from there. An executable's payload follows its image.
    void configure(LoggedReader& reader, const std::string& destination) const
    {
        // Both offsets come from scanning the whole file for each tag.
        int64_t settings = reader.findChunkIn(archivePath, "KVXS");
        int64_t archive = reader.findChunkIn(archivePath, "KVXA");
        EXPECT_GT(archive, settings);
        if (bare)
            EXPECT_EQ(settings, 0);
        else
            EXPECT_GT(settings, 0);
        reader.configure(archivePath, static_cast<uint64_t>(bare ? settings : archive), destination);
        // A manifest may give a password, a key file or neither; each one given turns enciphering
        // on.
        if (!manifest["password"].isNull()) {
            reader.setEnciphered(true);
            reader.setPassword(manifest["password"].asString());
        }
        if (!manifest["key_file"].isNull()) {
            reader.setEnciphered(true);
            reader.setUseKeyFile(true);
            reader.setKeyFilePath(vectorPath("sfx/" + manifest["key_file"].asString()));
        }
    }

    const JsonValue& entries() const { return manifest["entries"]; }
    // Sum of every entry's manifest size, which is where progress must end.
    uint64_t totalSize() const
    {
        uint64_t total = 0;
        for (const JsonValue& e : entries().items())
            total += e["size"].asUint64();
        return total;
    }
};

// Each name selects sfx/<name>.json, and that file's archive field names the archive.
const char* const vectorNames[] = {"bare-payload", "block-edges", "coded-nested",  "empty-archive",
                                   "key-file",     "password",    "stored-nested", "unicode-names"};

class SfxVector : public ::testing::TestWithParam<const char*> {};

TEST_P(SfxVector, CatalogueMatchesManifest)
{
    VectorArchive vector(GetParam());
    LoggedReader reader;
    // An empty destination is passed, since this test only reads the catalogue.
    vector.configure(reader, std::string());

    // Starts from the wrong answer, so a call that succeeds without setting the flag fails the
    // next check.
    bool flag = !vector.enciphered();
    ASSERT_TRUE(reader.readEncipheredFlag(flag));
    EXPECT_EQ(flag, vector.enciphered());

    const JsonValue& entries = vector.entries();
    // Catalogue order must match manifest order, entry by entry.
    ASSERT_EQ(reader.entryCount(), entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const JsonValue& e = entries.at(static_cast<size_t>(i));
        EXPECT_EQ(reader.entryName(i), e["name"].asString());
        EXPECT_EQ(reader.entryAttributes(i), e["attributes"].asUint32());
        EXPECT_EQ(reader.entrySize(i), e["size"].asUint64());
        EXPECT_EQ(reader.entryTime(i), e["lastWriteTime"].asUint64());
        // The directory attribute bit must agree with the manifest's folder field.
        EXPECT_EQ((reader.entryAttributes(i) & kAttributeDirectory) != 0, e["folder"].asBool());
    }
    EXPECT_TRUE(reader.log.errors().empty());
}

TEST_P(SfxVector, ExtractsEveryEntryIntact)
{
    VectorArchive vector(GetParam());
    TempFolder temp;
    LoggedReader reader;
    vector.configure(reader, temp.path());
    ASSERT_TRUE(reader.extract());
    EXPECT_TRUE(reader.log.errors().empty());

    size_t files = 0;
    for (const JsonValue& e : vector.entries().items()) {
        std::string path = joinPath(temp.path(), e["name"].asString());
        SCOPED_TRACE(path);
        // Attributes are checked for folders as well; contents, CRC, hash and time are checked
        // only for files.
        EXPECT_EQ(getAttributes(path), e["attributes"].asUint32());
        if (e["folder"].asBool()) continue;
        ++files;
        Bytes contents = readWholeFile(path);
        EXPECT_EQ(contents.size(), e["size"].asUint64());
        EXPECT_EQ(HvlCrc32().compute(contents.data(), static_cast<uint32_t>(contents.size())), e["crc"].asUint32());
        EXPECT_EQ(sha256Hex(contents), e["sha256"].asString());
        HvlFileStream file;
        uint64_t time = 0;
        ASSERT_TRUE(file.openRead(path));
        ASSERT_TRUE(file.lastWriteTime(time));
        EXPECT_EQ(time, e["lastWriteTime"].asUint64());
    }
    // Each file gets one extracting notice and one extracted notice. Folders get none, and no
    // overwrite question is asked in a fresh folder.
    EXPECT_EQ(reader.log.count(kMsgExtractingFile), files);
    EXPECT_EQ(reader.log.count(kMsgFileExtracted), files);
    EXPECT_EQ(reader.log.count(kMsgAskOverwrite), 0u);

    // Progress only grows, ends at the total and carries the total along.
    const std::vector<uint64_t>& p = reader.log.progress;
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_LE(p[i - 1], p[i]);
    // An archive of zero total bytes may report no progress at all.
    if (vector.totalSize() > 0) {
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), vector.totalSize());
        EXPECT_EQ(reader.log.lastProgressTotal, vector.totalSize());
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, SfxVector, ::testing::ValuesIn(vectorNames),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Hyphens become underscores, because gtest test names may hold only
                             // letters, digits and underscores.
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// --- keys ---

struct KeyCase {
    const char* vector;
    const char* password;  // null: none supplied
    // The one error code the reader must report for this case.
    uint32_t expected;
};

class VectorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VectorKeys, WrongOrMissingKeyIsRefused)
{
    const KeyCase& c = GetParam();
    VectorArchive vector(c.vector);
    LoggedReader reader;
    vector.configure(reader, std::string());
    // configure set the manifest's key; these lines replace it with the case's password or none,
    // and always turn the key file off.
    reader.setUseKeyFile(false);
    reader.setEnciphered(c.password != nullptr);
    reader.setPassword(c.password ? c.password : "");
    // entryCount is the only reader call here, so the single error must come from it.
    EXPECT_EQ(reader.entryCount(), 0u);
    ASSERT_EQ(reader.log.errors().size(), 1u);
    EXPECT_EQ(reader.log.errors()[0].first, c.expected);
    EXPECT_EQ(reader.log.errors()[0].second, "");
}

// Covers the password vector with no password, a differently cased one and an empty one. Covers
// the key-file vector with no key, and with a password given in place of its key file.
INSTANTIATE_TEST_SUITE_P(Keys, VectorKeys,
                         ::testing::Values(KeyCase{"password", nullptr, kMsgPasswordNeeded},
                                           KeyCase{"password", "Secret", kMsgWrongPassword},
                                           KeyCase{"password", "", kMsgWrongPassword},
                                           KeyCase{"key-file", nullptr, kMsgPasswordNeeded},
                                           KeyCase{"key-file", "secret", kMsgWrongPassword}));

TEST(VectorKeyFile, AnotherFileAsKeyIsAWrongPassword)
{
    VectorArchive vector("key-file");
    LoggedReader reader;
    vector.configure(reader, std::string());
    // A readable file that is not the key: the password vector's manifest.
    reader.setKeyFilePath(vectorPath("sfx/password.json"));
    EXPECT_EQ(reader.entryCount(), 0u);
    EXPECT_TRUE(reader.log.has(kMsgWrongPassword));
}

TEST(VectorKeyFile, MissingKeyFileIsReportedByPath)
{
    VectorArchive vector("key-file");
    LoggedReader reader;
    vector.configure(reader, std::string());
    std::string missing = vectorPath("sfx/no-such.key");
    reader.setKeyFilePath(missing);
    EXPECT_EQ(reader.entryCount(), 0u);
    ASSERT_EQ(reader.log.errors().size(), 1u);
    // The error's argument is the full path of the missing key file.
    EXPECT_EQ(reader.log.errors()[0], std::make_pair(kMsgCannotOpenFile, missing));
}

// --- extraction over existing files ---

TEST(VectorOverwrite, AnswerZeroOverwritesAndTwoStops)
{
    VectorArchive vector("stored-nested");
    TempFolder temp;
    {
        LoggedReader first;
        vector.configure(first, temp.path());
        // Fills the folder, so every file already exists for the later runs.
        ASSERT_TRUE(first.extract());
    }
    std::string readme = joinPath(temp.path(), "docs\\readme.txt");
    // readme is cut to 3 bytes, so an overwrite shows as its size changing back.
    writeFile(readme, Bytes{1, 2, 3});

    LoggedReader stopper;
    vector.configure(stopper, temp.path());
    // Answering 2 to the overwrite question stops the extraction.
    stopper.log.overwriteAnswer = 2;
    EXPECT_FALSE(stopper.extract());
    // The question about readme must be the only message: it comes before any notice, and nothing
    // follows it.
    ASSERT_EQ(stopper.log.messages.size(), 1u);
    EXPECT_EQ(stopper.log.messages[0], std::make_pair(kMsgAskOverwrite, readme));
    // Stopping leaves the existing file untouched.
    EXPECT_EQ(readWholeFile(readme).size(), 3u);

    LoggedReader overwriter;
    vector.configure(overwriter, temp.path());
    // The default answer 0 overwrites each file, so readme is back to 5000 bytes.
    EXPECT_TRUE(overwriter.extract());
    EXPECT_EQ(overwriter.log.count(kMsgAskOverwrite), 4u);  // every file existed
    EXPECT_EQ(readWholeFile(readme).size(), 5000u);
}

}  // namespace

namespace {

// Damage anywhere in the block stream of a coded or enciphered archive ends
// in one clear error (read error or CRC mismatch), never a crash; if the
// flipped bit was never used (padding), everything still checks out.
class DamagedVector : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedVector, FlippedBitsEndInAClearError)
{
    VectorArchive vector(GetParam());
    // The untouched bytes that each trial copies and then damages.
    Bytes original = readFileBytes(vector.archivePath);
    LoggedReader locator;
    vector.configure(locator, std::string());
    // The locator only supplies the archive tree's offset; the chunk tree is then parsed from the
    // original bytes in memory.
    uint64_t payload = static_cast<uint64_t>(locator.findChunkIn(vector.archivePath, "KVXA"));

    HvlMemoryStream image;
    image.attachBuffer(original.data(), static_cast<uint32_t>(original.size()));
    HvlSChunk root;
    root.attach(&image, payload, original.size() - payload);
    // DATA holds the block stream. Only its body is damaged, and a bit flip moves no bytes, so
    // every chunk offset found in the original still holds in the copies.
    HvlSChunk* data = root.findChild("KVXA")->findChild("DATA");
    const uint64_t start = data->bodyOffset();
    const uint64_t length = data->bodySize();

    TempFolder temp;
    std::string damagedPath = joinPath(temp.path(), "damaged.exe");
    int failures = 0, trials = 0;
    // Steps of length/40 + 1 spread at most 41 trials over the body. A 4000-byte body gives steps
    // of 101 and 40 trials, at offsets 0 to 3939. A continue still runs ++trials, so every trial
    // counts.
    for (uint64_t at = 0; at < length; at += length / 40 + 1, ++trials) {
        SCOPED_TRACE(at);
        Bytes damaged = original;
        // Flips bit at % 8 of the byte, so which bit is flipped changes with the position.
        damaged[static_cast<size_t>(start + at)] ^= static_cast<uint8_t>(1 << (at % 8));
        writeFile(damagedPath, damaged);
        LoggedReader reader;
        // configure scans the original file for its offsets and sets the keys; useArchive then
        // points the reader at the damaged copy.
        vector.configure(reader, joinPath(temp.path(), "out"));
        reader.useArchive(damagedPath);
        // A flip in bytes that are never used lets extraction succeed, and that trial does not
        // count as a failure.
        if (reader.extract()) continue;
        ++failures;
        auto errors = reader.log.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].first == kMsgCannotReadArchive || errors[0].first == kMsgCrcMismatch) << errors[0].first;
    }
    // At least 80% of trials must fail; with 40 trials that means 32 failures.
    EXPECT_GE(failures * 10, trials * 8);  // nearly every flip is noticed
}

INSTANTIATE_TEST_SUITE_P(Vectors, DamagedVector, ::testing::Values("coded-nested", "password", "block-edges"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Hyphens become underscores, since gtest test names may hold only
                             // letters, digits and underscores.
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
