// The structured chunk container: a 32-byte header (tag, sizes, CRC-32 of the
// body and of the header itself) followed by a body padded to `alignment`.
// A container's body is the sequence of its children's images.
#pragma once

#include <cstdint>
#include <memory>
#include "core/array.h"
#include "core/text.h"

class HvlStream;

struct HvlSChunkHeader {
    uint8_t tag[4];
    uint32_t headerSize;
    uint64_t bodySize;
    uint32_t hasChildren;
    uint32_t alignment;
    uint32_t bodyCrc;
    uint32_t headerCrc;

    static HvlSChunkHeader defaults();
    static HvlSChunkHeader fromBytes(const uint8_t bytes[32]);
    void toBytes(uint8_t bytes[32]) const;
    // bodySize raised to the next multiple of alignment; false on overflow.
    bool paddedBodySize(uint64_t& out) const;
};

constexpr uint32_t kChunkHeaderSize = 32;

// A header is valid when headerSize is 32 and headerCrc matches the CRC-32 of
// the 32 bytes with bytes 28..31 taken as zero. The buffer is left unchanged.
bool isValidChunkHeader(const uint8_t header[32]);

class HvlSChunk {
public:
    HvlSChunk();
    HvlSChunk(const HvlSChunk&) = delete;
    HvlSChunk& operator=(const HvlSChunk&) = delete;
    virtual ~HvlSChunk();

    HvlText tag() const;
    bool setHeader(const uint8_t bytes[32]);
    void clear();
    bool attach(HvlStream* stream, uint64_t offset, uint64_t extent);
    bool addChild(const HvlText& tag);
    bool loadBody();
    bool writeHeader();
    // The child with `tag`, read from the stream on first use; null when
    // there is none or the region cannot be read as a chain of valid headers.
    HvlSChunk* findChild(const HvlText& tag);

    const uint8_t* body() const { return bodyBuffer.get(); }
    uint64_t paddedSize() const { return padded; }
    uint64_t bodySize() const { return header.bodySize; }
    uint64_t imageSize() const { return header.headerSize + padded; }
    uint64_t paddingSize() const;
    uint64_t bodyCrc() const { return header.bodyCrc; }
    uint64_t offset() const { return position; }
    uint64_t bodyOffset() const { return position + header.headerSize; }
    uint32_t imageCrc();
    void setBodySize(uint64_t size);
    void setBodyCrc(uint32_t crc) { header.bodyCrc = crc; }

    const HvlSChunkHeader& rawHeader() const { return header; }
    HvlSChunk* lastChild() const { return children.empty() ? nullptr : children.back().get(); }

    // Writing side. addLeaf appends a child and writes its body, zero padding
    // and header; null when the tag is taken or the stream refuses a write.
    // closeContainer settles this chunk's size and CRC from its children's
    // images (without reading them back) and writes its header.
    HvlSChunk* addLeaf(const HvlText& tag, const uint8_t* body, uint64_t size);
    bool closeContainer();

private:
    HvlStream* stream = nullptr;
    uint64_t position = 0;
    HvlSChunkHeader header;
    uint64_t padded = 0;
    std::unique_ptr<uint8_t[]> bodyBuffer;
    HvlArray<std::unique_ptr<HvlSChunk>> children;
};
