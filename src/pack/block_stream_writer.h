// Cuts a byte stream into blocks, encodes them (several at once when asked)
// and writes them as a gap-free sequence of "KVXC" chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HvlStream;

// Where a content stream is cut. A self-extractor decodes on two threads on
// a two-processor machine (three at most, its memory bound), and a short last
// block would leave one thread idle for most of the final round. So what the
// full blocks leave (the count made even, so at most two blocks' worth) is
// the tail, cut smaller: into halves when it is all there is, and otherwise
// into a half and two quarters. The two threads reach the tail at different
// times, and the quarters let the one that comes first take a larger share
// of what remains, whereas two halves would hand each the same. Only the
// tail's blocks are smaller than `fullSize`, which keeps the ratio of the rest;
// and the writer keeps the quarters only where they cost next to nothing
// (see kQuarterAllowance).
struct BlockPlan {
    uint32_t fullSize = 0x400000;
    uint64_t tailStart = UINT64_MAX;  // content position where the tail begins
    uint32_t tailSize = 0x400000;     // limit of the tail's first block
    uint32_t lastSize = 0x400000;     // limit of each tail block after it

    uint32_t limitAt(uint64_t blockStart) const
    {
        if (blockStart < tailStart) return fullSize;
        return blockStart - tailStart < tailSize ? tailSize : lastSize;
    }
    // Whether a block starting here is one of the tail's quarters.
    bool inQuarters(uint64_t blockStart) const
    {
        return blockStart >= tailStart && blockStart - tailStart >= tailSize && lastSize < tailSize;
    }
};

// The quarters stand in for the tail's second half only while their images
// together are at most this much larger than the half's, in parts per 1000.
// Text loses nothing by the cut; executables lose several percent, and their
// ratio matters more than a few milliseconds at the end of an unpack.
constexpr uint64_t kQuarterAllowance = 10;
BlockPlan planBlocks(uint64_t total, uint32_t maxBlock);

// Turns up to one block of data into a block body.
using BlockBodyEncoder = std::function<std::vector<uint8_t>(const uint8_t* data, size_t size)>;

struct BlockWriterSettings {
    BlockPlan plan;
    BlockBodyEncoder encode;
    const std::string* password = nullptr;  // enciphers when set
    unsigned threads = 1;
    std::function<void(uint64_t contentBytesDone)> onProgress;
};

// Where a content position lies in the written stream.
struct BlockLocation {
    uint64_t chunkOffset = 0;  // of the block's chunk, relative to the first chunk
    uint64_t positionInBlock = 0;
};

class BlockStreamWriter {
public:
    // Chunks are written from `start` on.
    BlockStreamWriter(HvlStream& out, uint64_t start, BlockWriterSettings settings);

    void append(const uint8_t* data, size_t size);
    void finish();

    uint64_t contentSize() const { return contentBytes; }
    uint64_t blockCount() const { return blocks.size(); }
    uint64_t bytesWritten() const { return written; }
    uint32_t crc() const { return imagesCrc; }

    // A position at a block boundary names the end of the earlier block.
    BlockLocation locate(uint64_t contentPosition) const;
    // Stored bytes attributed to the content range [begin, end): whole block
    // images for whole blocks, a proportional share of partly covered ones.
    uint64_t storedSizeOf(uint64_t begin, uint64_t end) const;

private:
    struct WrittenBlock {
        uint64_t contentStart;
        uint64_t contentLength;
        uint64_t chunkOffset;
        uint64_t imageSize;
    };

    void flushPending();
    std::vector<std::vector<uint8_t>> encodeAll(const std::vector<std::vector<uint8_t>>& contents) const;
    void writeImage(const std::vector<uint8_t>& image, uint64_t contentLength);

    HvlStream& out;
    uint64_t start;
    BlockWriterSettings settings;
    std::vector<std::vector<uint8_t>> pending;  // whole blocks waiting to be encoded (the quarters until finish)
    std::vector<uint8_t> current;
    std::vector<WrittenBlock> blocks;
    uint64_t contentBytes = 0;
    uint64_t written = 0;
    uint32_t imagesCrc = 0;
};
