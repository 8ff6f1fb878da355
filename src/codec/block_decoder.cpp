#include "codec/block_decoder.h"

#include "core/memory_stream.h"
#include "core/out_of_memory.h"

#include <cstring>
#include <memory>
#include <new>

BlockDecoder::BlockDecoder()
{
    // A new decoder asks for both stages; every coded header overwrites this.
    flags.bwt = true;
    flags.lzp = true;
}

BlockDecoder::~BlockDecoder() = default;

bool BlockDecoder::allocateTables()
{
    if (!model) model.reset(new (std::nothrow) ContextModel);
    if (!lzpPositions) lzpPositions.reset(new (std::nothrow) uint32_t[kLzpContexts]);
    return model && lzpPositions;
}

// A coded body allocates the tables first and reports a failure as its
// reason; only a stage used on its own can get here without them.
ContextModel& BlockDecoder::modelTables()
{
    if (!allocateTables()) outOfMemory();
    return *model;
}

uint32_t* BlockDecoder::lzpPositionTable()
{
    if (!allocateTables()) outOfMemory();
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
    failureReason = DecodeFailure::kNone;
    stopRequested = false;
    uint32_t produced = 0;
    const bool decoded = decodeBlock(output, outputCapacity, body, bodySize, produced);
    if (stopRequested) failureReason = DecodeFailure::kStopped;
    if (!decoded && failureReason == DecodeFailure::kNone) failureReason = DecodeFailure::kChannelsDamaged;
    return failureReason == DecodeFailure::kNone ? produced : 0;
}

bool BlockDecoder::reject(DecodeFailure why)
{
    if (failureReason == DecodeFailure::kNone) failureReason = why;
    return false;
}

bool BlockDecoder::decodeBlock(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                               uint32_t& produced)
{
    if (bodySize < 4) return reject(DecodeFailure::kBodyTooShort);
    switch (loadU32(body)) {
        case kBodyStored:
            return decodeStored(output, capacity, body, bodySize, produced);
        case kBodyCoded:
            return decodeCoded(output, capacity, body, bodySize, produced);
        case kBodyChannels:
            if (bodySize < kChannelsHeaderSize) return reject(DecodeFailure::kBodyTooShort);
            if (!decodeChannels(output, capacity, body + kChannelsHeaderSize, bodySize - kChannelsHeaderSize,
                                loadU32(body + kChannelCountOffset), produced))
                return reject(DecodeFailure::kChannelsDamaged);
            return true;
        default:
            // Not decodable: the reader treats it like any other damaged block.
            return reject(DecodeFailure::kUnknownType);
    }
}

bool BlockDecoder::decodeStored(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                                uint32_t& produced)
{
    if (bodySize < kStoredHeaderSize) return reject(DecodeFailure::kBodyTooShort);
    const uint32_t size = loadU32(body + kStoredSizeOffset);
    if (size > bodySize - kStoredHeaderSize) return reject(DecodeFailure::kSizesPastBody);
    if (size > capacity) return reject(DecodeFailure::kOutputTooLarge);
    if (size) std::memcpy(output, body + kStoredHeaderSize, size);
    produced = size;
    return true;
}

bool BlockDecoder::decodeCoded(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize,
                               uint32_t& produced)
{
    if (bodySize < kCodedHeaderSize) return reject(DecodeFailure::kBodyTooShort);
    const CodedHeader header = readCodedHeader(body);
    const uint32_t streamBytes = bodySize - kCodedHeaderSize;
    if (header.stream1Length > streamBytes || header.stream2Length > streamBytes - header.stream1Length)
        return reject(DecodeFailure::kSizesPastBody);
    if (header.outputSize > capacity) return reject(DecodeFailure::kOutputTooLarge);

    flags = unpackFlags(header.flags);
    params = unpackParams(header.params);
    // Without LZP the model output is the block; with it, the literals can
    // never outnumber the output bytes. Either way every buffer is bounded
    // by the caller's capacity.
    if (flags.lzp ? header.modelLength > header.outputSize : header.modelLength != header.outputSize)
        return reject(DecodeFailure::kModelLengthMismatch);
    if (flags.bwt && header.modelLength != 0 && header.primaryIndex >= header.modelLength)
        return reject(DecodeFailure::kPrimaryIndexTooLarge);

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
    if (!allocateTables()) return reject(DecodeFailure::kOutOfMemory);

    // A stop asked for by the progress callback ends the model stage early;
    // decode() then names the stop as the reason.
    if (!flags.lzp && !flags.bwt)
        return decodeModel(output, stream1, modelLength) || reject(DecodeFailure::kModelStreamDamaged);

    uint8_t* modelBytes = modelOutput.atLeast(flags.bwt ? BwtInverter::columnBufferBytes(modelLength) : modelLength);
    if (!modelBytes || (flags.bwt && !bwt.reserve(modelLength))) return reject(DecodeFailure::kOutOfMemory);
    if (!decodeModel(modelBytes, stream1, modelLength)) return reject(DecodeFailure::kModelStreamDamaged);
    const uint8_t* literals = modelBytes;
    if (flags.bwt) {
        // The text goes to the end of the output: without LZP it is the
        // whole output; with it, LZP fills the output from the front, and
        // before literal k is read at most outputSize - modelLength match
        // bytes have been written, so writing never passes reading.
        uint8_t* text = output + (header.outputSize - modelLength);
        if (!bwt.invert(text, modelBytes, modelLength, header.primaryIndex))
            return reject(DecodeFailure::kPrimaryIndexTooLarge);
        literals = text;
    }
    if (!flags.lzp) return true;

    HvlMemoryStream stream2;
    stream2.attachBuffer(stream1Bytes + header.stream1Length, header.stream2Length);
    return decodeLzp(output, literals, modelLength, stream2, header.outputSize) ||
           reject(DecodeFailure::kLzpStreamDamaged);
}
