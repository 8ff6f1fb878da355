// The range encoder against the decoder's RangeDecoder: every kind of
// decision comes back, carries through runs of 0xFF survive, and the decoder
// never reads past the end of the stream it is given.
#include "codec/range_decoder.h"
#include "pack/range_encoder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Op { Bit, Raw, Number };

struct Step {
    Op op;
    uint32_t p0 = 0;     // Bit
    uint32_t value = 0;  // bit, raw bits or number
    uint32_t width = 0;  // Raw: number of bits
};

// Random steps; probabilities include the extremes so that the low end
// piles up 0xFF bytes and carries have to run back through them.
std::vector<Step> randomSteps(size_t count, uint32_t seed)
{
    const Bytes r = pseudoRandomBytes(count * 8, seed);
    std::vector<Step> steps;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* x = &r[i * 8];
        Step s;
        switch (x[0] % 8) {
            case 0:
                s.op = Op::Raw;
                s.width = x[1] % 32;
                s.value = (uint32_t{x[2]} << 24 | uint32_t{x[3]} << 16 | uint32_t{x[4]} << 8 | x[5]) &
                          (s.width == 32 ? ~0u : (1u << s.width) - 1);
                break;
            case 1:
                s.op = Op::Number;
                s.value = (uint32_t{x[2]} << 24 | uint32_t{x[3]} << 16 | uint32_t{x[4]} << 8 | x[5]) >> (x[1] % 32);
                break;
            default: {
                s.op = Op::Bit;
                static const uint32_t extremes[] = {1, 2, 4095, 4094, 2048};
                s.p0 = (x[1] < 96) ? extremes[x[2] % 5] : 1 + ((uint32_t{x[3]} << 8 | x[4]) % 4095);
                // Mostly the likely outcome, as a model would see it.
                const bool likely = x[5] < 230;
                s.value = (s.p0 >= 2048) == likely ? 0 : 1;
                break;
            }
        }
        steps.push_back(s);
    }
    return steps;
}

std::vector<uint8_t> encodeSteps(const std::vector<Step>& steps)
{
    RangeEncoder encoder;
    Probability probs[32];
    for (Probability& p : probs)
        p = 2048;
    for (const Step& s : steps) {
        if (s.op == Op::Bit) encoder.encodeBit(s.p0, s.value);
        if (s.op == Op::Raw) encoder.encodeRawBits(s.value, s.width);
        if (s.op == Op::Number) encoder.encodeNumber(probs, 32, 4, s.value);
    }
    return encoder.finish();
}

// Decodes the steps back and checks each; returns bytes consumed.
void expectDecodes(const std::vector<uint8_t>& stream, const std::vector<Step>& steps)
{
    HvlMemoryStream input;
    input.attachBuffer(stream.data(), static_cast<uint32_t>(stream.size()));
    RangeDecoder decoder;
    decoder.attach(&input);
    decoder.start();
    Probability probs[32];
    for (Probability& p : probs)
        p = 2048;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        uint32_t got = 0;
        if (s.op == Op::Bit) got = decoder.decodeBit(s.p0);
        if (s.op == Op::Raw) got = decoder.decodeRawBits(s.width);
        if (s.op == Op::Number) got = decoder.decodeNumber(probs, 32, 4);
        ASSERT_EQ(got, s.value) << "step " << i;
    }
    // The stream is exactly as long as the decoder reads: nothing past its
    // end is needed, and nothing is left over.
    EXPECT_EQ(decoder.bytesPastEnd(), 0u);
    EXPECT_EQ(decoder.bytesConsumed(), stream.size());
}

TEST(CodecRangeEncoder, EmptyStreamIsTwoZeroBytes)
{
    RangeEncoder encoder;
    EXPECT_EQ(encoder.finish(), (std::vector<uint8_t>{0, 0}));
}

TEST(CodecRangeEncoder, LeadingByteIsZero)
{
    const std::vector<uint8_t> stream = encodeSteps(randomSteps(500, 3));
    ASSERT_GE(stream.size(), 5u);
    EXPECT_EQ(stream[0], 0);
}

TEST(CodecRangeEncoder, RandomStepsRoundTripAndStreamLengthIsExact)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Step> steps = randomSteps(1 + seed * 97, seed);
        expectDecodes(encodeSteps(steps), steps);
    }
}

TEST(CodecRangeEncoder, SingleDecisionAndNoDecisions)
{
    for (uint32_t bit = 0; bit < 2; ++bit) {
        const std::vector<Step> steps = {{Op::Bit, 2048, bit, 0}};
        const std::vector<uint8_t> stream = encodeSteps(steps);
        EXPECT_EQ(stream.size(), 5u);  // three silent renormalisations, then 4 bytes of low
        expectDecodes(stream, steps);
    }
    // Zero raw bits are no decision at all.
    const std::vector<Step> none = {{Op::Raw, 0, 0, 0}};
    EXPECT_EQ(encodeSteps(none).size(), 2u);
}

TEST(CodecRangeEncoder, CertainProbabilitiesCodeTheirOnlyOutcome)
{
    // p0 = 0 leaves only a 1; p0 = 4096 still allows a 1 only when range is
    // not a multiple of 4096, so code its 0.
    std::vector<Step> steps;
    for (int i = 0; i < 200; ++i) {
        steps.push_back({Op::Bit, 0, 1, 0});
        steps.push_back({Op::Bit, 4096, 0, 0});
        steps.push_back({Op::Bit, static_cast<uint32_t>(1 + (i * 37) % 4095), static_cast<uint32_t>(i & 1), 0});
    }
    expectDecodes(encodeSteps(steps), steps);
}

TEST(CodecRangeEncoder, LongRunsOfExtremeDecisionsCarry)
{
    // Always taking the 1 side of p0 = 1 keeps low near the top of the
    // interval: long runs of 0xFF that a later carry has to clear.
    std::vector<Step> steps;
    for (int i = 0; i < 5000; ++i)
        steps.push_back({Op::Bit, (i % 50 == 49) ? 4095u : 1u, 1, 0});
    for (int i = 0; i < 3000; ++i)
        steps.push_back({Op::Bit, 4095, (i % 7 == 0) ? 1u : 0u, 0});
    expectDecodes(encodeSteps(steps), steps);
}

TEST(CodecRangeEncoder, NumbersAtTheirBoundaries)
{
    std::vector<Step> steps;
    for (uint32_t v : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 16u, 31u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u, 5u})
        steps.push_back({Op::Number, 0, v, 0});
    expectDecodes(encodeSteps(steps), steps);
}

TEST(CodecRangeEncoder, NumberPrefixAdaptsLikeTheDecoder)
{
    // Same values many times: the prefix models must stay in step or the
    // raw bits that follow come out shifted.
    std::vector<Step> steps;
    for (int i = 0; i < 2000; ++i)
        steps.push_back({Op::Number, 0, static_cast<uint32_t>((i * 13) % 70), 0});
    expectDecodes(encodeSteps(steps), steps);
}

}  // namespace

namespace {

TEST(CodecRangeEncoderDeathTest, ImpossibleDecisionStopsInsteadOfWritingAWrongStream)
{
    // p0 = 0 gives a 0 no room at all; p0 = 4096 right after start leaves a
    // 1 no room (the first range, 2^31, is a multiple of 4096).
    EXPECT_DEATH(
        {
            RangeEncoder encoder;
            encoder.encodeBit(0, 0);
        },
        "");
    EXPECT_DEATH(
        {
            RangeEncoder encoder;
            encoder.encodeBit(4096, 1);
        },
        "");
}

}  // namespace
