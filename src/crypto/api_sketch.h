// Agreed public interface of the cipher subsystem (to be replaced by the real
// headers sha512.h, mt19937.h, password_cipher.h).
#pragma once
#include <cstdint>
#include <string>

class Sha512 {
public:
    Sha512();
    virtual ~Sha512();
    void reset();
    void update(const void* data, uint32_t length);
    void finish();                          // pads; does not reset
    std::string hexDigest() const;          // 128 lowercase hex digits
    void copyState(uint8_t out[64]) const;  // H0..H7, each least significant byte first
};

class Mt19937 {
public:
    Mt19937();  // seed(4357)
    virtual ~Mt19937();
    void seed(uint32_t s);
    void seedArray(const uint32_t* words, int length);
    uint32_t next();
};

class PasswordCipher {
public:
    PasswordCipher();  // keyed with the built-in password
    virtual ~PasswordCipher();
    void setKey(std::string password, const uint8_t* salt, uint32_t saltLength);
    void setPassword(uint64_t salt, const std::string& password);
    void encrypt(uint8_t* buffer, int length);
    void decrypt(uint8_t* buffer, int length);
};
