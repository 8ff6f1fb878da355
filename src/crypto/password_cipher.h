// Stream cipher with plaintext feedback for enciphered archives. The
// keystream is SHA-512 chaining state, advanced by hashing generator output
// together with the recent feedback bytes, so every byte depends on the key
// and on all bytes processed since keying.
//
// The object holds all its state inline (about 5.4 KB, no heap memory) and
// is meant to be created on the stack for one task.
#pragma once

#include <cstdint>
#include "core/text.h"

#include "crypto/mt19937.h"
#include "crypto/sha512.h"

class PasswordCipher {
public:
    PasswordCipher();  // keyed with the built-in password and salt 0
    virtual ~PasswordCipher() = default;

    // Derives the key from salt then password bytes and restarts the
    // keystream. A null salt counts as an empty one.
    virtual void setKey(HvlText password, const uint8_t* salt, uint32_t saltLength);
    // setKey with the eight bytes of `salt`, least significant first.
    virtual void setPassword(uint64_t salt, const HvlText& password);
    // In place. State carries across calls: n bytes then m bytes equal n + m
    // bytes at once. A length of 0 or less does nothing.
    virtual void encrypt(uint8_t* buffer, int length);
    virtual void decrypt(uint8_t* buffer, int length);

private:
    uint8_t nextByte();
    void refill();

    uint32_t position;  // next byte of keyBlock, 0..63
    uint32_t refills;   // since keying, saturating at 64
    Mt19937 generator;
    Sha512 hasher;  // reset at keying only; its chain runs on across refills
    uint8_t keyBlock[64];
    uint8_t history[128];  // two identical halves of recent feedback bytes
    uint8_t feedback;
};
