/*
 * Tests PasswordCipher as a stream cipher through helpers that key a new object with
 * setPassword(salt, password) and run encrypt or decrypt over a copy of the data. The tests cover
 * the round trip, the effect of password and salt on the keystream, that splitting a buffer into
 * pieces matches one call, that zero, negative or null input leaves both data and keystream alone,
 * how one changed plaintext byte spreads through feedback and later refills, how setKey hashes
 * salt before password, the key of a new object, and that rekeying restarts the stream. Each
 * helper builds a new object, so every result starts at the beginning of the keystream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "crypto/password_cipher.h"
#include "support/test_files.h"

namespace {

// Works on a copy with salt 0 by default, so the caller's bytes stay as they are.
Bytes enciphered(const Bytes& plain, const std::string& password, uint64_t salt = 0)
{
    Bytes data = plain;
    PasswordCipher cipher;
    cipher.setPassword(salt, password);
    cipher.encrypt(data.data(), int(data.size()));
    return data;
}

Bytes deciphered(const Bytes& data, const std::string& password, uint64_t salt = 0)
{
    Bytes out = data;
    PasswordCipher cipher;
    cipher.setPassword(salt, password);
    cipher.decrypt(out.data(), int(out.size()));
    return out;
}

// Processes a buffer in pieces of the given sizes, cycling through them.
Bytes inPieces(const Bytes& input, std::initializer_list<int> sizes, bool decipher)
{
    // Pieces are cycled until the buffer ends. With {1, 31, 100} over 1000 bytes, the last round
    // runs 1, then 9 (clamped), then 0, so zero-length calls must be harmless.
    Bytes data = input;
    PasswordCipher cipher;
    cipher.setPassword(0, "pieces");
    size_t at = 0;
    while (at < data.size()) {
        for (int size : sizes) {
            int piece = int(std::min(size_t(size), data.size() - at));
            if (decipher) {
                cipher.decrypt(data.data() + at, piece);
            } else {
                cipher.encrypt(data.data() + at, piece);
            }
            at += size_t(piece);
        }
    }
    return data;
}

// Counts equal positions in the half-open range [from, to).
size_t countEqual(const Bytes& a, const Bytes& b, size_t from, size_t to)
{
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        n += a[i] == b[i];
    return n;
}

}  // namespace

TEST(PasswordCipher, RoundTripRestoresThePlaintext)
{
    const Bytes plain = pseudoRandomBytes(5000, 1);
    struct Key {
        const char* password;
        uint64_t salt;
    };
    // Covers an empty password, a multibyte UTF-8 password and a nonzero salt.
    const Key keys[] = {{"secret", 0}, {"", 0}, {"\xE3\x83\x91\xE3\x82\xB9", 0}, {"secret", 0x0123456789ABCDEFull}};
    for (const Key& key : keys) {
        SCOPED_TRACE(key.password);
        Bytes data = enciphered(plain, key.password, key.salt);
        // More than nine tenths of 5000 bytes, at least 4501, must change.
        EXPECT_GT(plain.size() - countEqual(data, plain, 0, plain.size()), plain.size() * 9 / 10);
        EXPECT_EQ(deciphered(data, key.password, key.salt), plain);
    }
}

TEST(PasswordCipher, KeyAndSaltEachChangeTheStream)
{
    const Bytes zeros(256, 0);
    const Bytes reference = enciphered(zeros, "secret");
    EXPECT_NE(enciphered(zeros, "secreT"), reference);
    EXPECT_NE(enciphered(zeros, "secret", 1), reference);
    EXPECT_NE(enciphered(zeros, ""), reference);
    // The salt changes the stream even when the password is empty.
    EXPECT_NE(enciphered(zeros, "", 1), enciphered(zeros, ""));
    // The same key gives the same stream every time.
    EXPECT_EQ(enciphered(zeros, "secret"), reference);
}

TEST(PasswordCipher, WrongPasswordDoesNotRestore)
{
    const Bytes header(48, 0);
    Bytes stored = enciphered(header, "right");
    Bytes attempt = deciphered(stored, "wrong");
    // The first 8 bytes match the archive password check, which a wrong password must not turn
    // back into zeros.
    EXPECT_NE(Bytes(attempt.begin(), attempt.begin() + 8), Bytes(8, 0));
}

TEST(PasswordCipher, PiecesEqualOneCall)
{
    const Bytes input = pseudoRandomBytes(1000, 2);
    for (bool decipher : {false, true}) {
        SCOPED_TRACE(decipher ? "decrypt" : "encrypt");
        // One piece covering the whole buffer is the reference the other splittings must match.
        const Bytes whole = inPieces(input, {int(input.size())}, decipher);
        EXPECT_EQ(inPieces(input, {1}, decipher), whole);
        EXPECT_EQ(inPieces(input, {31}, decipher), whole);
        EXPECT_EQ(inPieces(input, {100}, decipher), whole);
        EXPECT_EQ(inPieces(input, {1, 31, 100}, decipher), whole);
    }
}

TEST(PasswordCipher, EmptyAndNegativeLengthsTouchNothing)
{
    Bytes data = pseudoRandomBytes(100, 3);
    const Bytes original = data;
    PasswordCipher probed;
    probed.setPassword(0, "secret");
    // Zero or negative lengths and a null pointer must return without touching data or state.
    probed.encrypt(data.data(), 0);
    probed.decrypt(data.data(), 0);
    probed.encrypt(data.data(), -1);
    probed.decrypt(data.data(), -100);
    probed.encrypt(nullptr, 10);
    EXPECT_EQ(data, original);

    // The keystream did not move either.
    probed.encrypt(data.data(), int(data.size()));
    // A later full pass must match a new cipher's output, showing the probes did not advance the
    // keystream.
    EXPECT_EQ(data, enciphered(original, "secret"));
}

TEST(PasswordCipher, ChangedByteReachesTheNextByteAndLaterRefills)
{
    // Byte 100 sits in the steady state (one refill per 32 data bytes). Its
    // feedback enters the next byte's keystream, whose feedback enters the
    // one after, so up to the next refill every byte differs by the same
    // amount; from that refill (data byte 128) on the history makes the
    // keystream itself different.
    const size_t changed = 100;
    const size_t nextRefill = 128;
    const uint8_t delta = 0x5A;
    Bytes plain = pseudoRandomBytes(300, 4);
    Bytes altered = plain;
    altered[changed] ^= delta;

    const Bytes a = enciphered(plain, "secret");
    const Bytes b = enciphered(altered, "secret");
    // Bytes before the change are enciphered identically.
    EXPECT_EQ(countEqual(a, b, 0, changed), changed);
    for (size_t i = changed; i < nextRefill; ++i)
        EXPECT_EQ(a[i] ^ b[i], delta) << "byte " << i;
    size_t sameDifference = 0;
    for (size_t i = nextRefill; i < a.size(); ++i)
        sameDifference += (a[i] ^ b[i]) == delta;
    // Of the 172 bytes from the refill on, fewer than 8 may differ by delta, and fewer than 8 may
    // be equal.
    EXPECT_LT(sameDifference, size_t(8));
    EXPECT_LT(countEqual(a, b, nextRefill, a.size()), size_t(8));
}

TEST(PasswordCipher, ChangedByteInTheFirstBlockChangesAllThatFollows)
{
    // While the first 64 keystream bytes each refill, history changes show
    // up at once.
    Bytes plain(100, 0);
    Bytes altered = plain;
    altered[5] = 1;
    const Bytes a = enciphered(plain, "secret");
    const Bytes b = enciphered(altered, "secret");
    // Bytes 0 to 4 match, and fewer than 4 of the following 95 may be equal.
    EXPECT_EQ(countEqual(a, b, 0, 5), 5u);
    EXPECT_LT(countEqual(a, b, 5, a.size()), size_t(4));
}

TEST(PasswordCipher, SaltBytesComeBeforeThePassword)
{
    // The key digest covers salt then password, nothing else: the split
    // point does not matter, and an empty salt hashes the password alone.
    const uint8_t ab[] = {'a', 'b'};
    const Bytes zeros(64, 0);
    // Keys with setKey and enciphers 64 zero bytes, so streams can be compared directly.
    auto stream = [&](const std::string& password, const uint8_t* salt, uint32_t length) {
        Bytes data = zeros;
        PasswordCipher cipher;
        cipher.setKey(password, salt, length);
        cipher.encrypt(data.data(), int(data.size()));
        return data;
    };
    const Bytes passwordOnly = stream("ab", nullptr, 0);
    // A salt pointer with length 0 counts as no salt.
    EXPECT_EQ(stream("ab", ab, 0), passwordOnly);
    // Salt "a" with password "b" hashes the same bytes as "ab" alone.
    EXPECT_EQ(stream("b", ab, 1), passwordOnly);
    EXPECT_EQ(stream("", ab, 2), passwordOnly);
    // Order matters: "ba" gives a different stream.
    EXPECT_NE(stream("ba", nullptr, 0), passwordOnly);
}

TEST(PasswordCipher, SetPasswordUsesTheSaltLittleEndian)
{
    const uint64_t salt = 0x0123456789ABCDEFull;
    // The salt number written lowest byte first, as setPassword must feed it to the key.
    const uint8_t saltBytes[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    Bytes data(64, 0);
    PasswordCipher cipher;
    cipher.setKey("secret", saltBytes, 8);
    cipher.encrypt(data.data(), int(data.size()));
    EXPECT_EQ(data, enciphered(Bytes(64, 0), "secret", salt));
}

TEST(PasswordCipher, NewObjectUsesTheBuiltInKey)
{
    const Bytes plain = pseudoRandomBytes(200, 5);
    Bytes data = plain;
    PasswordCipher fresh;
    fresh.encrypt(data.data(), int(data.size()));
    // A new object enciphers as if keyed with salt 0 and the password shown here.
    EXPECT_EQ(data, enciphered(plain, "QuietLanternField", 0));
}

TEST(PasswordCipher, RekeyingRestartsTheStream)
{
    const Bytes plain = pseudoRandomBytes(200, 6);
    Bytes scratch = pseudoRandomBytes(77, 7);
    PasswordCipher cipher;
    cipher.setPassword(0, "secret");
    // 77 bytes advance the stream; keying again must start over from the beginning.
    cipher.encrypt(scratch.data(), int(scratch.size()));
    cipher.setPassword(0, "secret");
    Bytes data = plain;
    cipher.encrypt(data.data(), int(data.size()));
    EXPECT_EQ(data, enciphered(plain, "secret"));
}

TEST(PasswordCipher, LivesInlineWithoutHeapState)
{
    // Made on the stack for every block: all state is inside the object.
    EXPECT_GT(sizeof(PasswordCipher), 5000u);
    // Together with the lower bound, this keeps sizeof between 5001 and 5599 bytes, so the whole
    // state sits inside the object.
    EXPECT_LT(sizeof(PasswordCipher), 5600u);
}
