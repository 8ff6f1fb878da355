/*
 * Lays out block bodies as byte vectors: a stored body is a type tag, a 32-bit size and the raw
 * bytes; a coded body is writeCodedHeader's fixed header followed by its two streams; a channels
 * body is a tag and a count followed by whole stored or coded bodies placed end to end.
 */
#include "pack/body_writer.h"

#include <cstdlib>
#include <cstring>

namespace {

// Aborts rather than truncating, so a size field never holds a wrapped value.
uint32_t checkedU32(uint64_t value)
{
    if (value > UINT32_MAX) std::abort();
    return static_cast<uint32_t>(value);
}

}  // namespace

ByteVector writeStoredBody(const uint8_t* data, size_t length)
{
    ByteVector body(kStoredHeaderSize + length);
    storeU32(body.data(), kBodyStored);
    storeU32(body.data() + kStoredSizeOffset, checkedU32(length));
    // Skipped for an empty body, so data may be null when length is 0.
    if (length > 0) std::memcpy(body.data() + kStoredHeaderSize, data, length);
    return body;
}

ByteVector writeCodedBody(const CodedBodyParts& parts)
{
    CodedHeader header;
    header.outputSize = parts.outputSize;
    header.flags = packFlags(parts.flags);
    header.params = packParams(parts.params);
    header.primaryIndex = parts.primaryIndex;
    header.modelLength = parts.modelLength;
    header.stream1Length = checkedU32(parts.stream1.size());
    header.stream2Length = checkedU32(parts.stream2.size());

    ByteVector body(kCodedHeaderSize + parts.stream1.size() + parts.stream2.size());
    writeCodedHeader(body.data(), header);
    uint8_t* streams = body.data() + kCodedHeaderSize;
    if (!parts.stream1.empty()) std::memcpy(streams, parts.stream1.data(), parts.stream1.size());
    // Stream 2 starts right after stream 1, and the two lengths in the header mark where one ends
    // and the other begins.
    if (!parts.stream2.empty()) std::memcpy(streams + parts.stream1.size(), parts.stream2.data(), parts.stream2.size());
    return body;
}

ByteVector writeChannelsBody(const std::vector<ByteVector>& subBodies)
{
    size_t total = kChannelsHeaderSize;
    for (const ByteVector& sub : subBodies) {
        // A sub-body shorter than 4 bytes gets UINT32_MAX, which fails the type check and aborts.
        const uint32_t type = sub.size() >= 4 ? loadU32(sub.data()) : UINT32_MAX;
        if (type != kBodyStored && type != kBodyCoded) std::abort();  // no nesting, no unknown types
        total += sub.size();
    }
    ByteVector body(total);
    storeU32(body.data(), kBodyChannels);
    storeU32(body.data() + kChannelCountOffset, checkedU32(subBodies.size()));
    size_t offset = kChannelsHeaderSize;
    for (const ByteVector& sub : subBodies) {
        std::memcpy(body.data() + offset, sub.data(), sub.size());
        offset += sub.size();
    }
    return body;
}
