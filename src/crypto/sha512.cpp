/*
 * Computes SHA-512 incrementally: update appends bytes to a 128-byte buffer, compresses each full
 * block into the eight-word chain and adds the byte count to a 128-bit bit counter. finish feeds
 * the 0x80 byte, zeros and the big-endian count back through update, so the final block is
 * compressed like any other and chain then holds the digest.
 */
#include "crypto/sha512.h"

#include <cstring>

#include "core/byte_order.h"
#include "crypto/cpu_features.h"

namespace {

constexpr uint64_t kInitialChain[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
};

// Added to schedule word w[t] before round t, for t = 0..79.
constexpr uint64_t kRoundConstants[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull, 0x3956c25bf348b538ull,
    0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull, 0xd807aa98a3030242ull, 0x12835b0145706fbeull,
    0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull, 0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull,
    0xc19bf174cf692694ull, 0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull, 0x983e5152ee66dfabull,
    0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull, 0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull,
    0x06ca6351e003826full, 0x142929670a0e6e70ull, 0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull,
    0x53380d139d95b3dfull, 0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull, 0xd192e819d6ef5218ull,
    0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull, 0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull,
    0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull, 0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull,
    0x682e6ff3d6b2b8a3ull, 0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull, 0xca273eceea26619cull,
    0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull, 0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull,
    0x113f9804bef90daeull, 0x1b710b35131c471bull, 0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull,
    0x431d67c49c100d4cull, 0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

// Called only with n from 1 to 63, so neither shift reaches 64.
inline uint64_t rotr(uint64_t x, int n)
{
    return (x >> n) | (x << (64 - n));
}

inline uint64_t bigSigma0(uint64_t a)
{
    return rotr(a, 28) ^ rotr(a, 34) ^ rotr(a, 39);
}
inline uint64_t bigSigma1(uint64_t e)
{
    return rotr(e, 14) ^ rotr(e, 18) ^ rotr(e, 41);
}
inline uint64_t smallSigma0(uint64_t w)
{
    return rotr(w, 1) ^ rotr(w, 8) ^ (w >> 7);
}
inline uint64_t smallSigma1(uint64_t w)
{
    return rotr(w, 19) ^ rotr(w, 61) ^ (w >> 6);
}

// One round with the eight working variables named in rotated order, so
// that the usual shifting of a..h becomes renaming: only d and h change.
inline void compressRound(uint64_t a, uint64_t b, uint64_t c, uint64_t& d, uint64_t e, uint64_t f, uint64_t g,
                          uint64_t& h, uint64_t constantPlusWord)
{
    // g ^ (e & (f ^ g)) takes each bit from f where e is 1 and from g where e is 0.
    uint64_t t1 = h + bigSigma1(e) + (g ^ (e & (f ^ g))) + constantPlusWord;
    d += t1;
    // Majority: a bit is set when at least two of a, b and c have it.
    h = t1 + bigSigma0(a) + ((a & b) | (c & (a | b)));
}

}  // namespace

Sha512::Sha512() : vectorUnit(cpuReportsMmx())
{
    reset();
}

void Sha512::reset()
{
    std::memcpy(chain, kInitialChain, sizeof chain);
    std::memset(bitCount, 0, sizeof bitCount);
    std::memset(buffer, 0, sizeof buffer);
    buffered = 0;
}

void Sha512::addBits(uint32_t byteCount)
{
    // 8 x byteCount needs 35 bits: add its low word, then its top three bits
    // together with the carry, and let any carry run up to the top word.
    uint64_t bits = uint64_t(byteCount) << 3;
    // Example: bitCount[0] = 0xFFFFFFF8 and byteCount = 1 give sum 0x100000000, so word 0 becomes
    // 0 and 1 is carried into bitCount[1].
    uint64_t sum = uint64_t(bitCount[0]) + uint32_t(bits);
    bitCount[0] = uint32_t(sum);
    uint64_t carry = (sum >> 32) + (bits >> 32);
    // A carry out of word 3 is dropped, so the count wraps at 2^128.
    for (int i = 1; i < 4 && carry; ++i) {
        sum = uint64_t(bitCount[i]) + carry;
        bitCount[i] = uint32_t(sum);
        carry = sum >> 32;
    }
}

void Sha512::update(const void* data, uint32_t length)
{
    // Returning before addBits keeps ignored input out of the bit count.
    if (length == 0 || !data) return;
    addBits(length);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Topping up a partly filled buffer first keeps the bytes in arrival order.
    if (buffered) {
        uint32_t take = 128 - buffered;
        if (take > length) take = length;
        std::memcpy(buffer + buffered, p, take);
        buffered += take;
        p += take;
        length -= take;
        if (buffered < 128) return;
        compress(buffer);
        buffered = 0;
    }
    // Whole blocks straight from the caller's memory.
    for (; length >= 128; p += 128, length -= 128)
        compress(p);
    std::memcpy(buffer, p, length);
    buffered = length;
}

void Sha512::finish()
{
    // The count is taken before padding; the padding then adds to the
    // running count like any other data.
    uint8_t lengthField[16];
    // The four count words become two big-endian 64-bit halves, most significant first.
    be::storeU64(lengthField, uint64_t(bitCount[3]) << 32 | bitCount[2]);
    be::storeU64(lengthField + 8, uint64_t(bitCount[1]) << 32 | bitCount[0]);

    static const uint8_t padding[128] = {0x80};
    update(padding, 1);
    // Brings the buffer to 112 bytes so the 16-byte count ends a block. Example: 3 bytes plus 0x80
    // leave 4 buffered, zeros = 236 % 128 = 108, and 4 + 108 + 16 = 128; with 113 buffered, 127
    // zeros fill that block and leave 112.
    uint32_t zeros = (112 + 128 - buffered) % 128;
    update(padding + 1, zeros);
    update(lengthField, sizeof lengthField);
}

HvlText Sha512::hexDigest() const
{
    static const char digits[] = "0123456789abcdef";
    HvlText text(128, '0');
    for (int w = 0; w < 8; ++w)
        for (int i = 0; i < 16; ++i)
            text[size_t(w * 16 + i)] = digits[(chain[w] >> (60 - 4 * i)) & 0xF];
    return text;
}

void Sha512::copyState(uint8_t out[64]) const
{
    for (int w = 0; w < 8; ++w)
        le::storeU64(out + 8 * w, chain[w]);
}

void Sha512::compress(const uint8_t block[128])
{
    uint64_t w[80];
    // The block is read as sixteen big-endian words; the other 64 are expanded from earlier ones.
    for (int t = 0; t < 16; ++t)
        w[t] = be::loadU64(block + 8 * t);
    for (int t = 16; t < 80; ++t)
        w[t] = w[t - 16] + smallSigma0(w[t - 15]) + w[t - 7] + smallSigma1(w[t - 2]);

    uint64_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    uint64_t e = chain[4], f = chain[5], g = chain[6], h = chain[7];
    // Each call rotates the names one place, so after eight calls all are back under their own
    // names and the loop steps by 8 through the 80 rounds.
    for (int t = 0; t < 80; t += 8) {
        compressRound(a, b, c, d, e, f, g, h, kRoundConstants[t] + w[t]);
        compressRound(h, a, b, c, d, e, f, g, kRoundConstants[t + 1] + w[t + 1]);
        compressRound(g, h, a, b, c, d, e, f, kRoundConstants[t + 2] + w[t + 2]);
        compressRound(f, g, h, a, b, c, d, e, kRoundConstants[t + 3] + w[t + 3]);
        compressRound(e, f, g, h, a, b, c, d, kRoundConstants[t + 4] + w[t + 4]);
        compressRound(d, e, f, g, h, a, b, c, kRoundConstants[t + 5] + w[t + 5]);
        compressRound(c, d, e, f, g, h, a, b, kRoundConstants[t + 6] + w[t + 6]);
        compressRound(b, c, d, e, f, g, h, a, kRoundConstants[t + 7] + w[t + 7]);
    }
    // Adding the working values back into chain ends the block; chain carries on to the next one.
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
    chain[4] += e;
    chain[5] += f;
    chain[6] += g;
    chain[7] += h;
}
