/*
 * Tests the SHA-512 hasher against standard digests, the byte layout of copyState, input split
 * into pieces, and how finish, reset and zero-length updates behave. Most tests compare against
 * digestInPieces, which drives update in chunks, then finish and hexDigest. Several tests show
 * that finish acts as an update of the padding. Further updates or a second finish therefore
 * continue from the padded state instead of starting over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crypto/cpu_features.h"
#include "crypto/sha512.h"
#include "support/json.h"
#include "support/test_files.h"

namespace {

// Feeds a fresh hasher in chunks of pieceSize bytes, with a shorter last chunk when the size is
// not a multiple. For example, 300 bytes in 128-byte pieces go in as 128, 128 and 44. Empty data
// makes no update call and only finishes. pieceSize must be nonzero, or the loop never advances.
std::string digestInPieces(const Bytes& data, size_t pieceSize)
{
    Sha512 hasher;
    for (size_t at = 0; at < data.size(); at += pieceSize) {
        size_t piece = std::min(pieceSize, data.size() - at);
        hasher.update(data.data() + at, uint32_t(piece));
    }
    hasher.finish();
    return hasher.hexDigest();
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Byte i holds i truncated to 8 bits, so the pattern restarts at 0 after 255.
Bytes countingBytes(size_t count)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i);
    return out;
}

// The 128-byte block that finish() appends to "abc": the message, 0x80,
// zeros, and the 128-bit big-endian bit count 24.
Bytes paddedAbcBlock()
{
    Bytes block(128, 0);
    block[0] = 'a';
    block[1] = 'b';
    block[2] = 'c';
    block[3] = 0x80;
    // The count is 3 bytes times 8 bits. Since 24 fits in one byte, only the lowest byte of the
    // big-endian length field is set.
    block[127] = 24;
    return block;
}

// One named case: the message, the chunk size handed to digestInPieces, and the expected hex
// digest.
struct StandardCase {
    const char* name;
    Bytes message;
    size_t pieceSize;
    const char* digest;
};

}  // namespace

TEST(Sha512, StandardDigests)
{
    // The million-byte case uses 65536-byte pieces, which gives 15 full pieces and a last one of
    // 16960 bytes. The empty case never calls update.
    const StandardCase cases[] = {
        {"empty",
         {},
         1,
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abc", textBytes("abc"), 3,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"896-bit two-block message",
         textBytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmn"
                   "hijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
         112,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
         "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        // 112 bytes leave no room for the length field: finish pads into a
        // second block.
        {"112 counting bytes", countingBytes(112), 112,
         "c5fbd731d19d2ae1180f001be72c2c1aaba1d7b094b3748880e24593b8e117a7"
         "50e11c1bd867cc2f96dace8c8b74abd2d5c4f236be444e77d30d1916174070b9"},
        {"one million 'a' in 65536-byte pieces", Bytes(1000000, 'a'), 65536,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
         "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    for (const StandardCase& c : cases) {
        // All cases share one EXPECT_EQ, so the trace names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digestInPieces(c.message, c.pieceSize), c.digest);
    }
}

TEST(Sha512, CopyStateIsDigestWithEachWordLeastSignificantByteFirst)
{
    Sha512 hasher;
    hasher.update("abc", 3);
    hasher.finish();
    // The 128 hex characters become the 64 digest bytes, which make up eight 64-bit words.
    Bytes digest = hexToBytes(hasher.hexDigest());
    Bytes expected = digest;
    // Reverses each 8-byte group, so digest bytes 0..7 appear as 7..0, and the same for every
    // later word.
    for (size_t w = 0; w < 64; w += 8)
        std::reverse(expected.begin() + long(w), expected.begin() + long(w) + 8);

    uint8_t state[64];
    hasher.copyState(state);
    EXPECT_EQ(Bytes(state, state + 64), expected);
}

TEST(Sha512, PiecesGiveTheSameDigestAsOneUpdate)
{
    // 200001 is not a multiple of any piece size below except 1. Every other size therefore ends
    // with a short final piece, for example 128 leaves 65.
    const Bytes data = pseudoRandomBytes(200001, 7);
    const std::string whole = digestInPieces(data, data.size());
    // 127, 128 and 129 fall just below, on and just above the 128-byte block size. 1 forces
    // byte-by-byte buffering.
    for (size_t piece : {size_t(1), size_t(63), size_t(127), size_t(128), size_t(129), size_t(1000), size_t(65536)}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(digestInPieces(data, piece), whole);
    }
}

TEST(Sha512, FullBlockIsCompressedWithoutPadding)
{
    // 128 bytes right after reset: exactly one compression, nothing added
    // until finish, so finishing then gives the standard digest.
    const Bytes block = countingBytes(128);
    Sha512 hasher;
    hasher.update(block.data(), 128);
    std::string afterBlock = hasher.hexDigest();
    // hexDigest can be read before finish. A result that differs from a fresh hasher's shows the
    // block was compressed during update itself.
    EXPECT_NE(afterBlock, Sha512().hexDigest());

    // Fed one byte at a time, the 128th byte must trigger the same single compression.
    Sha512 byteWise;
    for (uint8_t b : block)
        byteWise.update(&b, 1);
    EXPECT_EQ(byteWise.hexDigest(), afterBlock);

    hasher.finish();
    EXPECT_EQ(hasher.hexDigest(),
              "1dffd5e3adb71d45d2245939665521ae001a317a03720a45732ba1900ca3b835"
              "1fc5c9b4ca513eba6f80bc7b1d1fdad4abd13491cb824d61b08d8c0e1561b3f7");
}

TEST(Sha512, FinishActsAsAnUpdateWithThePadding)
{
    // After finish the state and count are those of a message that includes
    // the padding; later updates and a second finish continue from there.
    const Bytes tail = pseudoRandomBytes(300, 3);
    Bytes explicitMessage = paddedAbcBlock();
    explicitMessage.insert(explicitMessage.end(), tail.begin(), tail.end());

    Sha512 chained;
    chained.update("abc", 3);
    chained.finish();
    // The reference only updates with the padded block and never finishes. Matching it shows
    // finish left exactly the state and count of that 128-byte update.
    Sha512 reference;
    Bytes block = paddedAbcBlock();
    reference.update(block.data(), 128);
    EXPECT_EQ(chained.hexDigest(), reference.hexDigest());

    chained.update(tail.data(), uint32_t(tail.size()));
    chained.finish();
    // The count carries on from 128 bytes, so the second finish pads a 428-byte message made of
    // the padded block followed by the tail.
    EXPECT_EQ(chained.hexDigest(), digestInPieces(explicitMessage, explicitMessage.size()));
}

TEST(Sha512, FinishTwiceCountsTheFirstPadding)
{
    Sha512 twice;
    twice.update("abc", 3);
    twice.finish();
    twice.finish();
    // With nothing in between, the second finish pads the 128 bytes of the first padding as a
    // message of their own.
    EXPECT_EQ(twice.hexDigest(), digestInPieces(paddedAbcBlock(), 128));
}

TEST(Sha512, ResetForgetsEverything)
{
    Sha512 hasher;
    // 17 is the length of the text. Both a finished message and a pending one-byte update come
    // before the reset.
    hasher.update("some earlier text", 17);
    hasher.finish();
    hasher.update("x", 1);
    hasher.reset();
    hasher.update("abc", 3);
    hasher.finish();
    EXPECT_EQ(hasher.hexDigest(), digestInPieces(textBytes("abc"), 3));
}

TEST(Sha512, ZeroLengthUpdateChangesNothing)
{
    Sha512 hasher;
    hasher.update("ab", 2);
    // A null pointer with zero length leaves the buffered "ab" as it was.
    hasher.update(nullptr, 0);
    hasher.update("c", 1);
    hasher.finish();
    EXPECT_EQ(hasher.hexDigest(), digestInPieces(textBytes("abc"), 3));
}

TEST(Sha512, VectorFlagComesFromTheProcessor)
{
    EXPECT_EQ(Sha512().vectorFlag(), cpuReportsMmx());
#if defined(__i386__) || defined(__x86_64__)
    // Every processor these builds run on has MMX.
    EXPECT_EQ(cpuReportsMmx(), 1u);
#endif
}
