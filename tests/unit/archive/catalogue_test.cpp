// The catalogue of hand-built archives: "IARC" checks, the entry table
// layout, the accessors, and catalogues whose sizes do not add up.
#include <gtest/gtest.h>

#include "built_archive_fixture.h"
#include "platform/file_system.h"

namespace {

// A folder, a three-byte file inside it and a 300-byte file, each file with its own time so
// entryTime can tell the entries apart.
std::vector<TestEntry> sampleEntries()
{
    return {folderEntry("docs"), fileEntry("docs\\a.txt", Bytes{'a', 'b', 'c'}, 133500000000000001ULL),
            fileEntry("b.bin", pseudoRandomBytes(300, 7), 133500000000000002ULL)};
}

using CatalogueTest = BuiltArchiveTest;

TEST_F(CatalogueTest, ReadsNamesSizesTimesAndAttributes)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    LoggedReader reader;
    configure(reader, write(recipe));
    ASSERT_EQ(reader.entryCount(), 3u);
    EXPECT_EQ(reader.entryName(1), "docs\\a.txt");
    EXPECT_EQ(reader.entryAttributes(0), 0x10u);
    EXPECT_EQ(reader.entrySize(2), 300u);
    EXPECT_EQ(reader.entryTime(1), 133500000000000001ULL);
    // flag starts true, so a false result shows that readEncipheredFlag wrote it for flags 0.
    bool flag = true;
    EXPECT_TRUE(reader.readEncipheredFlag(flag));
    EXPECT_FALSE(flag);
    // A well-formed catalogue loads without a single logged message.
    EXPECT_TRUE(reader.log.messages.empty());
}

TEST_F(CatalogueTest, AccessorsOutOfRangeGiveNeutralValues)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    LoggedReader reader;
    configure(reader, write(recipe));
    // Indices just past the three entries, plus values at the 31-bit boundary and all-ones, must
    // all give the neutral values, with nothing logged as damage.
    for (uint32_t index : {3u, 4u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(reader.entryName(index), "");
        EXPECT_EQ(reader.entryAttributes(index), 0xFFFFFFFFu);
        EXPECT_EQ(reader.entryTime(index), 0u);
        EXPECT_EQ(reader.entrySize(index), 0u);
    }
}

TEST_F(CatalogueTest, EntryTableIsBytePlanar)
{
    ArchiveRecipe recipe;
    // Fifteen entries with different attributes and sizes make sure that a reader taking the
    // records as 64 contiguous bytes would mix up entries.
    for (int j = 0; j < 15; ++j) {
        TestEntry e = fileEntry(std::string(1, 'f').append(std::to_string(j)), Bytes(j, 'x'));
        // Entry j carries j in bits 8 to 15, and entry 0 also sets bit 0, so its low byte is 0x21.
        e.attributes = 0x20 | (j << 8) | (j == 0 ? 0x01 : 0);
        recipe.entries.push_back(e);
    }
    Bytes table = entryTable(recipe.entries);
    // 15 records of 64 bytes come to 960.
    ASSERT_EQ(table.size(), 960u);
    // With 15 records, byte 4 of entry 0 lands at 4 × 15 + 0 = 60.
    EXPECT_EQ(table[60], 0x21);  // byte 4 of entry 0: its attributes' low byte

    LoggedReader reader;
    configure(reader, write(recipe));
    ASSERT_EQ(reader.entryCount(), 15u);
    for (uint32_t j = 0; j < 15; ++j) {
        EXPECT_EQ(reader.entryAttributes(j), recipe.entries[j].attributes);
        EXPECT_EQ(reader.entrySize(j), j);
    }
}

TEST_F(CatalogueTest, HeaderOfWrongLengthIsUnrecognised)
{
    // Shorter, longer, empty and 96-byte "IARC" bodies each give no entries and exactly one
    // bad-size message, with an empty path.
    for (uint32_t length : {79u, 81u, 0u, 96u}) {
        SCOPED_TRACE(length);
        ArchiveRecipe recipe;
        recipe.entries = sampleEntries();
        recipe.headerBodySize = length;
        LoggedReader reader;
        configure(reader, write(recipe));
        EXPECT_EQ(reader.entryCount(), 0u);
        ASSERT_EQ(reader.log.messages.size(), 1u);
        EXPECT_EQ(reader.log.messages[0], std::make_pair(kMsgBadHeaderSize, std::string()));
    }
}

