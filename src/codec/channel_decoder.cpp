// Interleaved bodies: N stored or coded channels, each optionally
// delta-coded, spread into the output with stride N.
#include "codec/block_decoder.h"

#include <memory>

namespace {

// Size of the sub-body at `sub` (available bytes left), 0 when it is not a
// stored or coded body or does not fit. Sets outputSize from its word 1.
uint64_t subBodySize(const uint8_t* sub, uint32_t available, uint32_t& outputSize)
{
    if (available < kStoredHeaderSize) return 0;
    const uint32_t type = loadU32(sub);
    outputSize = loadU32(sub + 4);
    uint64_t size;
    if (type == kBodyStored) {
        size = uint64_t{kStoredHeaderSize} + outputSize;
    } else if (type == kBodyCoded) {
        if (available < kCodedHeaderSize) return 0;
        size = uint64_t{kCodedHeaderSize} + loadU32(sub + kCodedStream1LengthOffset) +
               loadU32(sub + kCodedStream2LengthOffset);
    } else {
        return 0;  // nested channels or an unknown type
    }
    return size <= available ? size : 0;
}

// Undoes 1 or 2 passes of byte deltas; orders above 2 act as 2.
void undoDelta(uint8_t* bytes, uint32_t count, uint32_t order)
{
    const uint32_t passes = order < kMaxDeltaPasses ? order : kMaxDeltaPasses;
    for (uint32_t pass = 0; pass < passes; ++pass)
        for (uint32_t j = 1; j < count; ++j)
            bytes[j] = static_cast<uint8_t>(bytes[j] + bytes[j - 1]);
}

// Visits the sub-bodies in order as (index, sub-body, its size, its output
// size); false at the first one that is not a stored or coded body lying
// inside the body, or when the visitor says stop. Every sub-body takes at
// least 8 bytes, so a huge channel count ends at the body's end.
template <class Visit>
bool walkSubBodies(const uint8_t* subBodies, uint32_t available, uint32_t channelCount, Visit&& visit)
{
    uint32_t offset = 0;
    for (uint32_t i = 0; i < channelCount; ++i) {
        uint32_t outputSize = 0;
        const uint64_t size = subBodySize(subBodies + offset, available - offset, outputSize);
        if (size == 0) return false;
        if (!visit(i, subBodies + offset, static_cast<uint32_t>(size), outputSize)) return false;
        offset += static_cast<uint32_t>(size);
    }
    return true;
}

}  // namespace

bool BlockDecoder::decodeChannels(uint8_t* output, uint32_t capacity, const uint8_t* subBodies, uint32_t available,
                                  uint32_t channelCount, uint32_t& produced)
{
    // The whole layout is checked before anything is written: the sub-bodies
    // lie inside the body, their total fits the capacity, and they tile the
    // output exactly. Channel i's last byte lands at i + (n - 1) * N; all
    // positions are distinct, so all below the total means no gaps either.
    uint64_t total = 0;
    const bool fits =
        walkSubBodies(subBodies, available, channelCount, [&](uint32_t, const uint8_t*, uint32_t, uint32_t n) {
            total += n;
            return true;
        });
    if (!fits || total > capacity) return false;
    const bool tiles =
        walkSubBodies(subBodies, available, channelCount, [&](uint32_t i, const uint8_t*, uint32_t, uint32_t n) {
            return n == 0 || i + uint64_t{n - 1} * channelCount < total;
        });
    if (!tiles) return false;

    const bool decoded = walkSubBodies(subBodies, available, channelCount,
                                       [&](uint32_t i, const uint8_t* sub, uint32_t size, uint32_t channelSize) {
                                           uint8_t* channel = channelBytes.atLeast(channelSize);
                                           if (!channel) return reject(DecodeFailure::kOutOfMemory);
                                           uint32_t n = 0;
                                           uint32_t deltaOrder = 0;
                                           if (loadU32(sub) == kBodyStored) {
                                               if (!decodeStored(channel, channelSize, sub, size, n)) return false;
                                           } else {
                                               if (!decodeCoded(channel, channelSize, sub, size, n)) return false;
                                               deltaOrder = flags.deltaOrder;
                                           }
                                           undoDelta(channel, n, deltaOrder);

                                           // Indices, not pointers: the step after the last byte may pass the end.
                                           uint32_t at = i;
                                           for (uint32_t j = 0; j < n; ++j, at += channelCount)
                                               output[at] = channel[j];
                                           progressBase += n;
                                           return true;
                                       });
    if (!decoded) return false;
    produced = static_cast<uint32_t>(total);
    return true;
}
