// Whole bodies through BlockDecoder::decode: body types, channels, delta,
// progress, and the malformed-body policy.
#include "codec/block_decoder.h"

#include "test_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Guard bytes after the output capacity; any write past the capacity changes at least one of them.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0x5A;

// Decodes into a buffer of `capacity` bytes followed by guard bytes.
struct Decoded {
    uint32_t produced = 0;
    bool malformed = false;
    bool guardIntact = false;
    Bytes output;  // the first `produced` bytes
};

// Decodes with the decoder it is given, so state left by earlier bodies is part of what a test
// sees.
Decoded decodeBody(BlockDecoder& decoder, const Bytes& body, size_t capacity, uint32_t tag = 0)
{
    // Room for capacity output bytes plus kGuard guard bytes, all preset to the guard value.
    Bytes buffer(capacity + kGuard, kGuardByte);
    // An exact-size copy of the body, so reading past it is reading past a buffer.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[body.size() + 1]);
    std::copy(body.begin(), body.end(), exact.get());
    Decoded d;
    // Only capacity is passed as the output size, so the guard bytes lie beyond what the decoder
    // may write.
    d.produced = decoder.decode(buffer.data(), static_cast<uint32_t>(capacity), exact.get(),
                                static_cast<uint32_t>(body.size()), tag);
    // Whether the body was refused is read from the decoder's flag, since a result of 0 also fits
    // an empty body.
    d.malformed = decoder.lastBodyMalformed();
    d.guardIntact = std::all_of(buffer.end() - kGuard, buffer.end(), [](uint8_t b) { return b == kGuardByte; });
    // Trimmed to produced but never beyond capacity, so a wrong count cannot pull guard bytes into
    // the output.
    d.output.assign(buffer.begin(), buffer.begin() + std::min<size_t>(d.produced, capacity));
    return d;
}

// Uses a fresh decoder for each body.
Decoded decodeBody(const Bytes& body, size_t capacity)
{
    BlockDecoder decoder;
    return decodeBody(decoder, body, capacity);
}

// Coded body in run mode with default rates, optionally a delta channel.
Bytes runCodedBody(const std::vector<RunSymbol>& runs, uint32_t outputSize, uint32_t deltaOrder = 0)
{
    // With no LZP stage the model's output is the whole block, so the model length equals the
    // output size.
    CodedParams params;
    CodedFlags flags;
    flags.deltaOrder = deltaOrder;
    CodedHeader header;
    header.outputSize = header.modelLength = outputSize;
    header.flags = packFlags(flags);
    header.params = packParams(params);
    return codedBody(header, encodeRunModel(runs, params.model));
}

// Coded body with an LZP stage (no BWT): literals through a plain model,
// control values as in encodeLzpControl, minimum match 4.
Bytes lzpCodedBody(const std::string& literals, const std::vector<uint32_t>& control, uint32_t outputSize)
{
    CodedParams params;
    params.model.plainMode = true;
    params.matchExponent = 2;
    CodedFlags flags;
    flags.lzp = true;
    CodedHeader header;
    header.outputSize = outputSize;
    // The model yields only the literals; the rest of outputSize must come from LZP matches.
    header.modelLength = static_cast<uint32_t>(literals.size());
    header.flags = packFlags(flags);
    header.params = packParams(params);
    // The literals and the control values are coded as two separate streams.
    return codedBody(header, encodePlainModel(bytesOf(literals), params.model),
                     encodeLzpControl(control, params.lzpRate));
}

// Overwrites one 32-bit field of a built body, to forge a header value.
void patchU32(Bytes& body, size_t offset, uint32_t value)
{
    storeU32(body.data() + offset, value);
}

struct ProgressLog {
    std::vector<uint32_t> done;
    std::vector<uint32_t> tags;

    // Keeps the low 32 bits of the done count and the tag of each report; answering 1 lets
    // decoding go on.
    static int record(uint32_t doneLow, uint32_t, uint32_t tag, uint32_t, BlockDecoder* decoder)
    {
        auto* log = static_cast<ProgressLog*>(decoder->getCallbackContext());
        log->done.push_back(doneLow);
        log->tags.push_back(tag);
        return 1;
    }
};

}  // namespace

