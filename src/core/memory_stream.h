// A stream over a memory buffer: either borrowed (fixed size) or owned
// (grows by doubling on write and seek).
#pragma once

#include "core/stream.h"

class HvlMemoryStream : public HvlStream {
public:
    HvlMemoryStream() = default;
    ~HvlMemoryStream() override;

    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    bool seek(uint64_t position) override;
    uint64_t tell() override;

    bool attachBuffer(const void* pointer, uint32_t size);
    bool allocate(uint32_t size);
    void release();

    // Bounded single-byte read: 0 and eof once the buffer is exhausted.
    uint8_t readByte()
    {
        if (position() < capacityBytes) return *cursor++;
        eofFlag = 1;
        return 0;
    }

    uint32_t capacity() const { return capacityBytes; }
    uint32_t position() const { return static_cast<uint32_t>(cursor - start); }
    uint8_t* data() const { return start; }
    const uint8_t* cursorPointer() const { return cursor; }
    const uint8_t* endPointer() const { return start + capacityBytes; }
    // Lets a fast reader that consumed bytes directly hand the position back.
    void setCursor(const uint8_t* p) { cursor = start + (p - start); }

private:
    bool growToHold(uint64_t size);

    uint32_t capacityBytes = 0;
    uint8_t* start = nullptr;
    uint8_t* cursor = nullptr;
    bool owned = false;
};
