// Known answers from the enciphered sample archives under sfx/: they were
// written by an independent implementation, so deciphering their password
// check and their block chunks exercises the whole cipher against it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/crc32.h"
#include "crypto/password_cipher.h"
#include "crypto/sha512.h"
#include "support/test_files.h"

namespace {

// As read here, a chunk header is a 4-byte tag, its own size (which must be 32) at 4, a 64-bit
// body size at 8, a body CRC at 24 and a header CRC at 28.
constexpr size_t kHeaderSize = 32;
// The archive header follows the IARC chunk header; its password check starts 32 bytes in.
constexpr size_t kArchiveHeaderSize = 80;

// memcpy reads unaligned positions in host byte order without breaking aliasing rules.
uint32_t u32At(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t u64At(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

bool isValidHeader(const uint8_t* header, const char* tag)
{
    // The tag and size checks run first, so most scanned positions are rejected before any CRC is
    // computed.
    if (std::memcmp(header, tag, 4) != 0 || u32At(header + 4) != kHeaderSize) return false;
    uint8_t copy[kHeaderSize];
    std::memcpy(copy, header, kHeaderSize);
    // The header CRC is taken over the header with its own CRC field zeroed.
    std::memset(copy + 28, 0, 4);
    return HvlCrc32().compute(copy, kHeaderSize) == u32At(header + 28);
}

// Offset of the first genuine chunk header with this tag at or after `from`
// (the sample prefix holds bare tag literals), or SIZE_MAX.
size_t findChunk(const Bytes& file, const char* tag, size_t from = 0)
{
    // Checks every byte offset where a whole header still fits; a file shorter than 32 bytes
    // yields SIZE_MAX.
    for (size_t at = from; at + kHeaderSize <= file.size(); ++at)
        if (isValidHeader(file.data() + at, tag)) return at;
    return SIZE_MAX;
}

// The password for a key file is the SHA-512 hex digest of its bytes. Chunks of at most 65536
// bytes are fed in because update takes a 32-bit length.
std::string keyFilePassword(const std::string& path)
{
    const Bytes key = readFileBytes(path);
    Sha512 hasher;
    for (size_t at = 0; at < key.size(); at += 65536)
        hasher.update(key.data() + at, uint32_t(std::min<size_t>(65536, key.size() - at)));
    hasher.finish();
    return hasher.hexDigest();
}

struct Sample {
    const char* archive;
    std::string password;
};

std::vector<Sample> samples()
{
    // The key-file sample's password is derived here, not stored.
    return {{"sfx/password.exe", "secret"}, {"sfx/key-file.exe", keyFilePassword(vectorPath("sfx/key-file.key"))}};
}

// Deciphers every block chunk in a body of concatenated block chunks the
// way the archive reader does and checks each against its own CRCs.
// Returns the number of blocks.
int checkBlockChunks(const Bytes& file, size_t bodyStart, uint64_t bodySize, const std::string& password)
{
    // Written with a subtraction so that bodyStart + bodySize cannot overflow in the check.
    if (bodyStart > file.size() || bodySize > file.size() - bodyStart) {
        ADD_FAILURE() << "body outside the file";
        return 0;
    }
    const size_t end = bodyStart + size_t(bodySize);
    int blocks = 0;
    for (size_t at = bodyStart; at < end;) {
        if (end - at < kHeaderSize) {
            ADD_FAILURE() << "truncated block header at " << at;
            return blocks;
        }
        uint8_t header[kHeaderSize];
        std::memcpy(header, file.data() + at, kHeaderSize);
        // Each block header uses a fresh cipher with salt 0, so deciphering it does not depend on
        // earlier blocks.
        PasswordCipher headerCipher;
        headerCipher.setPassword(0, password);
        headerCipher.decrypt(header, int(kHeaderSize));
        if (!isValidHeader(header, "KVXC")) {
            ADD_FAILURE() << "block header at " << at << " does not decipher to a valid chunk header";
            return blocks;
        }
        // The body is stored padded to a multiple of 16: a size of 17 takes 32 bytes.
        const uint64_t size = u64At(header + 8);
        const uint64_t padded = (size + 15) & ~uint64_t(15);
        if (padded > end - at - kHeaderSize) {
            ADD_FAILURE() << "block body past its container at " << at;
            return blocks;
        }
        // Only the size bytes are deciphered; the padding is skipped over.
        Bytes body(file.begin() + long(at + kHeaderSize), file.begin() + long(at + kHeaderSize + size));
        PasswordCipher bodyCipher;
        // The body key uses the deciphered 32-byte header as salt ahead of the password, so each
        // block has its own keystream.
        bodyCipher.setKey(password, header, uint32_t(kHeaderSize));
        bodyCipher.decrypt(body.data(), int(body.size()));
        // The CRC at 24 of the deciphered header covers the deciphered body.
        EXPECT_EQ(HvlCrc32().compute(body.data(), uint32_t(body.size())), u32At(header + 24)) << "block at " << at;
        // The first word of a deciphered body is the block type, expected to be 0, 1 or 2.
        EXPECT_LE(u32At(body.data()), 2u) << "block type word at " << at;
        ++blocks;
        // Advances past the header and the padded body to the next block header.
        at += kHeaderSize + size_t(padded);
    }
    return blocks;
}

}  // namespace

TEST(CipherOnSampleArchives, PasswordCheckDeciphersToZero)
{
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.archive);
        const Bytes file = readFileBytes(vectorPath(sample.archive));
        const size_t header = findChunk(file, "IARC");
        ASSERT_NE(header, SIZE_MAX);
        ASSERT_LE(header + kHeaderSize + kArchiveHeaderSize, file.size());
        // The 48-byte password check sits 32 bytes into the archive header, whose bounds were
        // asserted just above.
        const uint8_t* stored = file.data() + header + kHeaderSize + 32;

        Bytes check(stored, stored + 48);
        PasswordCipher cipher;
        cipher.setPassword(0, sample.password);
        cipher.decrypt(check.data(), int(check.size()));
        // The right password deciphers the first 8 check bytes to zeros.
        EXPECT_EQ(Bytes(check.begin(), check.begin() + 8), Bytes(8, 0));

        Bytes wrong(stored, stored + 48);
        PasswordCipher wrongCipher;
        wrongCipher.setPassword(0, sample.password + "x");
        wrongCipher.decrypt(wrong.data(), int(wrong.size()));
        // A password one character longer must not produce those zeros.
        EXPECT_NE(Bytes(wrong.begin(), wrong.begin() + 8), Bytes(8, 0));
    }
}

TEST(CipherOnSampleArchives, EveryBlockDeciphersToItsChecksums)
{
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.archive);
        const Bytes file = readFileBytes(vectorPath(sample.archive));
        // The DATA, IFNM and IFDT containers are searched for only after the KVXA chunk, so tag
        // literals earlier in the file are not matched.
        const size_t archive = findChunk(file, "KVXA");
        ASSERT_NE(archive, SIZE_MAX);
        for (const char* tag : {"DATA", "IFNM", "IFDT"}) {
            SCOPED_TRACE(tag);
            const size_t chunk = findChunk(file, tag, archive);
            ASSERT_NE(chunk, SIZE_MAX);
            // The container's body size is read from its header at offset 8 as stored, and its
            // body must hold at least one block.
            EXPECT_GE(checkBlockChunks(file, chunk + kHeaderSize, u64At(file.data() + chunk + 8), sample.password), 1);
        }
    }
}
