/*
 * Reads, writes and checks chunks of a tree stored in an HvlStream. HvlSChunkHeader maps the
 * 32-byte on-disk header: the tag at bytes 0..3, then little-endian fields headerSize, bodySize,
 * hasChildren, alignment, bodyCrc and headerCrc. On the reading side, findChild walks a
 * container's body header by header and caches each child it finds, and loadBody reads a body
 * whole. On the writing side, addLeaf and addChild place each new child right after its siblings,
 * and closeContainer then derives the parent's size and CRC from the children's images by
 * combining CRCs. Offsets in `position` are absolute stream offsets, and `padded` is the body's
 * extent including padding.
 */
#include "core/chunk.h"

#include <cstring>
#include <new>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/stream.h"

namespace {

using le::loadU32;
using le::loadU64;
using le::storeU32;
using le::storeU64;

// The mask only works for a power-of-two alignment: size 20 with alignment 16 gives (20 + 15) &
// ~15 = 32.
uint64_t roundUp(uint64_t size, uint32_t alignment)
{
    return (size + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
}

}  // namespace

HvlSChunkHeader HvlSChunkHeader::defaults()
{
    HvlSChunkHeader h;
    // Zeroing the whole struct leaves an unset tag as four zero bytes, which addChild relies on
    // for tags shorter than four.
    std::memset(&h, 0, sizeof h);
    h.alignment = 16;
    return h;
}

HvlSChunkHeader HvlSChunkHeader::fromBytes(const uint8_t b[32])
{
    HvlSChunkHeader h;
    std::memcpy(h.tag, b, 4);
    h.headerSize = loadU32(b + 4);
    h.bodySize = loadU64(b + 8);
    h.hasChildren = loadU32(b + 16);
    h.alignment = loadU32(b + 20);
    h.bodyCrc = loadU32(b + 24);
    h.headerCrc = loadU32(b + 28);
    return h;
}

void HvlSChunkHeader::toBytes(uint8_t b[32]) const
{
    std::memcpy(b, tag, 4);
    storeU32(b + 4, headerSize);
    storeU64(b + 8, bodySize);
    storeU32(b + 16, hasChildren);
    storeU32(b + 20, alignment);
    storeU32(b + 24, bodyCrc);
    storeU32(b + 28, headerCrc);
}

bool HvlSChunkHeader::paddedBodySize(uint64_t& out) const
{
    // An alignment of 0 means no padding, and 1 rounds to itself. Any larger value could carry
    // bodySize past 2^64, which is refused here before roundUp runs.
    if (alignment > 1 && bodySize > UINT64_MAX - (alignment - 1)) return false;
    out = alignment ? roundUp(bodySize, alignment) : bodySize;
    return true;
}

bool isValidChunkHeader(const uint8_t header[32])
{
    // A header whose size field is not 32 is rejected before any CRC is computed.
    if (loadU32(header + 4) != kChunkHeaderSize) return false;
    // The CRC covers the header with its own field as zeros.
    uint8_t copy[32];
    std::memcpy(copy, header, 28);
    std::memset(copy + 28, 0, 4);
    return HvlCrc32().compute(copy, 32) == loadU32(header + 28);
}

HvlSChunk::HvlSChunk() : header(HvlSChunkHeader::defaults()) {}

HvlSChunk::~HvlSChunk() = default;

HvlText HvlSChunk::tag() const
{
    return HvlText(reinterpret_cast<const char*>(header.tag), 4);
}

bool HvlSChunk::setHeader(const uint8_t bytes[32])
{
    // No check is made here. findChild validates the bytes before it calls this.
    header = HvlSChunkHeader::fromBytes(bytes);
    return true;
}

void HvlSChunk::clear()
{
    children.clear();
    bodyBuffer.reset();
    stream = nullptr;
    position = 0;
    header = HvlSChunkHeader::defaults();
    padded = 0;
}

bool HvlSChunk::attach(HvlStream* s, uint64_t offset, uint64_t extent)
{
    stream = s;
    position = offset;
    padded = extent;
    return true;
}

bool HvlSChunk::addChild(const HvlText& childTag)
{
    // The new child goes after every known child, each taking its header plus its padded body.
    // Example: the body starts at 100 and holds one child with padded 48, so the next child goes
    // at 100 + 48 + 32 = 180.
    uint64_t pos = bodyOffset();
    for (const auto& child : children) {
        if (child->tag() == childTag) return false;
        pos += child->paddedSize() + kChunkHeaderSize;
    }
    HvlSChunkHeader h = HvlSChunkHeader::defaults();
    std::memcpy(h.tag, childTag.data(), childTag.size() < 4 ? childTag.size() : 4);
    h.headerSize = kChunkHeaderSize;
    auto child = std::make_unique<HvlSChunk>();
    child->header = h;
    child->attach(stream, pos, 0);
    children.push_back(std::move(child));
    header.hasChildren = 1;
    return true;
}

bool HvlSChunk::loadBody()
{
    bodyBuffer.reset();
    // A body is read in one piece; more than 4 GiB is refused outright.
    if (padded >> 32) return false;
    uint32_t size = static_cast<uint32_t>(padded);
    if (size) bodyBuffer.reset(new (std::nothrow) uint8_t[size]);
    if (size && !bodyBuffer) return false;
    if (!stream || !stream->seek(bodyOffset())) return false;
    return size == 0 || stream->read(bodyBuffer.get(), size) == size;
}

bool HvlSChunk::writeHeader()
{
    uint8_t bytes[32];
    // The CRC is taken with its own field as zero and the bytes are then rebuilt with the result,
    // which matches what isValidChunkHeader checks.
    header.headerCrc = 0;
    header.toBytes(bytes);
    header.headerCrc = HvlCrc32().compute(bytes, 32);
    header.toBytes(bytes);
    if (!stream || !stream->seek(position)) return false;
    return stream->write(bytes, 32) == 32;
}

HvlSChunk* HvlSChunk::findChild(const HvlText& wanted)
{
    for (const auto& child : children)
        if (child->tag() == wanted) return child.get();

    if (!stream) return nullptr;
    // `pos` is relative to this chunk's start, so the scan runs from just past its header to the
    // end of its padded body.
    uint64_t pos = header.headerSize;
    const uint64_t end = header.headerSize + padded;
    while (pos < end) {
        // A region that ends inside a header holds no further chunk.
        if (end - pos < kChunkHeaderSize) return nullptr;
        if (!stream->seek(position + pos)) return nullptr;
        uint8_t bytes[32];
        HvlSChunkHeader::defaults().toBytes(bytes);
        if (stream->read(bytes, 32) != 32) return nullptr;
        if (!isValidChunkHeader(bytes)) return nullptr;
        HvlSChunkHeader found = HvlSChunkHeader::fromBytes(bytes);
        uint64_t foundPadded;
        if (!found.paddedBodySize(foundPadded)) return nullptr;
        // Only the first four bytes of the wanted tag are compared. A match is cached in
        // `children`, so later lookups skip the stream.
        if (std::memcmp(wanted.data(), found.tag, 4) == 0) {
            auto child = std::make_unique<HvlSChunk>();
            child->setHeader(bytes);
            child->attach(stream, position + pos, foundPadded);
            children.push_back(std::move(child));
            return children.back().get();
        }
        // Overflow here would let the walk go backwards: stop instead.
        if (foundPadded > end - pos - kChunkHeaderSize) return nullptr;
        pos += foundPadded + kChunkHeaderSize;
    }
    return nullptr;
}

uint64_t HvlSChunk::paddingSize() const
{
    uint64_t p;
    if (!header.paddedBodySize(p)) return 0;
    return p - header.bodySize;
}

// The CRC of the header bytes is joined to the body CRC and then to the padding zeros, giving the
// CRC of the whole image without reading the body. headerCrc is refreshed on the way, so this is
// not const.
uint32_t HvlSChunk::imageCrc()
{
    HvlCrc32 crc;
    uint8_t bytes[32];
    header.headerCrc = 0;
    header.toBytes(bytes);
    header.headerCrc = crc.compute(bytes, 32);
    header.toBytes(bytes);
    uint32_t h = crc.compute(bytes, 32);
    uint32_t c = crc.combine(h, 32, header.bodyCrc, header.bodySize);
    uint64_t pad = paddingSize();
    return crc.combine(c, header.bodySize, crc.zeros(pad), pad);
}

void HvlSChunk::setBodySize(uint64_t size)
{
    header.bodySize = size;
    // If rounding would overflow, the extent falls back to the unpadded size.
    if (!header.paddedBodySize(padded)) padded = size;
}

HvlSChunk* HvlSChunk::addLeaf(const HvlText& childTag, const uint8_t* data, uint64_t size)
{
    // One write per piece, so a body must fit a single 32-bit count.
    if (size >> 32 || !addChild(childTag)) return nullptr;
    HvlSChunk* leaf = lastChild();
    const uint32_t length = static_cast<uint32_t>(size);
    leaf->setBodySize(size);
    const uint8_t zeros[16] = {};
    // The padding is always less than the alignment. Only padding of up to 16 bytes can be written
    // from `zeros`, and anything larger fails the write.
    const uint32_t padding = static_cast<uint32_t>(leaf->paddingSize());
    if (!stream || !stream->seek(leaf->bodyOffset())) return nullptr;
    if (length && stream->write(data, length) != length) return nullptr;
    if (padding && (padding > sizeof zeros || stream->write(zeros, padding) != padding)) return nullptr;
    // The body CRC covers the data only. imageCrc adds the padding zeros separately.
    leaf->setBodyCrc(HvlCrc32().compute(data, length));
    return leaf->writeHeader() ? leaf : nullptr;
}

bool HvlSChunk::closeContainer()
{
    HvlCrc32 crc;
    uint64_t size = 0;
    uint32_t crcOfImages = 0;
    for (const auto& child : children) {
        // `size` is the length covered so far, so each child's image CRC is appended after all
        // earlier images.
        crcOfImages = crc.combine(crcOfImages, size, child->imageCrc(), child->imageSize());
        size += child->imageSize();
    }
    setBodySize(size);
    setBodyCrc(crcOfImages);
    return writeHeader();
}
