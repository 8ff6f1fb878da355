/*
 * Tests the chunk tree: 32-byte headers guarded by a CRC, leaf and container chunks written under
 * a parent, and lookup by tag over a stored region. SampleTree writes a two-level tree into an
 * owned memory stream through addChild, addLeaf and closeContainer, closing inner containers
 * before outer ones. It records the region's length, and tests then attach a fresh root to that
 * region. They walk it with findChild, loadBody and the size accessors. Several cases change
 * stream bytes after writing, to check that lookup stops at a bad header or an impossible size
 * instead of skipping or looping.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/chunk.h"
#include "core/crc32.h"
#include "core/memory_stream.h"
#include "support/test_files.h"

namespace {

// Writes a leaf child with the given body under `parent`.
HvlSChunk* writeLeaf(HvlSChunk& parent, const std::string& tag, const Bytes& body)
{
    HvlSChunk* child = parent.addLeaf(tag, body.data(), body.size());
    // A null child fails the test, tagged so the failing leaf is named.
    EXPECT_NE(child, nullptr) << tag;
    return child;
}

// Settles a container's size and CRC from its children's images.
void finishContainer(HvlSChunk& container)
{
    // Must run only after all of the container's children are written, since its size and CRC come
    // from their images.
    EXPECT_TRUE(container.closeContainer());
}

// A payload like the stored example: "KVXS"{INFO, DATA} then "KVXA"{DATA, INFO{IARC}}.
struct SampleTree {
    HvlMemoryStream stream;
    uint64_t length = 0;

    SampleTree()
    {
        // The root is attached at offset 0 with length 0 and writes no header of its own; children
        // are appended from the start of the stream.
        stream.allocate(0);
        HvlSChunk root;
        root.attach(&stream, 0, 0);
        root.addChild("KVXS");
        HvlSChunk* settings = root.lastChild();
        writeLeaf(*settings, "INFO", pseudoRandomBytes(0x30, 1));
        writeLeaf(*settings, "DATA", pseudoRandomBytes(0x73A, 2));
        finishContainer(*settings);
        root.addChild("KVXA");
        HvlSChunk* archive = root.lastChild();
        writeLeaf(*archive, "DATA", pseudoRandomBytes(100, 3));
        archive->addChild("INFO");
        HvlSChunk* catalogue = archive->lastChild();
        writeLeaf(*catalogue, "IARC", pseudoRandomBytes(80, 4));
        // The catalogue is closed before the archive, because the archive's CRC covers the
        // catalogue's finished image.
        finishContainer(*catalogue);
        finishContainer(*archive);
        // The region is the two top-level images back to back, so the archive starts right after
        // the settings image.
        length = settings->imageSize() + archive->imageSize();
    }

    // Each test attaches a new root, so nothing cached from writing is reused.
    void attachRoot(HvlSChunk& root) { root.attach(&stream, 0, length); }
};

Bytes validHeader(const char* tag, uint64_t bodySize)
{
    HvlSChunkHeader h = HvlSChunkHeader::defaults();
    std::memcpy(h.tag, tag, 4);
    h.headerSize = 32;
    h.bodySize = bodySize;
    Bytes bytes(32);
    h.toBytes(bytes.data());
    // The CRC is taken over the header serialised with headerCrc still at its default, then
    // written in and serialised again. The validator is expected to accept exactly this.
    uint32_t crc = HvlCrc32().compute(bytes.data(), 32);
    h.headerCrc = crc;
    h.toBytes(bytes.data());
    return bytes;
}

}  // namespace

TEST(ChunkHeader, ValidationAcceptsGoodAndRejectsEverySingleBitFlip)
{
    Bytes good = validHeader("KVXC", 123);
    Bytes copy = good;
    EXPECT_TRUE(isValidChunkHeader(copy.data()));
    EXPECT_EQ(copy, good) << "validation must leave the buffer unchanged";
    // Covers all 256 bits of the header, including those of the tag and of the CRC field itself.
    for (int bit = 0; bit < 256; ++bit) {
        Bytes flipped = good;
        flipped[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        EXPECT_FALSE(isValidChunkHeader(flipped.data())) << "bit " << bit;
    }
}

TEST(ChunkHeader, HeaderSizeMustBe32EvenWithMatchingCrc)
{
    // The sizes are re-signed, so only the size check can reject them.
    for (uint32_t size : {31u, 33u, 0u}) {
        HvlSChunkHeader h = HvlSChunkHeader::defaults();
        std::memcpy(h.tag, "KVXC", 4);
        h.headerSize = size;
        uint8_t bytes[32];
        h.toBytes(bytes);
        h.headerCrc = HvlCrc32().compute(bytes, 32);
        h.toBytes(bytes);
        EXPECT_FALSE(isValidChunkHeader(bytes)) << size;
    }
}

TEST(Chunk, PaddingAndSiblingPlacement)
{
    SampleTree tree;
    HvlSChunk root;
    tree.attachRoot(root);
    HvlSChunk* settings = root.findChild("KVXS");
    HvlSChunk* info = settings->findChild("INFO");
    HvlSChunk* data = settings->findChild("DATA");
    EXPECT_EQ(data->bodySize(), 0x73Au);
    // 0x73A is rounded up to 0x740, leaving 6 bytes of padding.
    EXPECT_EQ(data->paddedSize(), 0x740u);
    EXPECT_EQ(data->paddingSize(), 6u);
    // INFO occupies a 32-byte header plus its 0x30 body, which needs no padding.
    EXPECT_EQ(data->offset() - info->offset(), 0x50u);
    // 0x50 for INFO plus 0x20 for DATA's header plus 0x740 gives 0x7B0.
    EXPECT_EQ(settings->bodySize(), 0x7B0u);
    HvlSChunk* archive = root.findChild("KVXA");
    // KVXS's 0x20 header plus its 0x7B0 body puts KVXA at 0x7D0.
    EXPECT_EQ(archive->offset(), 0x7D0u);
    EXPECT_EQ(archive->findChild("INFO")->findChild("IARC")->bodySize(), 80u);
}

TEST(Chunk, FindChildCachesWithoutTouchingTheStream)
{
    SampleTree tree;
    HvlSChunk root;
    tree.attachRoot(root);
    HvlSChunk* first = root.findChild("KVXA");
    // Zeroing the region shows that the second lookup is answered from the cache, while the
    // never-loaded KVXS now meets an all-zero header and fails.
    std::memset(tree.stream.data(), 0, static_cast<size_t>(tree.length));  // destroy every header
    EXPECT_EQ(root.findChild("KVXA"), first);
    EXPECT_EQ(root.findChild("KVXS"), nullptr);
}

TEST(Chunk, FindChildFailures)
{
    SampleTree tree;
    {
        HvlSChunk root;
        tree.attachRoot(root);
        EXPECT_EQ(root.findChild("NONE"), nullptr) << "absent tag";
    }
    {
        HvlSChunk shortRoot;  // region ends inside "KVXA"'s header
        // The region ends 16 bytes into KVXA's 32-byte header.
        shortRoot.attach(&tree.stream, 0, 0x7D0 + 16);
        EXPECT_EQ(shortRoot.findChild("KVXA"), nullptr) << "region ends inside a header";
    }
    {
        // This damage stays in the stream for the rest of the test. Byte 9 falls in bodySize, so
        // the CRC no longer matches, while KVXS ahead of it still validates.
        tree.stream.data()[0x7D0 + 9] ^= 1;  // damage "KVXA"'s header (bodySize)
        HvlSChunk root;
        tree.attachRoot(root);
        EXPECT_EQ(root.findChild("KVXA"), nullptr) << "damaged header";
        EXPECT_NE(root.findChild("KVXS"), nullptr);
    }
}

TEST(Chunk, DamagedHeaderInTheWayIsNotSkipped)
{
    SampleTree tree;
    // Without a valid KVXS header, the walk cannot know where KVXA starts, so it gives up rather
    // than scanning on.
    tree.stream.data()[5] ^= 0x80;  // "KVXS" header before "KVXA"
    HvlSChunk root;
    tree.attachRoot(root);
    EXPECT_EQ(root.findChild("KVXA"), nullptr);
}

TEST(Chunk, HostileBodySizeCannotWrapTheWalk)
{
    // A valid header whose padded size overflows must end the search, not loop.
    HvlMemoryStream stream;
    stream.allocate(0);
    // Rounding this size up for padding would wrap past 2^64 and land near offset 0.
    Bytes first = validHeader("JUNK", 0xFFFFFFFFFFFFFFF0ull);
    stream.write(first.data(), 32);
    Bytes second = validHeader("KVXA", 0);
    stream.write(second.data(), 32);
    HvlSChunk root;
    root.attach(&stream, 0, 64);
    EXPECT_EQ(root.findChild("KVXA"), nullptr);
    Bytes third = validHeader("JUNK", 0xFFFFFFFFFFFFFFFFull);
    // Overwrites the first header in place with the all-ones size.
    stream.seek(0);
    stream.write(third.data(), 32);
    HvlSChunk root2;
    root2.attach(&stream, 0, 64);
    EXPECT_EQ(root2.findChild("KVXA"), nullptr);
}

TEST(Chunk, AddChildRefusesDuplicateTag)
{
    HvlMemoryStream stream;
    stream.allocate(0);
    HvlSChunk root;
    root.attach(&stream, 0, 0);
    EXPECT_TRUE(root.addChild("INFO"));
    EXPECT_TRUE(root.addChild("DATA"));
    // Tags must be unique among siblings.
    EXPECT_FALSE(root.addChild("INFO"));
}

TEST(Chunk, ImageCrcEqualsCrcOfStoredImage)
{
    // Sizes 15, 16 and 17 straddle a padding boundary, and 0 gives a header-only image.
    for (uint64_t size : {0ull, 1ull, 15ull, 16ull, 17ull, 0x73Aull}) {
        HvlMemoryStream stream;
        stream.allocate(0);
        HvlSChunk root;
        root.attach(&stream, 0, 0);
        HvlSChunk* leaf = writeLeaf(root, "LEAF", pseudoRandomBytes(static_cast<size_t>(size), 9));
        // The leaf is the first thing written to a fresh stream, so its image starts at data().
        uint32_t expected = HvlCrc32().compute(stream.data(), static_cast<uint32_t>(leaf->imageSize()));
        EXPECT_EQ(leaf->imageCrc(), expected) << size;
    }
}

TEST(Chunk, WrittenTreeReadsBackWithVerifiedBodies)
{
    SampleTree tree;
    HvlSChunk root;
    tree.attachRoot(root);
    HvlCrc32 crc;
    HvlSChunk* archive = root.findChild("KVXA");
    // A container's bodyCrc covers its children's images, padding included.
    ASSERT_TRUE(archive->loadBody());
    // Loading a container's body yields its children's images, padding included, which is what its
    // CRC covers.
    EXPECT_EQ(crc.compute(archive->body(), static_cast<uint32_t>(archive->bodySize())), archive->bodyCrc());
    HvlSChunk* header = archive->findChild("INFO")->findChild("IARC");
    ASSERT_TRUE(header->loadBody());
    // Seed 4 and length 80 match the bytes SampleTree stored under IARC.
    EXPECT_EQ(Bytes(header->body(), header->body() + 80), pseudoRandomBytes(80, 4));
    EXPECT_EQ(crc.compute(header->body(), 80), header->bodyCrc());
}

TEST(Chunk, LoadBodyFailsOnShortStream)
{
    SampleTree tree;
    HvlSChunk root;
    tree.attachRoot(root);
    HvlSChunk* data = root.findChild("KVXS")->findChild("DATA");
    HvlMemoryStream truncated;
    // The truncated stream shares the buffer but ends 100 bytes into DATA's body.
    truncated.attachBuffer(tree.stream.data(), static_cast<uint32_t>(data->bodyOffset() + 100));
    HvlSChunk copy;
    copy.attach(&truncated, data->offset(), data->paddedSize());
    uint8_t header[32];
    data->rawHeader().toBytes(header);
    // The header is copied in directly, so only loadBody touches the truncated stream.
    copy.setHeader(header);
    EXPECT_FALSE(copy.loadBody());
}

TEST(Chunk, ClearReturnsToDefaultState)
{
    SampleTree tree;
    HvlSChunk root;
    tree.attachRoot(root);
    HvlSChunk* archive = root.findChild("KVXA");
    archive->clear();
    EXPECT_EQ(archive->tag(), std::string(4, '\0'));
    EXPECT_EQ(archive->paddedSize(), 0u);
    EXPECT_EQ(archive->offset(), 0u);
    EXPECT_EQ(archive->body(), nullptr);
    // clear also drops the cached children.
    EXPECT_EQ(archive->findChild("DATA"), nullptr);
}
