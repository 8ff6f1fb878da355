// Whole bodies through BlockDecoder: every body type and option the encoder
// can write must decode to its input.
#include "codec/block_decoder.h"
#include "codec_test_inputs.h"
#include "pack/body_writer.h"
#include "pack/channel_splitter.h"
#include "pack/coded_body_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Decodes a body with a fresh BlockDecoder and trims the buffer to what was produced, so a short
// result fails the comparison just as a flagged one does.
Bytes decodeBody(const ByteVector& body, size_t expectedSize)
{
    BlockDecoder decoder;
    Bytes out(expectedSize + 16);  // room to notice an overlong result
    const uint32_t produced = decoder.decode(out.data(), static_cast<uint32_t>(out.size()), body.data(),
                                             static_cast<uint32_t>(body.size()), 0);
    EXPECT_FALSE(decoder.lastBodyMalformed());
    out.resize(produced);
    return out;
}

// Pairs a recipe with the name that SCOPED_TRACE reports when a round trip fails.
struct Recipe {
    std::string name;
    CodingRecipe recipe;
};

// Builds a recipe from the stage switches, the model mode and initial byte, the match exponent and
// the LZP rate; the model's rates keep whatever CodingRecipe holds by default.
CodingRecipe makeRecipe(bool bwt, bool lzp, bool plain, uint8_t initial = 0, uint32_t exponent = 6,
                        uint32_t lzpRate = 4)
{
    CodingRecipe r;
    r.bwt = bwt;
    r.lzp = lzp;
    r.params.model.plainMode = plain;
    r.params.model.initialByte = initial;
    r.params.matchExponent = exponent;
    r.params.lzpRate = lzpRate;
    return r;
}

// Takes the recipe by value and returns it with all five model rates replaced.
CodingRecipe withRates(CodingRecipe r, uint32_t o0, uint32_t rev, uint32_t o1, uint32_t mix, uint32_t run)
{
    r.params.model.order0Rate = o0;
    r.params.model.reverseRate = rev;
    r.params.model.order1Rate = o1;
    r.params.model.mixerRate = mix;
    r.params.model.runRate = run;
    return r;
}

// The set covers all four combinations of BWT and LZP, both model modes, initial bytes 0 and 0xFF,
// several match exponents and LZP rates, and three explicit sets of model rates.
std::vector<Recipe> recipes()
{
    return {
        {"model_run", makeRecipe(false, false, false)},
        {"model_plain", makeRecipe(false, false, true)},
        {"model_run_ff", makeRecipe(false, false, false, 0xFF)},
        {"model_plain_ff", makeRecipe(false, false, true, 0xFF)},
        {"bwt_run", makeRecipe(true, false, false)},
        {"bwt_plain", makeRecipe(true, false, true)},
        {"lzp_run_exp2", makeRecipe(false, true, false, 0, 2)},
        {"lzp_plain_exp4_rate2", makeRecipe(false, true, true, 0, 4, 2)},
        {"lzp_bwt_run", makeRecipe(true, true, false, 0, 3)},
        {"lzp_bwt_plain_ff", makeRecipe(true, true, true, 0xFF, 5, 7)},
        {"rates_slow", withRates(makeRecipe(true, false, false), 5, 1, 6, 2, 7)},
        {"rates_fast", withRates(makeRecipe(false, false, true), 1, 15, 1, 15, 1)},
        {"rates_mixed_lzp", withRates(makeRecipe(true, true, false, 0xFF, 2, 15), 3, 3, 2, 9, 2)},
    };
}

TEST(CodecRoundTrip, StoredBodies)
{
    for (const NamedInput& input : smallInputs()) {
        SCOPED_TRACE(input.name);
        // A stored body adds an 8-byte header in front of the input and nothing else.
        const ByteVector body = writeStoredBody(input.data.data(), input.data.size());
        EXPECT_EQ(body.size(), 8 + input.data.size());
        EXPECT_EQ(decodeBody(body, input.data.size()), input.data);
    }
}

TEST(CodecRoundTrip, CodedBodiesEveryRecipeEveryInput)
{
    for (const Recipe& recipe : recipes()) {
        for (const NamedInput& input : smallInputs()) {
            SCOPED_TRACE(recipe.name + " / " + input.name);
            // The recipe's initial byte is used even where it equals the first
            // byte (run mode then codes a symbol excluded from order 0).
            const ByteVector body = encodeCodedBody(input.data.data(), input.data.size(), recipe.recipe);
            EXPECT_EQ(decodeBody(body, input.data.size()), input.data);
        }
    }
}

TEST(CodecRoundTrip, CodedHeaderCarriesTheRecipe)
{
    const Bytes text = englishLikeText(5000, 1);
    // Exponent 3 and LZP rate 5 differ from makeRecipe's defaults of 6 and 4, so a header that
    // lost them would fail the checks below.
    const CodingRecipe recipe = withRates(makeRecipe(true, true, false, 0xFF, 3, 5), 5, 1, 6, 2, 7);
    const ByteVector body = encodeCodedBody(text.data(), text.size(), recipe);
    const CodedHeader header = readCodedHeader(body.data());
    EXPECT_EQ(loadU32(body.data()), kBodyCoded);
    EXPECT_EQ(header.outputSize, text.size());
    // Both stage flags are set because the recipe asks for BWT and LZP; kFlagKept appears
    // alongside them.
    EXPECT_EQ(header.flags, kFlagKept | kFlagBwt | kFlagLzp);
    const CodedParams params = unpackParams(header.params);
    EXPECT_EQ(params.model.initialByte, 0xFF);
    EXPECT_FALSE(params.model.plainMode);
    EXPECT_EQ(params.model.order0Rate, 5u);
    EXPECT_EQ(params.model.reverseRate, 1u);
    EXPECT_EQ(params.model.order1Rate, 6u);
    EXPECT_EQ(params.model.mixerRate, 2u);
    EXPECT_EQ(params.model.runRate, 7u);
    EXPECT_EQ(params.matchExponent, 3u);
    EXPECT_EQ(params.lzpRate, 5u);
    EXPECT_LT(header.modelLength, text.size());  // LZP took some of it
    // The body is exactly the fixed header and the two streams, with nothing in between or after.
    EXPECT_EQ(body.size(), kCodedHeaderSize + header.stream1Length + header.stream2Length);
}

