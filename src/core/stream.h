// Byte streams with 64-bit positions: the one abstraction every payload,
// catalogue, block and output file is read or written through.
#pragma once

#include <cstdint>
#include "core/text.h"

class HvlStream {
public:
    HvlStream() = default;
    HvlStream(const HvlStream&) = delete;
    HvlStream& operator=(const HvlStream&) = delete;
    virtual ~HvlStream() = default;

    virtual uint32_t eof() const { return eofFlag; }
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    virtual bool seek(uint64_t position) = 0;
    virtual uint64_t tell() = 0;

    // Fixed-width helpers, little-endian. A result is meaningful only when the
    // transfer was complete; callers check eof() or the surrounding counts.
    uint8_t readU8();
    uint32_t writeU8(uint8_t value);
    uint16_t readU16();
    uint32_t writeU16(uint16_t value);
    uint32_t readU32();
    uint32_t writeU32(uint32_t value);

    // u32 length then that many bytes. Empty on any short read.
    HvlText readString();
    void writeString(const HvlText& text);

protected:
    uint32_t eofFlag = 1;
};
