/*
 * Checks the settings-tree writer against the reader. Written trees must read back equal at
 * aligned and unaligned offsets. They must place a KVXS root holding INFO then DATA, with
 * checksummed, zero-padded bodies, and must reproduce a stored vector tree byte for byte. The
 * writer must return 0 when the stream refuses the write and when the texts pass the read limit.
 * findRoot finds the tree inside a whole file, so the vector test can feed the reader and compare
 * against the same bytes.
 */
#include "pack/settings_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/chunk.h"
#include "core/crc32.h"
#include "core/memory_stream.h"
#include "pack/default_texts.h"
#include "support/test_files.h"
#include "unit/settings/settings_print.h"

namespace {

// Settings at the edges of each field: the largest 32-bit value in the info, non-ASCII UTF-8, an
// empty text, CR LF, an embedded NUL and a text longer than one read piece.
SfxSettings unusualSettings()
{
    SfxSettings s = defaultSfxSettings();
    s.info = SfxInfo{1024, 768, 12, 1, 1, 0, 0xFFFFFFFFu};
    s.texts[TXT_PRODUCT_NAME] = "Ünïcödé \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
    s.texts[TXT_DEFAULT_DESTINATION] = "";
    // The explicit length 27 keeps the NUL and the 8 bytes after it; built from the literal alone,
    // the string would stop at the NUL.
    s.texts[TXT_WELCOME] = std::string("line one\r\nline two\0with NUL", 27);
    s.texts[TXT_ARCHIVE_DAMAGED] = std::string(70000, 'z');  // longer than one read piece
    return s;
}

// Scans every byte offset for a 32-byte window that starts with tag and passes the chunk-header
// check. It returns the first hit, or UINT64_MAX when there is none, as in any file under 32
// bytes.
uint64_t findRoot(const Bytes& file, const char* tag)
{
    for (size_t i = 0; i + 32 <= file.size(); ++i) {
        Bytes header(file.begin() + i, file.begin() + i + 32);
        if (std::memcmp(header.data(), tag, 4) == 0 && isValidChunkHeader(header.data())) return i;
    }
    return UINT64_MAX;
}

}  // namespace

TEST(SettingsWriter, WrittenTreeReadsBackEqual)
{
    // SfxSettings{} adds plain value-initialised settings to the defaults and the edge cases;
    // offset 13 checks that nothing depends on an aligned start.
    for (const SfxSettings& input : {defaultSfxSettings(), unusualSettings(), SfxSettings{}}) {
        for (uint64_t offset : {0ull, 0x23000ull, 13ull}) {
            HvlMemoryStream stream;
            stream.allocate(0);
            const uint64_t size = writeSettingsTree(stream, offset, input);
            ASSERT_GT(size, 0u);
            EXPECT_EQ(size % 16, 0u);
            SfxSettings output;
            ASSERT_TRUE(readSettingsTree(stream, offset, size, output)) << offset;
            EXPECT_EQ(output, input);
        }
    }
}

TEST(SettingsWriter, LayoutHeadersAndChecksums)
{
    HvlMemoryStream stream;
    stream.allocate(0);
    const SfxSettings input = defaultSfxSettings();
    const uint64_t size = writeSettingsTree(stream, 0x100, input);

    HvlSChunk region;
    region.attach(&stream, 0x100, size);
    HvlSChunk* root = region.findChild("KVXS");
    EXPECT_EQ(root->offset(), 0x100u);
    EXPECT_EQ(root->imageSize(), size);
    EXPECT_EQ(root->rawHeader().hasChildren, 1u);
    HvlSChunk* info = root->findChild("INFO");
    HvlSChunk* data = root->findChild("DATA");
    // A chunk header is 32 bytes, so the first child starts at 0x100 + 32 = 0x120 and DATA at
    // 0x120 + 32 + 48 = 0x170; 48 is a multiple of 16, so INFO needs no padding.
    EXPECT_EQ(info->offset(), 0x120u) << "INFO comes first";
    EXPECT_EQ(info->bodySize(), 48u);
    EXPECT_EQ(data->offset(), 0x120u + 32 + 48);
    uint64_t textBytes = 0;
    // Each text is stored as a 4-byte length followed by its bytes, with no terminator.
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        textBytes += 4 + input.texts[slot].size();
    EXPECT_EQ(data->bodySize(), textBytes) << "DATA holds the 55 strings and nothing else";
    EXPECT_EQ(root->bodySize(), info->imageSize() + data->imageSize());

    HvlCrc32 crc;
    // The CRC covers only bodySize bytes; every byte from there up to paddedSize must be zero.
    for (HvlSChunk* chunk : {root, info, data}) {
        ASSERT_TRUE(chunk->loadBody());
        const uint32_t bodySize = static_cast<uint32_t>(chunk->bodySize());
        EXPECT_EQ(crc.compute(chunk->body(), bodySize), chunk->bodyCrc()) << std::string(chunk->tag());
        for (uint64_t i = bodySize; i < chunk->paddedSize(); ++i)
            EXPECT_EQ(chunk->body()[i], 0) << std::string(chunk->tag()) << " padding";
    }
}