TEST(BlockDecoder, StoredBodies)
{
    // An empty stored body into zero capacity succeeds: it produces 0 bytes and is not flagged
    // malformed.
    const Decoded empty = decodeBody(storedBody({}), 0);
    EXPECT_EQ(empty.produced, 0u);
    EXPECT_FALSE(empty.malformed);

    const Bytes data = pseudoRandomBytes(300, 4);
    const Decoded small = decodeBody(storedBody(data), 300);
    EXPECT_EQ(small.output, data);
    EXPECT_TRUE(small.guardIntact);
}

TEST(BlockDecoder, CodedBodyWithoutStagesIsTheModelOutput)
{
    const Bytes data = bytesOf("model only, flags zero: the model output is the block");
    Bytes body = plainCodedBody(data);
    // Clearing the flags removes every stage, so the model output alone is the block.
    patchU32(body, kCodedFlagsOffset, 0);
    const Decoded d = decodeBody(body, data.size());
    EXPECT_EQ(d.output, data);
}

TEST(BlockDecoder, CodedBodyWithLzpStage)
{
    // Only 6 literals are coded for 16 output bytes, so the 10 bytes beyond them come from matches
    // repeating "ab".
    const Decoded d = decodeBody(lzpCodedBody("ababXY", {4, 2, 0, 0, 2}, 16), 16);
    ASSERT_FALSE(d.malformed);
    EXPECT_EQ(d.output, bytesOf("ababababababab"
                                "XY"));
}

TEST(BlockDecoder, ChannelsInterleaveInChannelOrder)
{
    // Output byte k comes from channel k % 3: A0 B0 C0, then A1 B1 C1.
    const Bytes body = channelsBody({storedBody({0xA0, 0xA1}), storedBody({0xB0, 0xB1}), storedBody({0xC0, 0xC1})});
    const Decoded d = decodeBody(body, 6);
    EXPECT_EQ(d.output, (Bytes{0xA0, 0xB0, 0xC0, 0xA1, 0xB1, 0xC1}));
    EXPECT_TRUE(d.guardIntact);
}

TEST(BlockDecoder, UnevenChannelsTileTheOutput)
{
    // 5 bytes over 2 channels: 3 + 2.
    const Bytes body = channelsBody({storedBody({1, 3, 5}), storedBody({2, 4})});
    // Channel 0 fills positions 0, 2 and 4, and channel 1 fills positions 1 and 3.
    EXPECT_EQ(decodeBody(body, 5).output, (Bytes{1, 2, 3, 4, 5}));
}

TEST(BlockDecoder, ZeroChannelsProduceNothing)
{
    const Decoded d = decodeBody(channelsBody({}), 0);
    EXPECT_EQ(d.produced, 0u);
    EXPECT_FALSE(d.malformed);
}

