#include "codec/block_decoder.h"

#include "core/memory_stream.h"

#include <cstring>
#include <memory>

BlockDecoder::BlockDecoder()
{
    // A new decoder asks for both stages; every coded header overwrites this.
    flags.bwt = true;
    flags.lzp = true;
}

BlockDecoder::~BlockDecoder() = default;

ContextModel& BlockDecoder::modelTables()
{
    if (!model) model.reset(new ContextModel);
    return *model;
}

uint32_t* BlockDecoder::lzpPositionTable()
{
    if (!lzpPositions) lzpPositions.reset(new uint32_t[kLzpContexts]);
    return lzpPositions.get();
}

int BlockDecoder::progress(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved)
{
    if (!progressCallback) return 1;
    const int result = progressCallback(doneLow, doneHigh, tag, reserved, this);
    if (result == 0) stopRequested = true;
    return result;
}

uint32_t BlockDecoder::decode(uint8_t* output, uint32_t outputCapacity, const uint8_t* body, uint32_t bodySize,
                              uint32_t tag)
{
    progressBase = 0;
    progressTag = tag;
    malformed = false;
    stopRequested = false;
    uint32_t produced = 0;
    if (!decodeBlock(output, outputCapacity, body, bodySize, produced) || stopRequested) {
        malformed = true;
        return 0;
    }
    return produced;
}

bool BlockDecoder::decodeBlock(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                               uint32_t& produced)
{
    if (bodySize < 4) return false;
    switch (loadU32(body)) {
        case kBodyStored:
            return decodeStored(output, capacity, body, bodySize, produced);
        case kBodyCoded:
            return decodeCoded(output, capacity, body, bodySize, produced);
        case kBodyChannels:
            if (bodySize < kChannelsHeaderSize) return false;
            return decodeChannels(output, capacity, body + kChannelsHeaderSize, bodySize - kChannelsHeaderSize,
                                  loadU32(body + kChannelCountOffset), produced);
        default:
            // Not decodable: the reader treats it like any other damaged block.
            return false;
    }
}

bool BlockDecoder::decodeStored(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                                uint32_t& produced)
{
    if (bodySize < kStoredHeaderSize) return false;
    const uint32_t size = loadU32(body + kStoredSizeOffset);
    if (size > bodySize - kStoredHeaderSize || size > capacity) return false;
    if (size) std::memcpy(output, body + kStoredHeaderSize, size);
    produced = size;
    return true;
}

bool BlockDecoder::decodeCoded(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                               uint32_t& produced)
{
    if (bodySize < kCodedHeaderSize) return false;
    const CodedHeader header = readCodedHeader(body);
    const uint32_t streamBytes = bodySize - kCodedHeaderSize;
    if (header.stream1Length > streamBytes || header.stream2Length > streamBytes - header.stream1Length) return false;
    if (header.outputSize > capacity) return false;

    flags = unpackFlags(header.flags);
    params = unpackParams(header.params);
    // Without LZP the model output is the block; with it, the literals can
    // never outnumber the output bytes. Either way every buffer is bounded
    // by the caller's capacity.
    if (flags.lzp ? header.modelLength > header.outputSize : header.modelLength != header.outputSize) return false;
    if (flags.bwt && header.modelLength != 0 && header.primaryIndex >= header.modelLength) return false;

    if (!runCodedStages(output, body, header)) return false;
    produced = header.outputSize;
    return true;
}

bool BlockDecoder::runCodedStages(uint8_t* output, const uint8_t* body, const CodedHeader& header)
{
    const uint8_t* const stream1Bytes = body + kCodedHeaderSize;
    HvlMemoryStream stream1;
    stream1.attachBuffer(stream1Bytes, header.stream1Length);
    const uint32_t modelLength = header.modelLength;

    if (!flags.lzp) {
        if (!flags.bwt) return decodeModel(output, stream1, modelLength);
        std::unique_ptr<uint8_t[]> lastColumn(new uint8_t[modelLength]);
        if (!decodeModel(lastColumn.get(), stream1, modelLength) || stopRequested) return false;
        return bwt.invert(output, lastColumn.get(), modelLength, header.primaryIndex);
    }

    std::unique_ptr<uint8_t[]> modelOutput(new uint8_t[modelLength]);
    if (!decodeModel(modelOutput.get(), stream1, modelLength) || stopRequested) return false;
    std::unique_ptr<uint8_t[]> inverted;
    const uint8_t* literals = modelOutput.get();
    if (flags.bwt) {
        inverted.reset(new uint8_t[modelLength]);
        if (!bwt.invert(inverted.get(), modelOutput.get(), modelLength, header.primaryIndex)) return false;
        literals = inverted.get();
    }

    HvlMemoryStream stream2;
    stream2.attachBuffer(stream1Bytes + header.stream1Length, header.stream2Length);
    return decodeLzp(output, literals, modelLength, stream2, header.outputSize);
}