// Channels: split, delta, one sub-body each (stored or coded), back together.
ByteVector channelsBody(const Bytes& data, uint32_t count, uint32_t delta, bool storeOddChannels,
                        const CodingRecipe& recipe)
{
    // Byte i goes to channel i % count, as SplitChannelsInterleaveOrder shows.
    std::vector<std::vector<uint8_t>> channels = splitChannels(data.data(), data.size(), count);
    std::vector<ByteVector> bodies;
    for (uint32_t i = 0; i < count; ++i) {
        // A stored sub-body carries no delta order, so it stays undelta'd.
        if (storeOddChannels && i % 2 == 1) {
            bodies.push_back(writeStoredBody(channels[i].data(), channels[i].size()));
            continue;
        }
        // Delta is applied in place before coding and its order is passed to the coded body, so
        // the decoder can undo it with prefix sums.
        applyDelta(channels[i], delta);
        bodies.push_back(encodeCodedBody(channels[i].data(), channels[i].size(), recipe, delta));
    }
    // The sub-bodies are joined in channel order into one channels body.
    return writeChannelsBody(bodies);
}

TEST(CodecRoundTrip, ChannelBodiesEveryCountAndDelta)
{
    // With count up to 4, the three-byte and empty inputs leave some channels empty.
    const std::vector<NamedInput> inputs = {
        {"records", fixedWidthRecords(500)}, {"text", englishLikeText(3001, 5)}, {"tiny", {1, 2, 3}}, {"empty", {}},
        {"runs", repeatedBytes(999, 7)},
    };
    const CodingRecipe recipes[] = {makeRecipe(false, false, false), makeRecipe(true, false, true),
                                    makeRecipe(true, true, false, 0, 2)};
    // Five inputs, four counts, three delta orders, three recipes and two storage patterns: 360
    // bodies in all.
    for (const NamedInput& input : inputs) {
        for (uint32_t count = 1; count <= 4; ++count) {
            for (uint32_t delta = 0; delta <= 2; ++delta) {
                for (size_t r = 0; r < std::size(recipes); ++r) {
                    for (bool mixed : {false, true}) {
                        SCOPED_TRACE(input.name + " channels " + std::to_string(count) + " delta " +
                                     std::to_string(delta) + " recipe " + std::to_string(r) + (mixed ? " mixed" : ""));
                        const ByteVector body = channelsBody(input.data, count, delta, mixed, recipes[r]);
                        EXPECT_EQ(decodeBody(body, input.data.size()), input.data);
                    }
                }
            }
        }
    }
}

TEST(CodecRoundTrip, DeltaMatchesTheDecodersPrefixSums)
{
    std::vector<uint8_t> once = {0x05, 0x06, 0x07};
    // Order 1 replaces each byte but the first with its difference from the one before: 6 - 5 = 1
    // and 7 - 6 = 1.
    applyDelta(once, 1);
    EXPECT_EQ(once, (std::vector<uint8_t>{0x05, 0x01, 0x01}));
    std::vector<uint8_t> twice = {0x05, 0x0B, 0x12};
    // Order 2 applies that twice: {5, 11, 18} becomes {5, 6, 7} and then {5, 1, 1}.
    applyDelta(twice, 2);
    EXPECT_EQ(twice, (std::vector<uint8_t>{0x05, 0x01, 0x01}));
}

TEST(CodecRoundTrip, SplitChannelsInterleaveOrder)
{
    const Bytes data = {0, 1, 2, 3, 4, 5, 6};
    // Seven bytes over three channels: channel 0 gets the extra byte, since 7 = 2 * 3 + 1.
    const auto channels = splitChannels(data.data(), data.size(), 3);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0], (std::vector<uint8_t>{0, 3, 6}));
    EXPECT_EQ(channels[1], (std::vector<uint8_t>{1, 4}));
    EXPECT_EQ(channels[2], (std::vector<uint8_t>{2, 5}));
}

TEST(CodecRoundTrip, MixedMegabyteThroughEveryStageChain)
{
    const Bytes data = mixedMegabyte();
    // Three stage chains: the model alone, BWT before the model, and LZP with BWT in plain mode at
    // exponent 5.
    for (const CodingRecipe& recipe :
         {makeRecipe(false, false, false), makeRecipe(true, false, false), makeRecipe(true, true, true, 0, 5)}) {
        const ByteVector body = encodeCodedBody(data.data(), data.size(), recipe);
        // A mixed megabyte must shrink under each chain as well as decode back.
        EXPECT_LT(body.size(), data.size());
        EXPECT_EQ(decodeBody(body, data.size()), data);
    }
}

}  // namespace
