// CRC-32 (reflected 0xEDB88320, preset and final complement), with combine()
// so the checksum of a concatenation follows from the checksums of its parts.
#pragma once

#include <cstdint>

class HvlChecksum {
public:
    virtual ~HvlChecksum() = default;
    virtual uint32_t update(const void* data, uint32_t length, uint32_t running) const = 0;
    virtual uint32_t compute(const void* data, uint32_t length) const = 0;
    virtual uint32_t combine(uint32_t crcA, uint64_t lengthA, uint32_t crcB, uint64_t lengthB) const = 0;
};

class HvlCrc32 : public HvlChecksum {
public:
    HvlCrc32();
    uint32_t update(const void* data, uint32_t length, uint32_t running) const override;
    uint32_t compute(const void* data, uint32_t length) const override;
    uint32_t combine(uint32_t crcA, uint64_t lengthA, uint32_t crcB, uint64_t lengthB) const override;

    // CRC-32 of `count` zero bytes, for any 64-bit count.
    uint32_t zeros(uint64_t count) const;
};
