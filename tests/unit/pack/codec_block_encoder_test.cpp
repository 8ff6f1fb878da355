// BlockEncoder: whatever it picks decodes to the input, is never larger than
// a stored body, and is much smaller than stored where the data allows.
#include "codec/block_decoder.h"
#include "codec_test_inputs.h"
#include "pack/block_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Decodes a body with a fresh BlockDecoder and returns exactly the bytes it produced, so a result
// that is too short or too long fails the comparison with the input.
Bytes decodeBody(const ByteVector& body, size_t expectedSize)
{
    BlockDecoder decoder;
    // Sixteen bytes beyond the expected size give the decoder room to write an overlong result,
    // which the caller then sees as a size mismatch.
    Bytes out(expectedSize + 16);
    const uint32_t produced = decoder.decode(out.data(), static_cast<uint32_t>(out.size()), body.data(),
                                             static_cast<uint32_t>(body.size()), 0);
    // A body flagged as malformed fails even when the bytes it produced happen to match.
    EXPECT_FALSE(decoder.lastBodyMalformed());
    out.resize(produced);
    return out;
}

// Ordered from least to most effort; HigherLevelsAreNeverWorse compares each level with the one
// before it in this order.
const EncoderLevel kLevels[] = {EncoderLevel::Store, EncoderLevel::Fast, EncoderLevel::Normal, EncoderLevel::Thorough};

TEST(CodecBlockEncoder, EveryLevelRoundTripsAndNeverExceedsStored)
{
    for (EncoderLevel level : kLevels) {
        // Our own decode below is the check; the encoder's must not hide faults.
        BlockEncoder encoder({level, false});
        for (const NamedInput& input : smallInputs()) {
            SCOPED_TRACE(input.name + " level " + std::to_string(static_cast<int>(level)));
            const ByteVector body = encoder.encode(input.data.data(), input.data.size());
            // A stored body is the input plus 8 bytes, as StoreLevelStores checks, so this bound
            // says no level ever does worse than storing.
            EXPECT_LE(body.size(), 8 + input.data.size()) << encoder.lastChoice();
            EXPECT_EQ(decodeBody(body, input.data.size()), input.data) << encoder.lastChoice();
        }
    }
}

TEST(CodecBlockEncoder, StoreLevelStores)
{
    BlockEncoder encoder({EncoderLevel::Store, true});
    const Bytes text = englishLikeText(5000, 1);
    const ByteVector body = encoder.encode(text.data(), text.size());
    // Even compressible text is stored at this level: 5000 bytes give a body of 5008, tagged
    // kBodyStored in its first four bytes.
    EXPECT_EQ(body.size(), 8 + text.size());
    EXPECT_EQ(loadU32(body.data()), kBodyStored);
}

TEST(CodecBlockEncoder, NoiseStaysStored)
{
    BlockEncoder encoder;
    const Bytes noise = pseudoRandomBytes(20000, 4);
    const ByteVector body = encoder.encode(noise.data(), noise.size());
    // Twenty thousand pseudo-random bytes gain nothing, so the default encoder keeps the stored
    // form of 20008 bytes.
    EXPECT_EQ(body.size(), 8 + noise.size());
    EXPECT_FALSE(encoder.lastVerifyFailed());
}

// Already-compressed input is stored without a search at the levels that
// save time, unless it repeats itself (a second copy of the same archive in
// one block), or is mixed with text.
TEST(CodecBlockEncoder, IncompressibleInputIsStoredAtOnce)
{
    const Bytes noise = pseudoRandomBytes(300000, 11);
    // The copy is not at the same alignment. Built by index: GCC 12 misreads
    // an insert at the end of a vector of this size as out of bounds.
    Bytes twice(300000);
    // The first half is noise[0..149999] and the second is noise[3..150002], so the repeat is
    // shifted by three bytes against the first copy.
    for (size_t i = 0; i < 150000; ++i) {
        twice[i] = noise[i];
        twice[150000 + i] = noise[3 + i];
    }
    Bytes mixed = englishLikeText(100000, 2);
    // One hundred thousand bytes of text followed by 200000 bytes of noise, 300000 in all.
    mixed.insert(mixed.end(), noise.begin(), noise.begin() + 200000);
    struct Case {
        const char* name;
        // A reference to the vectors above, which outlive the loop below.
        const Bytes& data;
        bool storedAtOnce;
    } cases[] = {{"noise", noise, true}, {"noise twice", twice, false}, {"text and noise", mixed, false}};
    for (EncoderLevel level : {EncoderLevel::Fast, EncoderLevel::Normal}) {
        BlockEncoder encoder({level, true});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(static_cast<int>(level)));
            const ByteVector body = encoder.encode(c.data.data(), c.data.size());
            // Only the early store without a search reports this choice text, so the cases that
            // repeat or mix with text must show some other choice.
            EXPECT_EQ(encoder.lastChoice() == "stored (incompressible)", c.storedAtOnce) << encoder.lastChoice();
            if (!c.storedAtOnce) {
                // Those cases must do real work: for 300000 bytes the body has to stay below
                // 225000.
                EXPECT_LT(body.size(), c.data.size() * 3 / 4) << encoder.lastChoice();
            }
            EXPECT_EQ(decodeBody(body, c.data.size()), c.data);
        }
    }
}

