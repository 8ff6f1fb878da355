/*
 * Checks the range decoder against hand-traced start and renormalisation states, and against
 * streams written by TestRangeEncoder. Each case builds a StartedDecoder, which owns its bytes,
 * attaches a memory stream to them and starts the decoder. It then inspects codeValue, rangeValue
 * and the byte counters after decodeBit, decodeRawBits or decodeNumber. The round-trip cases rely
 * on the decoder mirroring the encoder call for call, with the same probabilities and adaptation
 * shifts. The short-stream case compares a truncated input with its zero-padded copy.
 */
#include "codec/range_decoder.h"

#include "test_encoder.h"

#include <gtest/gtest.h>

namespace {

// A decoder started on its own copy of the given bytes.
struct StartedDecoder {
    // Members are destroyed in reverse order, so the owned bytes outlive the stream and decoder
    // that point into them.
    explicit StartedDecoder(Bytes data) : bytes(std::move(data))
    {
        // The stream borrows the vector's storage, which is never resized after this point.
        stream.attachBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        decoder.attach(&stream);
        // After start, the tests expect two bytes consumed and a range of 0x80.
        decoder.start();
    }

    Bytes bytes;
    HvlMemoryStream stream;
    RangeDecoder decoder;
};

}  // namespace

TEST(RangeDecoder, ZeroStartReadsThreeMoreBytesBeforeTheFirstDecision)
{
    StartedDecoder d(Bytes(16, 0x00));
    EXPECT_EQ(d.decoder.codeValue(), 0u);
    EXPECT_EQ(d.decoder.rangeValue(), 0x80u);
    EXPECT_EQ(d.decoder.bytesConsumed(), 2u);

    // decodeBit normalises first: 0x80 shifts left by 8 three times, since 0x800000 still counts
    // as too small, reaching 0x80000000 and reading three bytes. With 2048 as half the scale, the
    // bound is half of that, and a 0 decision keeps it as the range.
    EXPECT_EQ(d.decoder.decodeBit(2048), 0u);  // code 0 is below any nonzero bound
    EXPECT_EQ(d.decoder.bytesConsumed(), 5u);
    EXPECT_EQ(d.decoder.rangeValue(), 0x40000000u);
}

TEST(RangeDecoder, StartKeepsTheLowBitOfTheSecondByteBack)
{
    // The first two bytes feed the start, so only the top seven bits of 0xFF show in the code.
    StartedDecoder d({0x00, 0xFF, 0x00, 0x00, 0x00});
    EXPECT_EQ(d.decoder.codeValue(), 0x7Fu);
    // Three shifts move 0x7F up to bits 24 to 30 and the held-back 1 to bit 23.
    d.decoder.normalize();
    // 0xFF's low bit enters as bit 7 of the next byte position.
    EXPECT_EQ(d.decoder.codeValue(), 0x7F800000u);
}

TEST(RangeDecoder, RangeOfExactly0x800000IsRenormalised)
{
    StartedDecoder d(Bytes(16, 0x00));
    // p0 = 16 on range 2^31 and a 0 decision leaves range = 2^19 * 16.
    ASSERT_EQ(d.decoder.decodeBit(16), 0u);
    // The renormalise loop runs while the range is at most 0x800000, so this exact value must
    // still trigger a shift.
    ASSERT_EQ(d.decoder.rangeValue(), 0x800000u);
    ASSERT_EQ(d.decoder.bytesConsumed(), 5u);
    // This decision needs exactly one shift, and so one more byte, 5 to 6.
    d.decoder.decodeBit(2048);
    EXPECT_EQ(d.decoder.bytesConsumed(), 6u);
}

TEST(RangeDecoder, ProbabilityZeroAlwaysDecodesOne)
{
    // A p0 of 0 makes the bound 0, and no code lies below it, so the bytes don't matter.
    StartedDecoder d(pseudoRandomBytes(64, 7));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(d.decoder.decodeBit(0), 1u);
}

TEST(RangeDecoder, RawBitsOfZeroLengthReadNothing)
{
    StartedDecoder d(pseudoRandomBytes(16, 3));
    const uint32_t code = d.decoder.codeValue();
    // A zero-length read does not normalise, so range, code and bytes consumed all keep their
    // post-start values.
    EXPECT_EQ(d.decoder.decodeRawBits(0), 0u);
    EXPECT_EQ(d.decoder.bytesConsumed(), 2u);
    EXPECT_EQ(d.decoder.codeValue(), code);
    EXPECT_EQ(d.decoder.rangeValue(), 0x80u);
}

TEST(RangeDecoder, AllZeroPrefixGivesTwoToThe31PlusRawBits)
{
    StartedDecoder d(Bytes(64, 0x00));
    Probability probs[32];
    for (Probability& p : probs)
        p = 2048;
    // The value has bit length 32, so all 32 prefix positions are 0 with no terminating 1, and 31
    // raw bits are added to 2^31.
    EXPECT_EQ(d.decoder.decodeNumber(probs, 32, 4), 0x80000000u);  // raw bits of a zero code are 0
    for (Probability p : probs)
        EXPECT_EQ(p, 2048u + (2048u >> 4));  // every prefix position saw a 0
}

TEST(RangeDecoder, NumberWithNonPositiveCountIsZero)
{
    StartedDecoder d(Bytes(8, 0x00));
    Probability probs[1] = {2048};
    // Non-positive counts return 0 before any decision, so no byte is read.
    EXPECT_EQ(d.decoder.decodeNumber(probs, 0, 4), 0u);
    EXPECT_EQ(d.decoder.decodeNumber(probs, -3, 4), 0u);
    EXPECT_EQ(d.decoder.bytesConsumed(), 2u);
}

