// Builds the catalogue records: the 80-byte "IARC" header, the names table
// and the byte-planar entry table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "platform/file_system.h"

struct CatalogueRecord {
    uint32_t crc = 0;
    uint32_t attributes = 0;
    uint64_t recordedTime = 0;
    uint64_t lastWriteTime = 0;
    uint64_t size = 0;
    uint64_t storedSize = 0;
    uint64_t blockOffset = 0;
    uint64_t blockPosition = 0;
};

struct ArchiveHeaderFields {
    bool enciphered = false;
    uint64_t created = 0;
    uint64_t entryCount = 0;
    uint64_t totalSize = 0;
    uint64_t namesSize = 0;
};

// The header as stored; bytes 32..79 enciphered under `password` when set.
std::vector<uint8_t> buildArchiveHeader(const ArchiveHeaderFields& fields, const std::string* password);

std::vector<uint8_t> buildNamesTable(const std::vector<std::string>& names);

// Byte k of entry j lands at k * count + j.
std::vector<uint8_t> buildEntryTable(const std::vector<CatalogueRecord>& records);
