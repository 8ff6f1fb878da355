// The model stage on streams built with the shared model driven as an
// encoder, and the shared model checked against reference streams.
#include "codec/block_decoder.h"
#include "core/memory_stream.h"

#include "test_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ProgressLog {
    std::vector<uint32_t> done;
    std::vector<uint32_t> tags;

    static int record(uint32_t doneLow, uint32_t doneHigh, uint32_t tag, uint32_t reserved, BlockDecoder* decoder)
    {
        auto* log = static_cast<ProgressLog*>(decoder->getCallbackContext());
        EXPECT_EQ(doneHigh, 0u);
        EXPECT_EQ(reserved, 0u);
        log->done.push_back(doneLow);
        log->tags.push_back(tag);
        return 1;  // go on
    }
};

class ModelStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        decoder.setProgressCallback(&ProgressLog::record);
        decoder.setCallbackContext(&log);
    }

    // Runs decodeModel over `stream` into `output`; the stage's verdict.
    bool run(const Bytes& stream, uint32_t length, const ModelParams& model)
    {
        CodedParams settings;
        settings.model = model;
        decoder.setParams(settings);
        HvlMemoryStream input;
        input.attachBuffer(stream.data(), static_cast<uint32_t>(stream.size()));
        output.assign(length, 0);
        const bool ok = decoder.decodeModel(output.data(), input, length);
        consumed = input.position();
        return ok;
    }

    Bytes decodeStream(const Bytes& stream, uint32_t length, const ModelParams& model)
    {
        EXPECT_TRUE(run(stream, length, model));
        return output;
    }

    BlockDecoder decoder;
    ProgressLog log;
    Bytes output;
    uint32_t consumed = 0;
};

ModelParams plainParams()
{
    ModelParams p;
    p.plainMode = true;
    return p;
}

Bytes textBytes(size_t size)
{
    const char* words[] = {"the ", "block ", "decoder ", "mixes ", "order ", "zero ", "and ", "one; "};
    Bytes text;
    for (uint32_t i = 0; text.size() < size; ++i) {
        const char* w = words[(i * 7 + i / 5) % 8];
        while (*w && text.size() < size)
            text.push_back(static_cast<uint8_t>(*w++));
    }
    return text;
}

}  // namespace

TEST_F(ModelStage, PlainModeRoundTrips)
{
    const Bytes text = textBytes(5000);
    const Bytes stream = encodePlainModel(text, plainParams());
    EXPECT_EQ(decodeStream(stream, 5000, plainParams()), text);
    EXPECT_LE(consumed, stream.size());
}

TEST_F(ModelStage, RunModeRoundTripsWithInitialFF)
{
    Bytes data = textBytes(3000);
    data.insert(data.begin(), 40, 0xFF);  // a first run equal to the initial byte
    data.insert(data.begin() + 1000, 700, 'x');
    ModelParams params;
    params.initialByte = 0xFF;
    const Bytes stream = encodeRunModel(runsOf(data), params);
    EXPECT_EQ(decodeStream(stream, static_cast<uint32_t>(data.size()), params), data);
}

TEST_F(ModelStage, ExtremeRatesRoundTrip)
{
    const Bytes data = textBytes(2000);
    // Rate 0 is left out: it drives probabilities to 0 or 4096, where some
    // decisions cannot be coded at all.
    for (uint32_t rate : {1u, 15u}) {
        SCOPED_TRACE(rate);
        ModelParams params;
        params.order0Rate = params.reverseRate = params.order1Rate = params.mixerRate = params.runRate = rate;
        EXPECT_EQ(decodeStream(encodeRunModel(runsOf(data), params), 2000, params), data);
        params.plainMode = true;
        EXPECT_EQ(decodeStream(encodePlainModel(data, params), 2000, params), data);
    }
}

TEST_F(ModelStage, LengthZeroStillReadsTheFirstTwoBytes)
{
    const Bytes stream = {0x00, 0x12, 0x34};
    EXPECT_EQ(decodeStream(stream, 0, ModelParams()), Bytes());
    EXPECT_EQ(consumed, 2u);
    EXPECT_TRUE(log.done.empty());
}

TEST_F(ModelStage, OneSymbolMakesAWholeRun)
{
    const Bytes stream = encodeRunModel({{'a', 9999}}, ModelParams());
    EXPECT_EQ(decodeStream(stream, 10000, ModelParams()), Bytes(10000, 'a'));
}

TEST_F(ModelStage, RunPassingTheLengthFails)
{
    const Bytes stream = encodeRunModel({{'a', 5}, {'b', 10}}, ModelParams());
    EXPECT_TRUE(run(stream, 17, ModelParams()));   // fits exactly: 6 + 11
    EXPECT_FALSE(run(stream, 16, ModelParams()));  // one byte too many
}

TEST_F(ModelStage, HugeRepeatCountFails)
{
    const Bytes stream = encodeRunModel({{'a', 0xFFFFFFFFu}}, ModelParams());
    EXPECT_FALSE(run(stream, 100, ModelParams()));
}

TEST_F(ModelStage, ProgressOncePerMarkInPlainMode)
{
    const Bytes data = pseudoRandomBytes(140000, 9);
    decodeStream(encodePlainModel(data, plainParams()), 140000, plainParams());
    EXPECT_EQ(log.done, (std::vector<uint32_t>{65536, 131072}));
}

TEST_F(ModelStage, RunAcrossSeveralMarksReportsOnce)
{
    // 200000 bytes from one symbol: one report; the next symbol has passed
    // the raised mark (131072) and reports again.
    const Bytes stream = encodeRunModel({{'a', 199999}, {'b', 0}, {'c', 0}}, ModelParams());
    decodeStream(stream, 200002, ModelParams());
    EXPECT_EQ(log.done, (std::vector<uint32_t>{200000, 200001, 200002}));
}

// The shared model driven as an encoder reproduces the reference encoder's
// model streams byte for byte.
TEST(SharedModel, EncoderSideMatchesReferenceStreams)
{
    for (const char* name : {"model-plain-text", "model-run-text", "model-run-ff", "rates-b", "model-run-runs"}) {
        SCOPED_TRACE(name);
        const Bytes body = readFileBytes(vectorPath(std::string("blocks/") + name + ".body"));
        const Bytes data = readFileBytes(vectorPath(std::string("blocks/") + name + ".out"));
        const CodedHeader header = readCodedHeader(body.data());
        const ModelParams params = unpackParams(header.params).model;
        const Bytes stream = params.plainMode ? encodePlainModel(data, params) : encodeRunModel(runsOf(data), params);
        const Bytes reference(body.begin() + kCodedHeaderSize, body.begin() + kCodedHeaderSize + header.stream1Length);
        EXPECT_EQ(stream, reference);
    }
}

// The one-step adaptation gives the shift rule's result for every state a
// probability can reach and every rate a params field can hold.
TEST(SharedModel, AdaptationFollowsTheShiftRuleEverywhere)
{
    for (uint32_t rate = 0; rate < 16; ++rate) {
        for (uint32_t p = 0; p <= kProbabilityOne; ++p) {
            ASSERT_EQ(adaptedProbability(p, 0, rate), p + ((kProbabilityOne - p) >> rate)) << p << " rate " << rate;
            ASSERT_EQ(adaptedProbability(p, 1, rate), p - (p >> rate)) << p << " rate " << rate;
        }
    }
}