// Prefix "1" -> 0 and "01" -> 1 read no raw bits; prefix length k reads
// k - 1 of them. Checked by how far the probabilities moved.
TEST(RangeDecoder, NumberPrefixLengthsAndTheirRawBits)
{
    struct Case {
        uint32_t value;
        uint32_t prefixZeros;
    };
    // prefixZeros is each value's bit length. For example, 12345 lies between 2^13 and 2^14, so it
    // has 14 zeros, then a 1 at position 14, then 13 raw bits. Values of 2^31 and above have no
    // terminating 1.
    const Case cases[] = {
        {0, 0},           {1, 1}, {2, 2}, {3, 2}, {16, 5}, {31, 5}, {12345, 14}, {0x7FFFFFFF, 31}, {0x80000000u, 32},
        {0xFFFFFFFFu, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Probability encodeProbs[32];
        for (Probability& p : encodeProbs)
            p = 2048;
        TestRangeEncoder encoder;
        encoder.encodeNumber(encodeProbs, 32, 5, c.value);
        // Decoding this marker correctly shows the decoder stopped at exactly the right point
        // inside the number.
        encoder.encodeBit(1000, 1);  // a marker after the number
        StartedDecoder d(encoder.finish());

        Probability probs[32];
        for (Probability& p : probs)
            p = 2048;
        EXPECT_EQ(d.decoder.decodeNumber(probs, 32, 5), c.value);
        EXPECT_EQ(d.decoder.decodeBit(1000), 1u);
        for (uint32_t i = 0; i < 32; ++i) {
            // With shift 5, positions before the prefix length saw a 0 (+64), the terminator saw a
            // 1 (-64), and later positions were untouched.
            const uint32_t expected = i < c.prefixZeros    ? 2048 + (2048 >> 5)
                                      : i == c.prefixZeros ? 2048 - (2048 >> 5)
                                                           : 2048;
            EXPECT_EQ(probs[i], expected) << "prefix position " << i;
        }
        // finish's five flushed bytes must cover every byte the decoder reads.
        EXPECT_EQ(d.decoder.bytesPastEnd(), 0u);
    }
}

// Decisions, raw bits and numbers interleaved decode as they were coded,
// and never need bytes past the stream.
TEST(RangeDecoder, MixedSequenceRoundTrips)
{
    const Bytes noise = pseudoRandomBytes(3000, 11);
    Probability encodeProbs[32];
    for (Probability& p : encodeProbs)
        p = 2048;
    TestRangeEncoder encoder;
    for (size_t i = 0; i < noise.size(); i += 3) {
        // Maps a noise byte 0..255 to p0 in 1..4096; for example, 0 gives 1 and 255 gives 4096, so
        // p0 is never 0.
        const uint32_t p0 = 1u + (noise[i] * 4095u) / 255u;
        encoder.encodeBit(p0, noise[i + 1] & 1);
        // The bit count is 0 to 8, and only the low bits of the byte are coded, which is why the
        // check masks them.
        encoder.encodeRawBits(noise[i + 2], noise[i] % 9);
        encoder.encodeNumber(encodeProbs, 32, 3, noise[i + 1] * noise[i + 2]);
    }
    const Bytes coded = encoder.finish();

    StartedDecoder d(coded);
    Probability probs[32];
    for (Probability& p : probs)
        p = 2048;
    for (size_t i = 0; i < noise.size(); i += 3) {
        const uint32_t p0 = 1u + (noise[i] * 4095u) / 255u;
        ASSERT_EQ(d.decoder.decodeBit(p0), noise[i + 1] & 1u) << i;
        // The mask keeps the low (noise[i] % 9) bits. For example, 5 bits of 0xB7 gives 0x17.
        ASSERT_EQ(d.decoder.decodeRawBits(noise[i] % 9), noise[i + 2] & ((1u << (noise[i] % 9)) - 1)) << i;
        // The decoder's probs must adapt exactly as encodeProbs did, so both start at 2048 and use
        // shift 3.
        ASSERT_EQ(d.decoder.decodeNumber(probs, 32, 3), static_cast<uint32_t>(noise[i + 1] * noise[i + 2])) << i;
    }
    EXPECT_LE(d.decoder.bytesConsumed(), coded.size());
    EXPECT_EQ(d.decoder.bytesPastEnd(), 0u);
}

// Missing bytes, whether at the start or later, read as zeros and are
// never fetched from beyond the buffer.
TEST(RangeDecoder, ShortStreamReadsAsZeroPadded)
{
    const Bytes full = pseudoRandomBytes(12, 5);
    // Keeping 0 and 1 byte also covers inputs too short for start itself.
    for (size_t keep : {0, 1, 2, 4, 7}) {
        SCOPED_TRACE(keep);
        Bytes padded(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
        padded.resize(full.size(), 0);
        StartedDecoder shortened(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep)));
        StartedDecoder reference(padded);
        EXPECT_EQ(shortened.decoder.codeValue(), reference.decoder.codeValue());
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(shortened.decoder.decodeBit(1500), reference.decoder.decodeBit(1500)) << i;
        // Only real bytes count as consumed; reads beyond the buffer are tallied in bytesPastEnd
        // instead.
        EXPECT_EQ(shortened.decoder.bytesConsumed(), keep);
        EXPECT_GT(shortened.decoder.bytesPastEnd(), 0u);
        // After syncInput, the stream sits at the kept length, not past it.
        shortened.decoder.syncInput();
        EXPECT_EQ(shortened.stream.position(), keep);
    }
}
