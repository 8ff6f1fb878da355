// Explicit little/big-endian loads and stores, independent of the host order.
#pragma once

#include <cstdint>

inline uint32_t loadLe32(const uint8_t* p)
{
    // Byte 0 is the least significant: the bytes 01 02 03 04 load as 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void storeLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint64_t loadBe64(const uint8_t* p)
{
    // Each byte is shifted in from the right, so p[0] ends up most significant.
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

inline void storeBe64(uint8_t* p, uint64_t v)
{
    // Fills from p[7] backward, so the lowest byte lands last in memory.
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}

inline void storeLe64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = uint8_t(v);
}