TEST_F(CatalogueTest, AnyFlippedHeaderBitIsDamage)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    BuiltArchive built = buildArchive(recipe);
    // Bits 0 to 639 span the 80-byte "IARC" body, from its first bit to its last.
    for (uint32_t bit : {0u, 7u, 33u, 320u, 455u, 639u}) {
        SCOPED_TRACE(bit);
        BuiltArchive damaged = built;
        // bit / 8 picks the byte and bit % 8 the bit within it; the chunk's body CRC is left as it
        // was, so the flipped body no longer matches it.
        damaged.bytes[damaged.headerBodyOffset + bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        writeFile(archivePath(), damaged.bytes);
        LoggedReader reader;
        configure(reader, damaged);
        bool flag;
        EXPECT_FALSE(reader.readEncipheredFlag(flag));
        EXPECT_EQ(reader.entryCount(), 0u);
        // Two messages, one for each of the two calls.
        ASSERT_EQ(reader.log.messages.size(), 2u);
        EXPECT_EQ(reader.log.messages[0].first, kMsgHeaderDamaged);
        EXPECT_EQ(reader.log.messages[1].first, kMsgHeaderDamaged);
    }
}

TEST_F(CatalogueTest, NewerVersionsAreRefused)
{
    struct Case {
        uint32_t version;
        bool accepted;
    } cases[] = {{0x30396120, true}, {0x30396000, true}, {0, true}, {0x30396121, false}, {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ArchiveRecipe recipe;
        recipe.entries = sampleEntries();
        recipe.version = c.version;
        LoggedReader reader;
        configure(reader, write(recipe));
        EXPECT_EQ(reader.entryCount(), c.accepted ? 3u : 0u);
        if (c.accepted)
            EXPECT_TRUE(reader.log.messages.empty());
        else
            EXPECT_EQ(reader.log.messages, (std::vector<std::pair<uint32_t, std::string>>{{kMsgNewerVersion, ""}}));
    }
}

TEST_F(CatalogueTest, EncipheredFlagWithoutPasswordAsksForOne)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    // Flags bit 0 marks the archive as enciphered: the flag still reads, but with no password
    // there are no entries and one password-needed message.
    recipe.flags = 1;
    LoggedReader reader;
    configure(reader, write(recipe));
    bool flag = false;
    EXPECT_TRUE(reader.readEncipheredFlag(flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(reader.entryCount(), 0u);
    EXPECT_EQ(reader.log.messages, (std::vector<std::pair<uint32_t, std::string>>{{kMsgPasswordNeeded, ""}}));
}

// Catalogue sizes that contradict each other or the file fail cleanly with
// the read error, before anything of their size is allocated.
struct CorruptCase {
    // Describes the case and, through the name generator below, becomes the test's name.
    const char* what;
    // Changes the default recipe for this case before the archive is written.
    void (*bend)(ArchiveRecipe&);
};

// The stored tables for sampleEntries are 192 table bytes and 31 name bytes; each case sets sizes
// that disagree with them, with each other or with the file. For example, 11 name bytes cannot
// hold three 4-byte length words, and 191 is not a multiple of 64.
const CorruptCase corruptCases[] = {
    {"entry count beyond the table", [](ArchiveRecipe& s) { s.entryCount = 4; }},
    {"entry count below the table", [](ArchiveRecipe& s) { s.entryCount = 2; }},
    {"huge entry count", [](ArchiveRecipe& s) { s.entryCount = uint64_t(1) << 40; }},
    {"huge entry count and matching table",
     [](ArchiveRecipe& s) {
         // 2^40 entries and 64 × 2^40 = 2^46 table bytes agree with each other but are far larger
         // than the file.
         s.entryCount = uint64_t(1) << 40;
         s.tableSize = uint64_t(1) << 46;
     }},
    {"all-ones entry count", [](ArchiveRecipe& s) { s.entryCount = UINT64_MAX; }},
    {"entry count wrapping 64 x count",
     [](ArchiveRecipe& s) {
         // 64 × (2^58 + 3) wraps in 64 bits to 0 + 192, which is exactly this table size, so only
         // a check made without overflow sees that they disagree.
         s.entryCount = (uint64_t(1) << 58) + 3;
         s.tableSize = 192;
     }},
    {"table not whole records", [](ArchiveRecipe& s) { s.tableSize = 191; }},
    {"names too small for the records", [](ArchiveRecipe& s) { s.namesSize = 11; }},
    {"names beyond the limit", [](ArchiveRecipe& s) { s.namesSize = HvlKVXAFile::kCatalogueLimit + 1; }},
    {"names far beyond the file", [](ArchiveRecipe& s) { s.namesSize = uint64_t(1) << 29; }},
    {"names a little beyond their blocks", [](ArchiveRecipe& s) { s.namesSize = 40; }},
    {"table beyond its blocks",
     [](ArchiveRecipe& s) {
         // Four 64-byte records need 256 table bytes, and 32 name bytes hold four length words,
         // but the blocks store only three records and 31 name bytes.
         s.entryCount = 4;
         s.tableSize = 256;
         s.namesSize = 32;
     }},
    {"name record beyond the names",
     [](ArchiveRecipe& s) {
         Bytes names = namesTable(s.entries);
         // The first length word was 04 00 00 00 for "docs"; it becomes FF 7F 00 00, so that name
         // claims 0x7FFF bytes in a 31-byte table.
         names[0] = 0xFF;
         names[1] = 0x7F;
         s.namesTable = names;
     }},
    {"name length near 4 GiB",
     [](ArchiveRecipe& s) {
         Bytes names = namesTable(s.entries);
         // The first name claims 0xFFFFFFFF bytes; adding its 4-byte length word to that in 32
         // bits would wrap to 3.
         names[0] = names[1] = names[2] = 0xFF;
         names[3] = 0xFF;
         s.namesTable = names;
     }},
};

class CorruptCatalogue : public BuiltArchiveTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptCatalogue, FailsWithReadError)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();  // names 4+4 + 4+10 + 4+5 = 31 bytes
    GetParam().bend(recipe);
    LoggedReader reader;
    configure(reader, write(recipe));
    EXPECT_EQ(reader.entryCount(), 0u);
    EXPECT_EQ(reader.entryName(0), "");
    // A failed catalogue also ends extraction before the destination folder is made, which the
    // last check confirms.
    EXPECT_FALSE(reader.extract());
    std::vector<std::pair<uint32_t, std::string>> readError{{kMsgCannotReadArchive, archivePath()}};
    // One per attempt: entryCount, entryName, extract.
    EXPECT_EQ(reader.log.messages, (std::vector<std::pair<uint32_t, std::string>>(3, readError[0])));
    EXPECT_FALSE(pathExists(destination()));
}

