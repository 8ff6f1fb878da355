/*
 * Builds archive images in memory, with every integer written little-endian. Each chunk is a
 * 32-byte header holding CRC-32s of itself and of its body, then the body padded with zeros to a
 * multiple of 16. File contents, the entry table and the names table are each cut into stored
 * "KVXC" block chunks. buildArchive wraps "IARC", "IFDT" and "IFNM" in a parent "INFO" chunk and
 * puts it before or after "DATA" inside one "KVXA" chunk that follows the recipe's prefix. It also
 * records the offsets that tests use to damage or cut the image.
 */
#include "archive_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/chunk.h"
#include "core/crc32.h"
#include "platform/file_stream.h"

namespace {

// The low byte comes first, so 0x01020304 is written as 04 03 02 01.
void putU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(Bytes& out, uint64_t v)
{
    putU32(out, static_cast<uint32_t>(v));
    putU32(out, static_cast<uint32_t>(v >> 32));
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

uint32_t crcOf(const Bytes& b)
{
    return HvlCrc32().compute(b.data(), static_cast<uint32_t>(b.size()));
}

}  // namespace

// Empty content gives no chunk at all, not one empty block; 250 bytes with blockSize 100 give
// three chunks of 100, 100 and 50 content bytes.
Bytes blockStream(const Bytes& content, uint32_t blockSize)
{
    Bytes out;
    for (size_t at = 0; at < content.size(); at += blockSize) {
        size_t n = std::min<size_t>(blockSize, content.size() - at);
        append(out, chunkImage("KVXC", storedBody(Bytes(content.begin() + at, content.begin() + at + n))));
    }
    return out;
}

Bytes chunkImage(const char tag[4], const Bytes& body, bool hasChildren)
{
    HvlSChunkHeader h = HvlSChunkHeader::defaults();
    std::memcpy(h.tag, tag, 4);
    h.headerSize = 32;
    h.bodySize = body.size();
    h.hasChildren = hasChildren ? 1 : 0;
    h.bodyCrc = crcOf(body);
    uint8_t header[32];
    h.toBytes(header);
    // The header CRC covers the 32 bytes serialised before headerCrc was set, and the header is
    // then serialised again with the CRC in place.
    h.headerCrc = HvlCrc32().compute(header, 32);
    h.toBytes(header);
    // Padding: a 3-byte body gets (16 - 3) % 16 = 13 zero bytes, and a 48-byte body gets none,
    // because the outer % 16 turns a full 16 into 0.
    Bytes image(32 + body.size() + (16 - body.size() % 16) % 16, 0);
    std::memcpy(image.data(), header, 32);
    std::copy(body.begin(), body.end(), image.begin() + 32);
    return image;
}

Bytes storedBody(const Bytes& contents)
{
    Bytes body;
    // The type word 0 comes before the length and the bytes, as the stored form the reader
    // expects.
    putU32(body, 0);
    putU32(body, static_cast<uint32_t>(contents.size()));
    append(body, contents);
    return body;
}

Bytes entryTable(const std::vector<TestEntry>& entries)
{
    std::vector<Bytes> records;
    for (const TestEntry& e : entries) {
        Bytes r;
        putU32(r, e.crc ? *e.crc : crcOf(e.contents));
        putU32(r, e.attributes);
        putU64(r, e.lastWriteTime);  // recorded time
        putU64(r, e.lastWriteTime);
        putU64(r, e.contents.size());
        // Each record is 64 bytes: CRC, attributes, the time twice and the content size fill the
        // first 32, and zeros fill the rest.
        r.resize(64, 0);  // stored size, block offset and position: unused by the reader
        records.push_back(r);
    }
    Bytes table;
    // All records' byte 0 comes first, then all their byte 1, and so on, so byte k of record j
    // lands at k × count + j.
    for (size_t k = 0; k < 64; ++k)
        for (const Bytes& r : records)
            table.push_back(r[k]);
    return table;
}

Bytes namesTable(const std::vector<TestEntry>& entries)
{
    Bytes table;
    for (const TestEntry& e : entries) {
        putU32(table, static_cast<uint32_t>(e.name.size()));
        table.insert(table.end(), e.name.begin(), e.name.end());
    }
    return table;
}

BuiltArchive buildArchive(const ArchiveRecipe& recipe)
{
    Bytes content;
    uint64_t total = 0;
    for (const TestEntry& e : recipe.entries) {
        append(content, e.contents);
        total += e.contents.size();
    }
    // A raw names table replaces the generated one, but the header's size fields still come from
    // the overrides or from the tables actually built.
    Bytes names = recipe.namesTable ? *recipe.namesTable : namesTable(recipe.entries);
    Bytes table = entryTable(recipe.entries);

    Bytes header;
    putU32(header, recipe.flags);
    putU32(header, recipe.version);
    putU64(header, 0);
    putU64(header, 133000000000000000ULL);
    putU64(header, 0);
    putU64(header, 0);  // password check
    // Each optional override lets a test write a count or size that contradicts what is really
    // stored.
    putU64(header, recipe.entryCount.value_or(recipe.entries.size()));
    putU64(header, recipe.totalSize.value_or(total));
    putU64(header, recipe.tableSize.value_or(table.size()));
    putU64(header, recipe.namesSize.value_or(names.size()));
    putU64(header, 0);
    // Cuts or zero-extends the 80 bytes written so far to the recipe's length, so 79 or 81 gives a
    // header of the wrong size.
    header.resize(recipe.headerBodySize, 0);

    Bytes data = chunkImage("DATA", recipe.dataBody ? *recipe.dataBody : blockStream(content, recipe.blockSize));
    Bytes iarc = chunkImage("IARC", header);
    Bytes info;
    append(info, iarc);
    append(info, chunkImage("IFDT", blockStream(table, recipe.blockSize)));
    append(info, chunkImage("IFNM", blockStream(names, recipe.blockSize)));
    Bytes infoImage = chunkImage("INFO", info, true);
    Bytes kvxaBody = recipe.infoFirst ? infoImage : data;
    append(kvxaBody, recipe.infoFirst ? data : infoImage);

    BuiltArchive built;
    built.bytes = recipe.prefix;
    built.payloadOffset = recipe.prefix.size();
    // The first child of "KVXA" starts 32 bytes past the prefix; "IARC" is the first child of
    // "INFO", so its body sits past two 32-byte headers.
    uint64_t first = built.payloadOffset + 32;  // body of "KVXA"
    uint64_t infoAt = recipe.infoFirst ? first : first + data.size();
    uint64_t dataAt = recipe.infoFirst ? first + infoImage.size() : first;
    built.dataBodyOffset = dataAt + 32;
    // Counts the padding of "DATA" but not its header.
    built.dataBodySize = data.size() - 32;
    built.headerBodyOffset = infoAt + 32 + 32;
    append(built.bytes, chunkImage("KVXA", kvxaBody, true));
    return built;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    HvlFileStream file;
    // An ASSERT in a void helper returns only from this helper, so the calling test carries on
    // after a failure.
    ASSERT_TRUE(file.open(path, HvlFileStream::kWriteCreate)) << path;
    ASSERT_EQ(file.write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
}

Bytes readWholeFile(const std::string& path)
{
    HvlFileStream file;
    if (!file.openRead(path)) {
        ADD_FAILURE() << "cannot open " << path;
        return Bytes();
    }
    Bytes bytes(static_cast<size_t>(file.fileSize()));
    // An empty file skips the read, and data() of an empty vector is never passed on.
    if (!bytes.empty()) {
        EXPECT_EQ(file.read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    }
    return bytes;
}
