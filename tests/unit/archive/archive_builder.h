// Builds small unenciphered archives by hand for the reader's edge cases:
// stored blocks only, with hooks to bend every catalogue field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"

struct TestEntry {
    std::string name;
    uint32_t attributes = 0x20;
    uint64_t lastWriteTime = 0;
    Bytes contents;
    std::optional<uint32_t> crc;  // default: CRC-32 of the contents
};

inline TestEntry fileEntry(const std::string& name, Bytes contents, uint64_t time = 133500000000000000ULL)
{
    TestEntry e;
    e.name = name;
    e.contents = std::move(contents);
    e.lastWriteTime = time;
    return e;
}

inline TestEntry folderEntry(const std::string& name)
{
    TestEntry e;
    e.name = name;
    e.attributes = 0x10;
    e.lastWriteTime = 133400000000000000ULL;
    return e;
}

struct ArchiveRecipe {
    std::vector<TestEntry> entries;
    uint32_t blockSize = 4096;  // content bytes per stored block
    uint32_t version = 0x30396120;
    uint32_t flags = 0;
    uint32_t headerBodySize = 80;  // "IARC" body length (79 or 81 to damage it)
    std::optional<uint64_t> entryCount, tableSize, namesSize, totalSize;
    std::optional<Bytes> namesTable;  // raw decoded "IFNM" content
    std::optional<Bytes> dataBody;    // raw "DATA" body in place of the stored blocks
    bool infoFirst = false;           // "INFO" before "DATA", so cutting the data keeps the catalogue
    Bytes prefix;                     // bytes before the payload
};

struct BuiltArchive {
    Bytes bytes;
    uint64_t payloadOffset = 0;
    uint64_t headerBodyOffset = 0;  // "IARC" body
    uint64_t dataBodyOffset = 0;    // first "KVXC" chunk of the contents
    uint64_t dataBodySize = 0;      // padded
};

BuiltArchive buildArchive(const ArchiveRecipe& recipe);

// One chunk image: 32-byte header (CRCs filled in), body, zero padding to 16.
Bytes chunkImage(const char tag[4], const Bytes& body, bool hasChildren = false);

// The content split into stored "KVXC" chunks of at most `blockSize` bytes.
Bytes blockStream(const Bytes& content, uint32_t blockSize);

// A stored block body: u32 type 0, u32 length, the bytes.
Bytes storedBody(const Bytes& contents);

// The byte-planar entry table the writer would store.
Bytes entryTable(const std::vector<TestEntry>& entries);
Bytes namesTable(const std::vector<TestEntry>& entries);

void writeFile(const std::string& path, const Bytes& bytes);
// Whole file through HvlFileStream (UTF-8 paths on every system).
Bytes readWholeFile(const std::string& path);