// Test names come from the descriptions, with spaces and hyphens turned into underscores, since
// gtest parameter names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, CorruptCatalogue, ::testing::ValuesIn(corruptCases),
                         [](const ::testing::TestParamInfo<CorruptCase>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 name += (*p == ' ' || *p == '-') ? '_' : *p;
                             return name;
                         });

TEST_F(CatalogueTest, MissingArchiveOrPayloadBeyondItIsReported)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    BuiltArchive built = write(recipe);

    LoggedReader missing;
    // A path in the temporary folder that is never written, so opening it fails.
    std::string nowhere = joinPath(temp.path(), "none.bin");
    missing.configure(nowhere, 0, destination());
    EXPECT_EQ(missing.entryCount(), 0u);
    EXPECT_FALSE(missing.extract());
    EXPECT_EQ(missing.log.messages,
              (std::vector<std::pair<uint32_t, std::string>>(2, std::make_pair(kMsgCannotOpenFile, nowhere))));

    // One byte past the end of the file, 2^40 and all-ones: every one may log only read errors
    // naming the archive, never any other message.
    for (uint64_t offset : {uint64_t(built.bytes.size()) + 1, uint64_t(1) << 40, UINT64_MAX}) {
        LoggedReader beyond;
        beyond.configure(archivePath(), offset, destination());
        bool flag;
        EXPECT_FALSE(beyond.readEncipheredFlag(flag));
        EXPECT_EQ(beyond.entryCount(), 0u);
        ASSERT_FALSE(beyond.log.messages.empty());
        for (const auto& m : beyond.log.messages)
            EXPECT_EQ(m, std::make_pair(kMsgCannotReadArchive, archivePath()));
    }
}

TEST_F(CatalogueTest, PayloadAfterAPrefixIsFoundAndRead)
{
    ArchiveRecipe recipe;
    recipe.entries = sampleEntries();
    // The prefix is deterministic, so the expected offset of 1000 holds from run to run.
    recipe.prefix = pseudoRandomBytes(1000, 3);
    BuiltArchive built = write(recipe);
    LoggedReader reader;
    EXPECT_EQ(reader.findChunkIn(archivePath(), "KVXA"), 1000);
    configure(reader, built);
    EXPECT_EQ(reader.entryCount(), 3u);
}

}  // namespace
