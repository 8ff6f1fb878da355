// SHA-512 with two extras the password cipher builds on: the raw chaining
// state can be read at any time, and finish() pads without resetting, so
// later updates keep compressing onto the same state.
#pragma once

#include <cstdint>
#include "core/text.h"

class Sha512 {
public:
    Sha512();
    virtual ~Sha512() = default;

    virtual void reset();
    // Appends bytes; every full 128-byte block is compressed at once.
    // Length 0 or null data does nothing.
    virtual void update(const void* data, uint32_t length);
    // Appends the standard padding and bit count. The padding itself counts as
    // message bits, so a second finish() pads a longer message.
    virtual void finish();
    // H0..H7 as 128 lowercase hexadecimal digits (the standard digest form).
    virtual HvlText hexDigest() const;
    // H0..H7, each word least significant byte first.
    virtual void copyState(uint8_t out[64]) const;

    // Set from CPUID at construction. Both values run the same plain
    // compression code; no vector variant is built.
    uint32_t vectorFlag() const { return vectorUnit; }

private:
    void addBits(uint32_t byteCount);
    void compress(const uint8_t block[128]);

    uint64_t chain[8];
    uint32_t bitCount[4];  // 128-bit count, least significant word first
    uint8_t buffer[128];
    uint32_t buffered;
    uint32_t vectorUnit;
};
