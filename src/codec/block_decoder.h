// Decodes one block body (stored, coded, or interleaved channels) into bytes.
//
// A coded body is undone in three stages: the context model (stream 1), an
// optional inverse BWT, and an optional LZP stage whose run and match
// lengths come from stream 2. An interleaved body holds several stored or
// coded channels, each optionally delta-coded, spread with a stride equal to
// the channel count.
//
// Malformed bodies fail as a whole: `decode` returns 0, `lastBodyMalformed()`
// is true and `failure()` says which check refused the body. That covers an
// unknown body type (top level or inside channels; the reader treats any undecodable block as damage),
// sizes passing the end of the body, output sizes beyond the caller's
// capacity, channels that do not tile their output exactly, a model run or
// LZP run/match passing the output length, a match without an earlier
// occurrence of its context, a literal run beyond the literal buffer, a BWT
// primary index not below the length, and a model length that differs from
// the output size (no LZP) or exceeds it (LZP). Nothing is ever read or
// written outside the buffers; the output may hold partial data after a
// failure.
#pragma once

#include "codec/body_format.h"
#include "codec/bwt_inverter.h"

#include <cstdint>
#include <memory>

class HvlMemoryStream;

// Which check refused the last body.
enum class DecodeFailure : uint8_t {
    kNone,
    kBodyTooShort,  // shorter than its header
    kUnknownType,
    kSizesPastBody,        // stored bytes or coded streams pass the body's end
    kOutputTooLarge,       // more output than the caller's capacity
    kModelLengthMismatch,  // model output does not fit the stages' sizes
    kPrimaryIndexTooLarge,
    kModelStreamDamaged,
    kLzpStreamDamaged,
    kChannelsDamaged,  // layout or a channel's body
    kStopped,          // the progress callback asked to stop
    kOutOfMemory,      // a working buffer or table could not be had
};

class BlockDecoder {
public:
    // (done low, done high, tag, reserved, decoder) -> 0 to stop decoding:
    // the body then fails like a malformed one, with the reason kStopped.
    using ProgressCallback = int (*)(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved,
                                     BlockDecoder* decoder);

    static constexpr uint32_t kProgressInterval = 65536;

    BlockDecoder();
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;
    ~BlockDecoder();

    // Calls the callback with these values and this decoder and returns its
    // result; 1 without one. A result of 0 stops the current body.
    int progress(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved);

    // Decodes the body of `bodySize` bytes into `output`, which holds
    // `outputCapacity` bytes. Returns the number of bytes produced; 0 with
    // lastBodyMalformed() set when the body cannot be decoded.
    uint32_t decode(uint8_t* output, uint32_t outputCapacity, const uint8_t* body, uint32_t bodySize, uint32_t tag);
    DecodeFailure failure() const { return failureReason; }
    bool lastBodyMalformed() const { return failureReason != DecodeFailure::kNone; }

    void setProgressCallback(ProgressCallback callback) { progressCallback = callback; }
    void setCallbackContext(void* context) { callbackContext = context; }
    void* getCallbackContext() const { return callbackContext; }

    // The stages, usable on their own. They read the settings last set by a
    // coded header or by setParams, report malformed data by returning false
    // and never touch memory outside the given buffers.
    void setParams(const CodedParams& settings) { params = settings; }

    // Model stage: exactly `length` bytes into `output` from the stream.
    bool decodeModel(uint8_t* output, HvlMemoryStream& stream, uint32_t length);

    // LZP stage: `length` bytes into `output`, literals taken in order from
    // `literals` (literalCount bytes), lengths from the stream. The literals
    // may be the output's own last literalCount bytes.
    bool decodeLzp(uint8_t* output, const uint8_t* literals, uint32_t literalCount, HvlMemoryStream& stream,
                   uint32_t length);

private:
    // One body of any type into output[0..capacity); `produced` gets the size.
    bool decodeBlock(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize, uint32_t& produced);
    bool decodeStored(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize, uint32_t& produced);
    bool decodeCoded(uint8_t* output, uint32_t capacity, const uint8_t* body, uint32_t bodySize, uint32_t& produced);
    bool runCodedStages(uint8_t* output, const uint8_t* body, const CodedHeader& header);
    bool decodeChannels(uint8_t* output, uint32_t capacity, const uint8_t* subBodies, uint32_t available,
                        uint32_t channelCount, uint32_t& produced);

    // Stage tables, allocated before the first coded body and kept for the
    // decoder's life (about 400 KB); every stage call reinitialises what it
    // uses, so nothing carries over between streams. False when memory is
    // short.
    bool allocateTables();
    ContextModel& modelTables();
    uint32_t* lzpPositionTable();
    std::unique_ptr<ContextModel> model;
    std::unique_ptr<uint32_t[]> lzpPositions;
    // Stage outputs, up to a block each, kept between bodies: the model's
    // (a little more, for the inverse BWT works in it) and a channel's bytes,
    // since a channel's sub-body uses the model's too.
    KeptBuffer<uint8_t> modelOutput;
    KeptBuffer<uint8_t> channelBytes;

    // Settings of the current coded body.
    CodedFlags flags;
    CodedParams params;
    BwtInverter bwt;

    ProgressCallback progressCallback = nullptr;
    void* callbackContext = nullptr;
    uint32_t progressBase = 0;  // bytes produced by earlier channels of this body
    uint32_t progressTag = 0;   // passed through to the callback
    // Records the first reason of the body and returns false.
    bool reject(DecodeFailure why);

    DecodeFailure failureReason = DecodeFailure::kNone;
    bool stopRequested = false;  // the callback asked to stop this body
};
