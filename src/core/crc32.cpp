#include "core/crc32.h"

#include <cstring>

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// Process-wide tables: eight slices of the byte table (slice 0 is the byte
// table proper) and the 64 zero-run operators, built once.
struct CrcTables {
    uint32_t slice[8][256];
    uint32_t zeroRun[64][32];  // matrix k advances a register over 2^k zero bytes

    CrcTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ ((r & 1) ? kPolynomial : 0);
            slice[0][i] = r;
        }
        for (int s = 1; s < 8; ++s)
            for (uint32_t i = 0; i < 256; ++i)
                slice[s][i] = (slice[s - 1][i] >> 8) ^ slice[0][slice[s - 1][i] & 0xFF];

        uint32_t oneBit[32], twoBits[32], fourBits[32];
        oneBit[0] = kPolynomial;
        for (int i = 1; i < 32; ++i)
            oneBit[i] = 1u << (i - 1);
        square(twoBits, oneBit);
        square(fourBits, twoBits);
        square(zeroRun[0], fourBits);
        for (int k = 0; k < 63; ++k)
            square(zeroRun[k + 1], zeroRun[k]);
    }

    static uint32_t apply(const uint32_t* matrix, uint32_t value)
    {
        uint32_t result = 0;
        for (int i = 0; value; ++i, value >>= 1)
            if (value & 1) result ^= matrix[i];
        return result;
    }

    static void square(uint32_t* out, const uint32_t* m)
    {
        for (int r = 0; r < 32; ++r)
            out[r] = apply(m, m[r]);
    }
};

const CrcTables& tables()
{
    static const CrcTables instance;
    return instance;
}

}  // namespace

HvlCrc32::HvlCrc32()
{
    tables();
}

uint32_t HvlCrc32::update(const void* data, uint32_t length, uint32_t running) const
{
    const CrcTables& t = tables();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t r = ~running;
    // Eight bytes per step (slicing); identical results to the byte loop.
    while (length >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= r;
        r = t.slice[7][lo & 0xFF] ^ t.slice[6][(lo >> 8) & 0xFF] ^ t.slice[5][(lo >> 16) & 0xFF] ^
            t.slice[4][lo >> 24] ^ t.slice[3][hi & 0xFF] ^ t.slice[2][(hi >> 8) & 0xFF] ^
            t.slice[1][(hi >> 16) & 0xFF] ^ t.slice[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length--)
        r = (r >> 8) ^ t.slice[0][(*p++ ^ r) & 0xFF];
    return ~r;
}

uint32_t HvlCrc32::compute(const void* data, uint32_t length) const
{
    return update(data, length, 0);
}

uint32_t HvlCrc32::combine(uint32_t crcA, uint64_t, uint32_t crcB, uint64_t lengthB) const
{
    const CrcTables& t = tables();
    for (int k = 0; k < 64 && lengthB; ++k, lengthB >>= 1)
        if (lengthB & 1) crcA = CrcTables::apply(t.zeroRun[k], crcA);
    return crcA ^ crcB;
}

uint32_t HvlCrc32::zeros(uint64_t count) const
{
    // Zero bytes only move the register through the zero-run operator:
    // advance the preset, then apply the final complement.
    return combine(0xFFFFFFFFu, 0, 0, count) ^ 0xFFFFFFFFu;
}
