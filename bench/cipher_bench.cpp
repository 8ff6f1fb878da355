// Password cipher throughput: deciphers a buffer block by block the way the
// archive reader does (a fresh cipher keyed per 4 MiB block), and digests
// the same buffer with SHA-512 as a key file would be.
//
//   kvx_cipher_bench [MiB]   (default 64)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/password_cipher.h"
#include "crypto/sha512.h"

namespace {

// 4 MiB per block, so the default 64 MiB run makes 16 blocks, each keyed separately.
constexpr size_t kBlockSize = 0x400000;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill(std::vector<uint8_t>& data)
{
    uint32_t x = 0x12345678;
    for (auto& b : data) {
        // A linear congruential step gives the same bytes on every run; only its top byte is
        // stored.
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
}

// A fresh cipher per block, salted with a 32-byte stand-in for the block's
// chunk header.
template <typename Process>
double timeBlocks(std::vector<uint8_t>& data, const std::string& password, Process process)
{
    auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < data.size(); at += kBlockSize) {
        // Every size is a whole number of MiB, so a 1 MiB run gives one 1 MiB block.
        size_t length = data.size() - at < kBlockSize ? data.size() - at : kBlockSize;
        uint8_t header[32] = {'K', 'V', 'X', 'C'};
        // Since at advances by 1 << 22, this byte is the block index, so each block gets its own
        // salt and key.
        header[8] = uint8_t(at >> 22);
        PasswordCipher cipher;
        cipher.setKey(password, header, sizeof header);
        process(cipher, data.data() + at, int(length));
    }
    return secondsSince(start);
}

void report(const char* what, size_t bytes, double seconds)
{
    std::printf("%-10s %6.1f MB/s  (%zu MiB in %.3f s)\n", what, double(bytes) / 1e6 / seconds, bytes >> 20, seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument parses as 0 and is refused by the range check.
    long mib = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 64;
    if (mib < 1 || mib > 4096) {
        std::fprintf(stderr, "usage: kvx_cipher_bench [MiB, 1..4096]\n");
        return 2;
    }
    std::vector<uint8_t> data(size_t(mib) << 20);
    fill(data);
    // After enciphering then deciphering in place, data must equal this copy.
    const std::vector<uint8_t> original = data;
    const std::string password = "benchmark password";

    double encipher = timeBlocks(data, password, [](PasswordCipher& c, uint8_t* p, int n) { c.encrypt(p, n); });
    // The headers depend only on the block's position, so each block is keyed exactly as it was
    // for encrypt.
    double decipher = timeBlocks(data, password, [](PasswordCipher& c, uint8_t* p, int n) { c.decrypt(p, n); });
    if (data != original) {
        std::fprintf(stderr, "round trip failed\n");
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    Sha512 hasher;
    // The buffer is a whole number of MiB, so 64 KiB steps cover it exactly.
    for (size_t at = 0; at < data.size(); at += 65536)
        hasher.update(data.data() + at, 65536);
    hasher.finish();
    double digest = secondsSince(start);

    auto keyStart = std::chrono::steady_clock::now();
    const int keyings = 2000;
    for (int i = 0; i < keyings; ++i) {
        PasswordCipher cipher;
        cipher.setPassword(uint64_t(i), password);
    }
    // The mean over 2000 keyings, each a new cipher with a different first argument.
    double perKey = secondsSince(keyStart) / keyings;

    report("decipher", data.size(), decipher);
    report("encipher", data.size(), encipher);
    report("sha512", data.size(), digest);
    // The first 8 hex digits of the digest are printed with the keying time.
    std::printf("%-10s %6.1f us per new keyed cipher (%s)\n", "setKey", perKey * 1e6,
                hasher.hexDigest().substr(0, 8).c_str());
    return 0;
}
