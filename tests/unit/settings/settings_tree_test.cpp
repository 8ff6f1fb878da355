/*
 * Builds small settings trees in memory and checks readSettingsTree against them and against
 * stored vector files. TreeImage writes a "KVXS" root chunk holding leaf chunks with their sizes,
 * CRCs and padding, then places unrelated bytes past the end, so a read beyond the region would
 * pick up wrong data instead of failing quietly. The cases cover where the INFO fields come from,
 * child order, the size bounds on each leaf and on the region, and a bare tag literal. Every
 * refused tree must leave the output settings exactly as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/crc32.h"
#include "core/memory_stream.h"
#include "settings/settings_format.h"
#include "support/test_files.h"
#include "unit/settings/settings_print.h"

namespace {

// Little-endian, low byte first: 0x01020304 appends 04 03 02 01.
void appendU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A length-prefixed string, the layout DATA bodies use: a 32-bit byte count, then the raw bytes
// with no terminator.
void appendString(Bytes& out, const std::string& text)
{
    appendU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Yields the strings "text 0", "text 1" and so on, so a text read from the wrong position shows
// its index.
Bytes textsBody(uint32_t count)
{
    Bytes body;
    for (uint32_t i = 0; i < count; ++i)
        appendString(body, "text " + std::to_string(i));
    return body;
}

Bytes infoBody(uint32_t size)
{
    Bytes body(size, 0);
    // Only whole 4-byte words are numbered, in their low byte; for size 47 words 0 to 10 are
    // numbered and the last three bytes stay zero.
    for (uint32_t word = 0; word * 4 + 4 <= size; ++word)
        body[word * 4] = static_cast<uint8_t>(word + 1);  // word i holds i + 1
    return body;
}

// Lays out "KVXS" with the given leaves (tag, body) at `start` in an owned
// stream, in the given order. `claimedSize` overrides a leaf's header size.
struct TreeImage {
    HvlMemoryStream stream;
    uint64_t start;
    uint64_t end = 0;

    struct Leaf {
        const char* tag;
        Bytes body;
        // UINT64_MAX means the header gets the real body size.
        uint64_t claimedSize = UINT64_MAX;
    };

    explicit TreeImage(const std::vector<Leaf>& leaves, uint64_t at = 0) : start(at)
    {
        // Starts from an empty stream; region is a zero-size parent at start, used only to create
        // the root chunk.
        stream.allocate(0);
        HvlSChunk region;
        region.attach(&stream, start, 0);
        region.addChild("KVXS");
        HvlSChunk* root = region.lastChild();
        HvlCrc32 crc;
        uint64_t size = 0;
        uint32_t bodyCrc = 0;
        for (const Leaf& leaf : leaves) {
            root->addChild(leaf.tag);
            HvlSChunk* child = root->lastChild();
            // The body and then zero padding follow the child's header; the child's CRC covers the
            // body only, not the padding.
            stream.seek(child->bodyOffset());
            if (!leaf.body.empty()) stream.write(leaf.body.data(), static_cast<uint32_t>(leaf.body.size()));
            child->setBodySize(leaf.body.size());
            Bytes padding(static_cast<size_t>(child->paddingSize()), 0);
            if (!padding.empty()) stream.write(padding.data(), static_cast<uint32_t>(padding.size()));
            child->setBodyCrc(crc.compute(leaf.body.data(), static_cast<uint32_t>(leaf.body.size())));
            // A claimed size reaches only the header, after the padding has been computed from the
            // real size.
            if (leaf.claimedSize != UINT64_MAX) child->setBodySize(leaf.claimedSize);
            child->writeHeader();
            // The next sibling follows the real image, whatever the header claims.
            uint64_t image = 32 + ((leaf.body.size() + 15) & ~uint64_t{15});
            // The root CRC is extended by each child's full image, header and padding included;
            // image is 32 header bytes plus the body rounded up to 16, so a 20-byte body gives 32
            // + 32 = 64.
            bodyCrc = crc.combine(bodyCrc, size,
                                  crc.compute(stream.data() + child->offset(), static_cast<uint32_t>(image)), image);
            size += image;
            // Puts the real size back into the in-memory chunk once the header has been written
            // with the claimed one.
            if (leaf.claimedSize != UINT64_MAX) child->setBodySize(leaf.body.size());
        }
        root->setBodySize(size);
        root->setBodyCrc(bodyCrc);
        root->writeHeader();
        // end covers the root's whole image, and read() passes end - start as the region length.
        end = start + root->imageSize();
        // Unrelated bytes after the tree, where an unbounded reader would wander.
        Bytes tail = textsBody(60);
        stream.seek(end);
        stream.write(tail.data(), static_cast<uint32_t>(tail.size()));
    }

    bool read(SfxSettings& out) { return readSettingsTree(stream, start, end - start, out); }
};

TreeImage::Leaf leaf(const char* tag, Bytes body)
{
    return TreeImage::Leaf{tag, std::move(body)};
}

// Marked values that a refused read must leave in place.
SfxSettings sentinelSettings()
{
    SfxSettings s;
    s.info.windowWidth = 12345;
    s.texts[TXT_BACK] = "untouched";
    return s;
}

// Scans like the stub does: first offset whose 32 bytes are a valid header with the tag.
uint64_t findRoot(Bytes& file, const char* tag)
{
    // Requires the tag and then isValidChunkHeader over the 32 bytes there, so a bare tag literal
    // is skipped; returns UINT64_MAX when nothing matches.
    for (size_t i = 0; i + 32 <= file.size(); ++i)
        if (std::memcmp(&file[i], tag, 4) == 0 && isValidChunkHeader(&file[i])) return i;
    return UINT64_MAX;
}

}  // namespace

TEST(SettingsTree, ReadsTheStoredVectorTree)
{
    for (const char* name : {"sfx/bare-payload.bin", "sfx/unicode-names.exe"}) {
        Bytes file = readFileBytes(vectorPath(name));
        ASSERT_FALSE(file.empty());
        uint64_t root = findRoot(file, "KVXS");
        ASSERT_NE(root, UINT64_MAX) << name;
        HvlMemoryStream stream;
        stream.attachBuffer(file.data(), static_cast<uint32_t>(file.size()));
        SfxSettings s;
        // The region runs from the root to the end of the file.
        ASSERT_TRUE(readSettingsTree(stream, root, file.size() - root, s)) << name;
        EXPECT_EQ(s.info.windowWidth, 480u);
        EXPECT_EQ(s.info.windowHeight, 240u);
        EXPECT_EQ(s.info.fontPoints, 9u);
        // The OR is zero only if all four flags are zero.
        EXPECT_EQ(s.info.silent | s.info.installWording | s.info.openDocument | s.info.runProgram, 0u);
        EXPECT_EQ(s.texts[TXT_PRODUCT_NAME], "");
        EXPECT_EQ(s.texts[TXT_DEFAULT_DESTINATION], "<PROGRAM_FILES>\\Example");
        EXPECT_EQ(s.texts[TXT_BACK], "< &Back");
        EXPECT_EQ(s.texts[TXT_INSTALL_WELCOME_FORMAT], "This program installs %s.");
        EXPECT_EQ(s.texts[TXT_NOTICE_CAPTION], "Notice");
        EXPECT_EQ(s.texts[TXT_ERROR_CAPTION], "Error");
        EXPECT_EQ(s.texts[TXT_ARCHIVE_DAMAGED], "The archive is damaged.");
    }
}

TEST(SettingsTree, InfoFieldsComeFromTheirOwnWords)
{
    // Word i holds i + 1; the reserved words 0, 6, 9, 10 and 11 are ignored.
    TreeImage tree({leaf("INFO", infoBody(48)), leaf("DATA", textsBody(55))});
    SfxSettings s;
    ASSERT_TRUE(tree.read(s));
    // Word 1 holds 2, so width comes from word 1; words 1 to 5 and 7 to 8 feed the seven fields in
    // order.
    EXPECT_EQ(s.info.windowWidth, 2u);
    EXPECT_EQ(s.info.windowHeight, 3u);
    EXPECT_EQ(s.info.fontPoints, 4u);
    EXPECT_EQ(s.info.silent, 5u);
    EXPECT_EQ(s.info.installWording, 6u);
    EXPECT_EQ(s.info.openDocument, 8u);
    EXPECT_EQ(s.info.runProgram, 9u);
    EXPECT_EQ(s.texts[0], "text 0");
    EXPECT_EQ(s.texts[54], "text 54");

    // toBytes writes the fields back to their own words and leaves the reserved ones zero, so the
    // expected image is infoBody(48) with those words cleared.
    uint8_t bytes[kSfxInfoSize];
    s.info.toBytes(bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 48), [] {
        Bytes expected = infoBody(48);
        for (int reserved : {0, 6, 9, 10, 11})
            expected[reserved * 4] = 0;
        return expected;
    }());
}

TEST(SettingsTree, ChildOrderDoesNotMatterAndTheRootMayFollowOtherChunks)
{
    // The tree starts at 0x40, with DATA ahead of INFO.
    TreeImage tree({leaf("DATA", textsBody(55)), leaf("INFO", infoBody(48))}, 0x40);
    // A valid foreign chunk in front of "KVXS": the search steps over it.
    HvlSChunk region;
    region.attach(&tree.stream, 0, 0);
    region.addChild("JUNK");
    region.lastChild()->setBodySize(0x20);  // an image of 0x40 bytes, up to the tree
    region.lastChild()->writeHeader();
    SfxSettings s;
    // The region starts at 0, on the foreign chunk, and runs to the tree's end.
    ASSERT_TRUE(readSettingsTree(tree.stream, 0, tree.end, s));
    EXPECT_EQ(s.info.windowWidth, 2u);
    EXPECT_EQ(s.texts[TXT_ARCHIVE_DAMAGED], "text 54");
}

TEST(SettingsTree, BodySizesBoundEveryRead)
{
    struct Case {
        const char* what;
        std::vector<TreeImage::Leaf> leaves;
        bool accepted;
    };
    // The 55th string claims 40 bytes but DATA holds only 8 more, so only the body size can stop
    // this read.
    Bytes lengthPastBody = textsBody(54);
    appendU32(lengthPastBody, 40);  // the tail after the tree holds 40 bytes and more
    lengthPastBody.resize(lengthPastBody.size() + 8, 'x');
    // A length of 0xFFFFFFF0 after 20 strings, far past any body.
    Bytes hugeLength = textsBody(20);
    appendU32(hugeLength, 0xFFFFFFF0u);
    // Two bytes after 54 strings are too few for the 55th length field.
    Bytes cutLengthField = textsBody(54);
    cutLengthField.resize(cutLengthField.size() + 2, 0);
    // Five extra bytes after 55 complete strings, which the reader accepts.
    Bytes trailing = textsBody(55);
    trailing.resize(trailing.size() + 5, 0xEE);
    // 54 empty texts and one that fills the text limit to `extra` bytes past it.
    auto atTextLimit = [](int64_t extra) {
        Bytes body;
        for (int i = 0; i < 54; ++i)
            appendU32(body, 0);
        // Sizes the last text so that the 54 zero lengths (216 bytes), its own 4-byte length and
        // its text add up to kMaxSettingsTextBytes plus extra.
        const uint64_t last = kMaxSettingsTextBytes - body.size() - 4 + extra;
        appendString(body, std::string(last, 'w'));
        body.resize(body.size() + 64, 0);  // the body itself runs on
        return body;
    };

    // INFO needs at least 48 bytes and DATA all 55 strings; a longer INFO, bytes after the strings
    // and texts totalling exactly the limit are accepted.
    const std::vector<Case> cases = {
        {"INFO of exactly 48 bytes", {leaf("INFO", infoBody(48)), leaf("DATA", textsBody(55))}, true},
        {"INFO longer than 48 bytes", {leaf("INFO", infoBody(64)), leaf("DATA", textsBody(55))}, true},
        {"INFO of 47 bytes", {leaf("INFO", infoBody(47)), leaf("DATA", textsBody(55))}, false},
        {"empty INFO", {leaf("INFO", Bytes()), leaf("DATA", textsBody(55))}, false},
        {"DATA with 54 strings", {leaf("INFO", infoBody(48)), leaf("DATA", textsBody(54))}, false},
        {"empty DATA", {leaf("INFO", infoBody(48)), leaf("DATA", Bytes())}, false},
        {"DATA cut inside a length", {leaf("INFO", infoBody(48)), leaf("DATA", cutLengthField)}, false},
        {"string running past DATA", {leaf("INFO", infoBody(48)), leaf("DATA", lengthPastBody)}, false},
        {"string length near 4 GiB", {leaf("INFO", infoBody(48)), leaf("DATA", hugeLength)}, false},
        {"bytes after the 55 strings", {leaf("INFO", infoBody(48)), leaf("DATA", trailing)}, true},
        {"texts filling the text limit", {leaf("INFO", infoBody(48)), leaf("DATA", atTextLimit(0))}, true},
        {"texts one byte past the limit", {leaf("INFO", infoBody(48)), leaf("DATA", atTextLimit(1))}, false},
        {"no DATA", {leaf("INFO", infoBody(48))}, false},
        {"no INFO", {leaf("DATA", textsBody(55))}, false},
    };
    for (const Case& c : cases) {
        TreeImage tree(c.leaves);
        SfxSettings s = sentinelSettings();
        EXPECT_EQ(tree.read(s), c.accepted) << c.what;
        // A refused tree must compare equal to a fresh sentinel, so the reader may not leave
        // partial results behind.
        if (!c.accepted) {
            EXPECT_EQ(s, sentinelSettings()) << c.what << ": a refused tree changes nothing";
        }
    }
}

TEST(SettingsTree, BodySizeBeyondTheStreamFailsWithoutHugeAllocation)
{
    // "DATA" claims 2 GiB and its first string nearly as much; the stream ends
    // soon after. The reader must give up at the end of the stream.
    Bytes body;
    appendU32(body, 0x7FFFFF00u);
    body.resize(body.size() + 100, 'a');
    // The header claims 0x80000000 bytes while the real body holds 104.
    TreeImage tree({leaf("INFO", infoBody(48)), TreeImage::Leaf{"DATA", body, 0x80000000ull}});
    HvlMemoryStream fixed;  // a fixed buffer, so reading past it cannot grow it
    // The stream ends at tree.end, so the claimed 2 GiB body and its string length have only about
    // 100 bytes behind them.
    fixed.attachBuffer(tree.stream.data(), static_cast<uint32_t>(tree.end));
    SfxSettings s;
    EXPECT_FALSE(readSettingsTree(fixed, 0, tree.end, s));
}

TEST(SettingsTree, TagLiteralWithoutValidHeaderIsNoTree)
{
    // As in an executable's constant data: the four letters, then anything.
    Bytes image = pseudoRandomBytes(256, 7);
    std::memcpy(image.data(), "KVXS", 4);
    std::memcpy(image.data() + 4, "\x20\0\0\0", 4);  // even the right header size
    HvlMemoryStream stream;
    stream.attachBuffer(image.data(), static_cast<uint32_t>(image.size()));
    SfxSettings s = sentinelSettings();
    // The tag and even the right header size are not enough; the rest of the header must validate.
    EXPECT_FALSE(readSettingsTree(stream, 0, image.size(), s));
    EXPECT_EQ(s, sentinelSettings());

    // The vector executables hold such a literal before the real tree.
    Bytes file = readFileBytes(vectorPath("sfx/empty-archive.exe"));
    ASSERT_FALSE(file.empty());
    size_t literal = 0;
    // Finds the first raw tag bytes, which must lie before the validated root.
    while (literal + 4 <= file.size() && std::memcmp(&file[literal], "KVXS", 4) != 0)
        ++literal;
    ASSERT_LT(literal, findRoot(file, "KVXS"));
    HvlMemoryStream exe;
    exe.attachBuffer(file.data(), static_cast<uint32_t>(file.size()));
    // The real root lies inside this region, yet the read fails: it does not step byte by byte
    // past an invalid header to reach it.
    EXPECT_FALSE(readSettingsTree(exe, literal, file.size() - literal, s));
}

TEST(SettingsTree, RegionTooShortForTheRootHeaderFindsNothing)
{
    TreeImage tree({leaf("INFO", infoBody(48)), leaf("DATA", textsBody(55))});
    SfxSettings s;
    // A region of 31 bytes is one short of the root's 32-byte header. At 32 the read succeeds,
    // because the extent of the children comes from the root's body size, not from the region
    // length.
    EXPECT_FALSE(readSettingsTree(tree.stream, 0, 31, s));
    EXPECT_TRUE(readSettingsTree(tree.stream, 0, 32, s)) << "children are found within the root's own body";
}
