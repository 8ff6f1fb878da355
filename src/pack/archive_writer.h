// Writes an archive tree: "KVXA" { "DATA" (blocks of all file contents),
// "INFO" { "IARC", "IFDT", "IFNM" } }.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pack/block_stream_writer.h"

class HvlStream;

struct PackEntry {
    std::string name;        // relative path, backslash separators
    std::string sourcePath;  // where a file's contents are read from
    bool folder = false;
    uint32_t attributes = 0x20;
    uint64_t lastWriteTime = 0;  // FILETIME
    uint64_t size = 0;
};

struct ArchiveWriterOptions {
    uint32_t blockSize = 0x400000;
    unsigned threads = 1;
    BlockBodyEncoder encode;
    bool encipher = false;
    std::string password;  // the text, or a key file's hexadecimal digest
    uint64_t createdTime = 0;
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// Reads each file through this; it must deliver exactly entry.size bytes.
using ContentReader =
    std::function<void(const PackEntry& entry, const std::function<void(const uint8_t*, size_t)>& sink)>;

// Reads files from disk with stdio; throws PackError naming the file.
void readFileContents(const PackEntry& entry, const std::function<void(const uint8_t*, size_t)>& sink);

struct WrittenArchive {
    uint64_t imageSize = 0;
    uint64_t contentBlocks = 0;  // blocks of the files' contents
};

// Writes the tree at `offset`. Throws PackError.
WrittenArchive writeArchive(HvlStream& out, uint64_t offset, const std::vector<PackEntry>& entries,
                            const ArchiveWriterOptions& options, const ContentReader& reader = readFileContents);
