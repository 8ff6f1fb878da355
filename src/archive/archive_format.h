// On-disk records of the archive tree: the 80-byte "IARC" header and the
// 64-byte entry record (after un-transposing the byte-planar table).
#pragma once

#include <cstdint>

#include "core/byte_order.h"

namespace kvxa {

constexpr uint32_t kCurrentVersion = 0x30396120;
constexpr uint32_t kArchiveHeaderSize = 80;
constexpr uint32_t kEncipheredHeaderStart = 32;  // bytes 32..79 are enciphered
constexpr uint32_t kEntryRecordSize = 64;
constexpr uint32_t kFlagEnciphered = 1;

using le::loadU32;
using le::loadU64;

struct ArchiveHeader {
    const uint8_t* bytes;  // 80 bytes, deciphered

    uint32_t flags() const { return loadU32(bytes + 0); }
    uint32_t version() const { return loadU32(bytes + 4); }
    uint64_t passwordCheck() const { return loadU64(bytes + 32); }
    uint64_t entryCount() const { return loadU64(bytes + 40); }
    uint64_t totalSize() const { return loadU64(bytes + 48); }
    uint64_t tableSize() const { return loadU64(bytes + 56); }
    uint64_t namesSize() const { return loadU64(bytes + 64); }
};

struct EntryRecord {
    uint8_t bytes[kEntryRecordSize];

    uint32_t crc() const { return loadU32(bytes + 0); }
    uint32_t attributes() const { return loadU32(bytes + 4); }
    uint64_t lastWriteTime() const { return loadU64(bytes + 16); }
    uint64_t size() const { return loadU64(bytes + 24); }
    bool isFolder() const { return (attributes() & 0x10) != 0; }
};

}  // namespace kvxa