TEST(BlockDecoder, DeltaOrdersOfAChannel)
{
    struct Case {
        uint32_t order;
        Bytes expected;
    };
    // Order 1 is one running sum: 5, 6, 7. Order 2 sums twice: 5, 6, 7 and then 5, 11, 18, which
    // is 05 0B 12.
    const Case cases[] = {
        {0, {0x05, 0x01, 0x01}},  {1, {0x05, 0x06, 0x07}},
        {2, {0x05, 0x0B, 0x12}},  {3, {0x05, 0x0B, 0x12}},  // above 2 acts as 2
        {15, {0x05, 0x0B, 0x12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Bytes body = channelsBody({plainCodedBody({0x05, 0x01, 0x01}, c.order)});
        EXPECT_EQ(decodeBody(body, 3).output, c.expected);
    }
}

TEST(BlockDecoder, DeltaWrapsModulo256AndIgnoresTopLevel)
{
    const Bytes body = channelsBody({plainCodedBody({0xF0, 0x20, 0xFF}, 1)});
    // Running sum mod 256: F0, then F0+20 = 110, kept as 10, then 10+FF = 10F, kept as 0F.
    EXPECT_EQ(decodeBody(body, 3).output, (Bytes{0xF0, 0x10, 0x0F}));
    // Outside channels the delta order is not applied.
    EXPECT_EQ(decodeBody(plainCodedBody({0x05, 0x01, 0x01}, 1), 3).output, (Bytes{0x05, 0x01, 0x01}));
}

TEST(BlockDecoder, StoredChannelAfterDeltaChannelIsLeftAlone)
{
    const Bytes body = channelsBody({plainCodedBody({1, 1}, 2), storedBody({1, 1})});
    // Under order 2, channel 0 goes from 1, 1 to 1, 2 and then to 1, 3. Channel 1 stays 1, 1, so
    // the interleaved output is 1, 1, 3, 1.
    EXPECT_EQ(decodeBody(body, 4).output, (Bytes{1, 1, 3, 1}));
}

TEST(BlockDecoder, ProgressContinuesAcrossChannelsWithTheTag)
{
    BlockDecoder decoder;
    ProgressLog log;
    decoder.setProgressCallback(&ProgressLog::record);
    decoder.setCallbackContext(&log);
    // One channel of 70000 bytes from two runs; the same body is used for both channels.
    const Bytes channel = runCodedBody({{'a', 39999}, {'b', 29999}}, 70000);
    const Decoded d = decodeBody(decoder, channelsBody({channel, channel}), 140000, 77);
    ASSERT_EQ(d.produced, 140000u);
    // One report after each channel, counting on from the first: 70000 and then 140000, each
    // carrying the tag given to decode.
    EXPECT_EQ(log.done, (std::vector<uint32_t>{70000, 140000}));
    EXPECT_EQ(log.tags, (std::vector<uint32_t>{77, 77}));

    // The next body starts counting from 0 again.
    log.done.clear();
    // Tag 5 this time, and the count starts again from 0 for this body.
    decodeBody(decoder, channel, 70000, 5);
    EXPECT_EQ(log.done, (std::vector<uint32_t>{70000}));
}

// A callback that answers 0 stops the body at once, not at its end: it fails
// like a malformed one, and the next body decodes normally again.
TEST(BlockDecoder, ProgressAnswerZeroStopsTheBody)
{
    struct Answer {
        int value;
        int calls;
    } answer{0, 0};
    BlockDecoder decoder;
    decoder.setProgressCallback([](uint32_t, uint32_t, uint32_t, uint32_t, BlockDecoder* self) {
        Answer* a = static_cast<Answer*>(self->getCallbackContext());
        ++a->calls;
        return a->value;
    });
    decoder.setCallbackContext(&answer);
    // Two runs, each passing a progress mark, in one model stage.
    const Bytes body = runCodedBody({{'a', 99999}, {'b', 99999}}, 200000);
    const Decoded stopped = decodeBody(decoder, body, 200000);
    // Stopping discards the body: nothing counts as produced, and the decoder records kStopped.
    EXPECT_EQ(stopped.produced, 0u);
    EXPECT_EQ(decoder.failure(), DecodeFailure::kStopped);
    // The first answer of 0 ends decoding, so no second report is asked for.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(stopped.guardIntact);

    answer.value = 1;
    // The same decoder, now answering 1, decodes the same body in full.
    const Decoded resumed = decodeBody(decoder, body, 200000);
    EXPECT_EQ(resumed.produced, 200000u);
    EXPECT_FALSE(resumed.malformed);
}

TEST(BlockDecoder, ProgressWithoutCallbackAndContext)
{
    BlockDecoder decoder;
    // With no callback set, progress answers 1, so decoding goes on.
    EXPECT_EQ(decoder.progress(1, 0, 0, 0), 1);
    EXPECT_EQ(decoder.getCallbackContext(), nullptr);
    int marker = 0;
    decoder.setCallbackContext(&marker);
    EXPECT_EQ(decoder.getCallbackContext(), &marker);
}

// A malformed body yields 0 and the flag, touches nothing outside the
// output, and leaves the decoder fit for the next body.
struct MalformedBody {
    const char* what;
    Bytes body;
    size_t capacity;
};

std::vector<MalformedBody> malformedBodies()
{
    std::vector<MalformedBody> cases;
    const Bytes text = bytesOf("some text to code, some text to code");
    const uint32_t textSize = static_cast<uint32_t>(text.size());

    cases.push_back({"empty body", {}, 16});
    cases.push_back({"three-byte body", {0, 0, 0}, 16});
    cases.push_back({"unknown type", {3, 0, 0, 0, 0, 0, 0, 0}, 16});
    cases.push_back({"type all ones", {0xFF, 0xFF, 0xFF, 0xFF}, 16});

    Bytes stored = storedBody({1, 2, 3, 4});
    // Only the first 6 bytes of a stored body, cut short of its header.
    cases.push_back({"stored header cut", Bytes(stored.begin(), stored.begin() + 6), 16});
    // One byte dropped, so the declared size runs one byte past the body.
    cases.push_back({"stored size past the body", Bytes(stored.begin(), stored.end() - 1), 16});
    // Four stored bytes into a capacity of 3.
    cases.push_back({"stored size past the capacity", stored, 3});

    const Bytes coded = plainCodedBody(text);
    cases.push_back({"coded header cut", Bytes(coded.begin(), coded.begin() + 31), 64});
    cases.push_back({"stream 1 cut by the body end", Bytes(coded.begin(), coded.end() - 1), 64});
    const Bytes lzp = lzpCodedBody("abab", {4, 0}, 8);
    cases.push_back({"stream 2 past the body", Bytes(lzp.begin(), lzp.end() - 1), 64});
    Bytes bigStream1 = coded;
    // Stream 1 declared at nearly 2^32 bytes, far past the body.
    patchU32(bigStream1, kCodedStream1LengthOffset, 0xFFFFFFF0u);
    cases.push_back({"stream 1 past the body", bigStream1, 64});
    Bytes wrappingStreams = coded;
    // Two lengths of 2^31 add up to 2^32, which is 0 in 32-bit arithmetic; the body must still be
    // refused.
    patchU32(wrappingStreams, kCodedStream1LengthOffset, 0x80000000u);
    patchU32(wrappingStreams, kCodedStream2LengthOffset, 0x80000000u);
    cases.push_back({"stream lengths wrapping to 0", wrappingStreams, 64});
    // The header asks for textSize bytes, one more than the capacity.
    cases.push_back({"output size past the capacity", coded, textSize - 1});
    Bytes shortModel = coded;
    patchU32(shortModel, kCodedModelLengthOffset, textSize - 1);
    // Without LZP the model must give the whole output, and a model one byte short is refused.
    cases.push_back({"model length short of the output without LZP", shortModel, 64});
    Bytes primary = coded;
    // The BWT flag is set and the primary index equals the text length, one past the last
    // position.
    patchU32(primary, kCodedFlagsOffset, kFlagKept | kFlagBwt);
    patchU32(primary, kCodedPrimaryIndexOffset, textSize);
    cases.push_back({"primary index at the length", primary, 64});

    // The runs give more bytes than the 16 declared.
    cases.push_back({"model run past the output", runCodedBody({{'a', 5}, {'b', 10}}, 16), 64});
    Bytes bigModel = lzpCodedBody("abab", {4, 0}, 8);
    // A model length of 9 against an output of 8.
    patchU32(bigModel, kCodedModelLengthOffset, 9);
    cases.push_back({"LZP model length past the output", bigModel, 64});
    cases.push_back({"LZP literal run past the literals", lzpCodedBody("ab", {3}, 10), 64});
    cases.push_back({"LZP literal run past the output", lzpCodedBody("abcdef", {6}, 5), 64});
    cases.push_back({"LZP match without context", lzpCodedBody("ab", {2, 0}, 10), 64});
    cases.push_back({"LZP match past the output", lzpCodedBody("abab", {4, 1}, 8), 64});

    const Bytes sub = storedBody({1, 2});
    // Five bytes, cut before the channels header ends.
    cases.push_back({"channels header cut", {2, 0, 0, 0, 1}, 16});
    cases.push_back({"nested channels", channelsBody({sub, channelsBody({sub})}), 16});
    Bytes unknownSub = sub;
    unknownSub[0] = 9;
    cases.push_back({"unknown sub-body type", channelsBody({sub, unknownSub}), 16});
    Bytes missing = channelsBody({sub, sub});
    // The count says 3, but only two sub-bodies follow.
    patchU32(missing, kChannelCountOffset, 3);
    cases.push_back({"fewer sub-bodies than channels", missing, 16});
    Bytes huge = channelsBody({sub});
    patchU32(huge, kChannelCountOffset, 0xFFFFFFFFu);
    cases.push_back({"huge channel count", huge, 16});
    const Bytes two = channelsBody({sub, sub});
    cases.push_back({"sub-body past the body", Bytes(two.begin(), two.end() - 1), 16});
    // Two channels of 2 bytes need 4 bytes against a capacity of 3.
    cases.push_back({"channel sum past the capacity", two, 3});
    // Four bytes over two channels would be 2 + 2, as the uneven test shows with 3 + 2 for five,
    // so channels of 3 and 1 cannot tile it.
    cases.push_back({"channels not tiling the output", channelsBody({storedBody({1, 2, 3}), storedBody({4})}), 16});
    // The match-without-context body wrapped in a channel, so its own reason must win.
    cases.push_back({"malformed coded channel", channelsBody({lzpCodedBody("ab", {2, 0}, 10)}), 16});
    return cases;
}

TEST(BlockDecoder, MalformedBodiesFailInBounds)
{
    // One decoder serves every case, and each refusal is followed by a good body, so no state from
    // a refused body may carry over.
    BlockDecoder decoder;
    const Bytes good = storedBody({7, 8, 9});
    for (const MalformedBody& c : malformedBodies()) {
        SCOPED_TRACE(c.what);
        const Decoded d = decodeBody(decoder, c.body, c.capacity);
        EXPECT_EQ(d.produced, 0u);
        EXPECT_TRUE(d.malformed);
        EXPECT_TRUE(d.guardIntact);

        const Decoded next = decodeBody(decoder, good, 3);
        EXPECT_FALSE(next.malformed);
        EXPECT_EQ(next.output, (Bytes{7, 8, 9}));
    }
}

// The failure names the check that refused the body; inside channels, the
// channel's own reason wins.
TEST(BlockDecoder, FailureNamesTheCheck)
{
    const std::map<std::string, DecodeFailure> expected = {
        {"empty body", DecodeFailure::kBodyTooShort},
        {"unknown type", DecodeFailure::kUnknownType},
        {"stored size past the body", DecodeFailure::kSizesPastBody},
        {"stream 1 past the body", DecodeFailure::kSizesPastBody},
        {"output size past the capacity", DecodeFailure::kOutputTooLarge},
        {"model length short of the output without LZP", DecodeFailure::kModelLengthMismatch},
        {"primary index at the length", DecodeFailure::kPrimaryIndexTooLarge},
        {"model run past the output", DecodeFailure::kModelStreamDamaged},
        {"LZP match without context", DecodeFailure::kLzpStreamDamaged},
        {"nested channels", DecodeFailure::kChannelsDamaged},
        {"malformed coded channel", DecodeFailure::kLzpStreamDamaged},
    };
    BlockDecoder decoder;
    // Counting the checked cases makes sure every name in the map matches a case in the list.
    size_t checked = 0;
    for (const MalformedBody& c : malformedBodies()) {
        const auto reason = expected.find(c.what);
        if (reason == expected.end()) continue;
        SCOPED_TRACE(c.what);
        decodeBody(decoder, c.body, c.capacity);
        EXPECT_EQ(decoder.failure(), reason->second);
        ++checked;
    }
    EXPECT_EQ(checked, expected.size());
    // A good body clears the failure back to kNone.
    decodeBody(decoder, storedBody({1}), 1);
    EXPECT_EQ(decoder.failure(), DecodeFailure::kNone);
}