TEST(SettingsWriter, ReproducesTheVectorTreeByteForByte)
{
    Bytes file = readFileBytes(vectorPath("sfx/bare-payload.bin"));
    ASSERT_FALSE(file.empty());
    const uint64_t root = findRoot(file, "KVXS");
    ASSERT_NE(root, UINT64_MAX);
    HvlMemoryStream source;
    source.attachBuffer(file.data(), static_cast<uint32_t>(file.size()));
    SfxSettings settings;
    ASSERT_TRUE(readSettingsTree(source, root, file.size() - root, settings));

    HvlMemoryStream stream;
    stream.allocate(0);
    const uint64_t size = writeSettingsTree(stream, 0, settings);
    // Rewriting the parsed settings at offset 0 must give exactly the bytes found at the root, so
    // layout, padding and checksums all match the vector.
    ASSERT_LE(root + size, file.size());
    EXPECT_EQ(Bytes(stream.data(), stream.data() + size), Bytes(file.begin() + root, file.begin() + root + size));
}

TEST(SettingsWriter, RefusedWriteGivesZero)
{
    // The stream sits over a fixed 200-byte buffer; the writer reports the failed write as 0, not
    // as a partial size.
    Bytes small(200);
    HvlMemoryStream stream;
    stream.attachBuffer(small.data(), static_cast<uint32_t>(small.size()));
    EXPECT_EQ(writeSettingsTree(stream, 0, defaultSfxSettings()), 0u);
}

// The writer stores no table the extractor would refuse to read.
TEST(SettingsWriter, TextsBeyondTheReadLimitGiveZero)
{
    for (const uint64_t excess : {0, 1}) {
        SfxSettings settings = defaultSfxSettings();
        uint64_t others = 0;
        for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
            if (slot != TXT_WELCOME) others += 4 + settings.texts[slot].size();
        // The DATA body totals others + 4 + (limit - others - 4 + excess) = limit + excess bytes.
        // So excess 0 lands exactly on the limit and is accepted, and one byte more is refused.
        settings.texts[TXT_WELCOME] = HvlText(kMaxSettingsTextBytes - others - 4 + excess, 'w');
        HvlMemoryStream stream;
        stream.allocate(0);
        const uint64_t size = writeSettingsTree(stream, 0, settings);
        if (excess == 0) {
            ASSERT_NE(size, 0u);
            SfxSettings back;
            EXPECT_TRUE(readSettingsTree(stream, 0, size, back));
            EXPECT_EQ(back, settings);
        } else {
            EXPECT_EQ(size, 0u);
        }
    }
}

TEST(DefaultSettings, MatchTheDocumentedChoices)
{
    const SfxSettings s = defaultSfxSettings();
    EXPECT_EQ(s.info, (SfxInfo{480, 240, 9, 0, 0, 0, 0}));
    for (uint32_t slot : {TXT_PRODUCT_NAME, TXT_DOCUMENT, TXT_PROGRAM})
        EXPECT_EQ(s.texts[slot], "") << sfxTextSlotName(slot);
    EXPECT_TRUE(s.texts[TXT_DEFAULT_DESTINATION].starts_with("<PROGRAM_FILES>\\"));
    EXPECT_EQ(s.texts[TXT_BACK], "< &Back");
    EXPECT_EQ(s.texts[TXT_NEXT], "&Next >");
    EXPECT_EQ(s.texts[TXT_CANCEL], "Cancel");
    EXPECT_EQ(s.texts[TXT_FINISH], "&Finish");
    for (uint32_t slot = TXT_BACK; slot < kSfxTextCount; ++slot)
        EXPECT_FALSE(s.texts[slot].empty()) << sfxTextSlotName(slot);
    // The installer welcome is a format for exactly one string.
    const std::string& format = s.texts[TXT_INSTALL_WELCOME_FORMAT];
    EXPECT_NE(format.find("%s"), std::string::npos);
    // The first "%s" sits at the last '%', so no further conversion follows it.
    EXPECT_EQ(format.find("%s"), format.rfind('%'));
}
