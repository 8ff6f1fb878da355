#include "crypto/password_cipher.h"

#include <cstring>

#include "core/byte_order.h"

namespace {

const char kBuiltInPassword[] = "QuietLanternField";

// Until this many refills have happened every keystream byte refills, so the
// first block bytes after keying are drawn from fresh state each time.
constexpr uint32_t kEagerRefills = 64;

// Feeds a byte string of any length through the 32-bit update interface.
void updateWithString(Sha512& hasher, const HvlText& bytes)
{
    const char* p = bytes.data();
    size_t remaining = bytes.size();
    while (remaining > 0) {
        uint32_t piece = remaining > 0x40000000u ? 0x40000000u : uint32_t(remaining);
        hasher.update(p, piece);
        p += piece;
        remaining -= piece;
    }
}

}  // namespace

PasswordCipher::PasswordCipher() : position(0), refills(0), keyBlock(), history(), feedback(0)
{
    setPassword(0, kBuiltInPassword);
}

void PasswordCipher::setKey(HvlText password, const uint8_t* salt, uint32_t saltLength)
{
    Sha512 derive;
    if (salt) derive.update(salt, saltLength);
    updateWithString(derive, password);
    derive.finish();
    uint8_t digest[64];
    derive.copyState(digest);

    // Seed words: 0xFFFFFFFF, then the digest as sixteen words per round,
    // each round's digest re-hashed (as the one block digest|digest, no
    // padding) into the next. Only 624 words are used, so the hashing after
    // the round that fills the table would be wasted and is skipped.
    uint32_t words[Mt19937::kStateWords];
    words[0] = 0xFFFFFFFFu;
    int filled = 1;
    for (;;) {
        for (int j = 0; j < 16 && filled < Mt19937::kStateWords; ++j)
            words[filled++] = le::loadU32(digest + 4 * j);
        if (filled == Mt19937::kStateWords) break;
        derive.update(digest, sizeof digest);
        derive.update(digest, sizeof digest);
        derive.copyState(digest);
    }
    generator.seedArray(words, Mt19937::kStateWords);

    hasher.reset();
    position = 0;
    refills = 0;
    feedback = 0;
    std::memset(history, 0, sizeof history);
}

void PasswordCipher::setPassword(uint64_t salt, const HvlText& password)
{
    uint8_t saltBytes[8];
    le::storeU64(saltBytes, salt);
    setKey(password, saltBytes, sizeof saltBytes);
}

void PasswordCipher::refill()
{
    // 128 generator bytes and the 128 history bytes are exactly two blocks:
    // the hasher compresses twice and never buffers or pads.
    uint8_t random[128];
    for (int i = 0; i < 32; ++i)
        le::storeU32(random + 4 * i, generator.next());
    hasher.update(random, sizeof random);
    hasher.update(history, sizeof history);
    hasher.copyState(keyBlock);
    if (refills < kEagerRefills) ++refills;
}

inline uint8_t PasswordCipher::nextByte()
{
    if (position == 0 || refills < kEagerRefills) refill();
    uint8_t k = keyBlock[position] ^ feedback;
    history[position] = feedback;
    history[position + 64] = feedback;
    feedback = 0;
    position = (position + 1) & 63;
    return k;
}

void PasswordCipher::encrypt(uint8_t* buffer, int length)
{
    if (!buffer) return;
    for (int i = 0; i < length; ++i) {
        uint8_t plain = buffer[i];
        uint8_t b = nextByte();
        uint8_t c = nextByte();
        buffer[i] = plain ^ b ^ c;
        feedback = plain ^ b;
    }
}

void PasswordCipher::decrypt(uint8_t* buffer, int length)
{
    if (!buffer) return;
    for (int i = 0; i < length; ++i) {
        uint8_t cipher = buffer[i];
        uint8_t b = nextByte();
        uint8_t c = nextByte();
        buffer[i] = cipher ^ b ^ c;
        feedback = cipher ^ c;
    }
}
