// Decodes one block body (stored, coded, or interleaved channels) into bytes.
#pragma once

#include <cstdint>

class BlockDecoder {
public:
    // (done low, done high, tag, reserved, decoder) -> ignored result.
    using ProgressCallback = int (*)(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved,
                                     BlockDecoder* decoder);

    BlockDecoder();
    virtual ~BlockDecoder();

    // Decodes the body of `bodySize` bytes into `output`, which holds
    // `outputCapacity` bytes. Returns the number of bytes produced. A body of
    // unknown type yields 0. A malformed body (sizes beyond the body or the
    // output, impossible LZP or BWT data) also yields 0 and sets
    // lastBodyMalformed(); nothing is ever read or written outside the buffers.
    uint32_t decode(uint8_t* output, uint32_t outputCapacity, const uint8_t* body, uint32_t bodySize, uint32_t tag);
    bool lastBodyMalformed() const;

    void setProgressCallback(ProgressCallback callback);
    void setCallbackContext(void* context);
    void* getCallbackContext() const;

    // ... private state and stage functions are the codec's business.
};