struct CompressibleCase {
    std::string name;
    Bytes data;
    double maxRatio;  // body size / input size, at the Fast level
};

TEST(CodecBlockEncoder, CompressibleDataShrinks)
{
    const std::vector<CompressibleCase> cases = {
        {"text", englishLikeText(100000, 6), 0.40},
        {"records", fixedWidthRecords(8000), 0.40},
        {"runs", repeatedBytes(50000, 9), 0.01},
    };
    for (EncoderLevel level : {EncoderLevel::Fast, EncoderLevel::Normal}) {
        BlockEncoder encoder({level, true});
        for (const CompressibleCase& c : cases) {
            SCOPED_TRACE(c.name + " level " + std::to_string(static_cast<int>(level)));
            const ByteVector body = encoder.encode(c.data.data(), c.data.size());
            // For example, 100000 bytes of text must code below 40000 bytes, and 50000 repeated
            // bytes below 500.
            EXPECT_LT(static_cast<double>(body.size()), c.maxRatio * static_cast<double>(c.data.size()))
                << encoder.lastChoice();
            EXPECT_FALSE(encoder.lastVerifyFailed());
            EXPECT_EQ(decodeBody(body, c.data.size()), c.data);
        }
    }
}

TEST(CodecBlockEncoder, HigherLevelsAreNeverWorse)
{
    const Bytes data = fixedWidthRecords(3000);
    // Starting at SIZE_MAX lets the first level pass whatever its size.
    size_t previous = SIZE_MAX;
    for (EncoderLevel level : kLevels) {
        BlockEncoder encoder({level, true});
        const size_t size = encoder.encode(data.data(), data.size()).size();
        EXPECT_LE(size, previous) << "level " << static_cast<int>(level) << ": " << encoder.lastChoice();
        previous = size;
    }
}

TEST(CodecBlockEncoder, RecordsUseChannels)
{
    // Slowly rising counters in fixed-width records: delta-coded channels
    // beat every single-stream candidate.
    Bytes data;
    for (uint32_t i = 0; i < 20000; ++i) {
        // Values run from 100000 to 439983, so the top byte of every 4-byte little-endian record
        // stays zero.
        const uint32_t value = 100000 + 17 * i;
        for (int b = 0; b < 4; ++b)
            data.push_back(static_cast<uint8_t>(value >> (8 * b)));
    }
    BlockEncoder encoder({EncoderLevel::Normal, true});
    const ByteVector body = encoder.encode(data.data(), data.size());
    // The body tag in the first four bytes shows which form won.
    EXPECT_EQ(loadU32(body.data()), kBodyChannels) << encoder.lastChoice();
    EXPECT_EQ(decodeBody(body, data.size()), data);
}

TEST(CodecBlockEncoder, RunModeStartsFromAByteOtherThanTheFirst)
{
    const Bytes zeros = repeatedBytes(100, 0);
    BlockEncoder encoder({EncoderLevel::Fast, true});
    const ByteVector body = encoder.encode(zeros.data(), zeros.size());
    ASSERT_EQ(loadU32(body.data()), kBodyCoded) << encoder.lastChoice();
    // All 100 bytes are zero, yet the chosen initial byte is 0xFF in run mode, unlike the first
    // byte of the input.
    const CodedParams params = unpackParams(readCodedHeader(body.data()).params);
    EXPECT_FALSE(params.model.plainMode);
    EXPECT_EQ(params.model.initialByte, 0xFF);
    EXPECT_EQ(decodeBody(body, zeros.size()), zeros);
}

TEST(CodecBlockEncoder, MixedMegabyte)
{
    const Bytes data = mixedMegabyte();
    BlockEncoder encoder({EncoderLevel::Fast, true});
    const ByteVector body = encoder.encode(data.data(), data.size());
    EXPECT_LT(body.size(), data.size());
    EXPECT_FALSE(encoder.lastVerifyFailed());
    EXPECT_EQ(decodeBody(body, data.size()), data);
}

TEST(CodecBlockEncoder, FullSizeBlockAcceptedLargerRefused)
{
    BlockEncoder encoder({EncoderLevel::Fast, true});
    const Bytes full = repeatedBytes(BlockEncoder::kMaxBlockSize, 0x20);
    // Exactly kMaxBlockSize bytes of one value must still produce a body that decodes.
    const ByteVector body = encoder.encode(full.data(), full.size());
    EXPECT_FALSE(body.empty());
    EXPECT_EQ(decodeBody(body, full.size()), full);

    const Bytes tooLarge(BlockEncoder::kMaxBlockSize + 1, 0x20);
    // One byte over the limit yields an empty body, the encoder's refusal.
    EXPECT_TRUE(encoder.encode(tooLarge.data(), tooLarge.size()).empty());
}

}  // namespace
