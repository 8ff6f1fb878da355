// The encoder against the independent sample bodies: encoding a sample's
// output with the settings in its header must give a body that decodes to
// the same bytes, and for model-only samples (no parse or sort choices
// involved) the very same bytes.
#include "codec/block_decoder.h"
#include "codec/body_format.h"
#include "pack/coded_body_encoder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Sample {
    const char* name;
    bool identical;  // the stream is fully determined by the settings
};

const Sample kSamples[] = {
    {"coded-empty-run", true}, {"coded-empty-lzp-bwt", true}, {"model-run-text", true},  {"model-plain-text", true},
    {"model-run-runs", true},  {"model-plain-noise", true},   {"model-run-ff", true},    {"rates-b", true},
    {"bwt-run-text", true},    {"bwt-plain-text", true},      {"bwt-run-records", true}, {"bwt-one-byte", true},
    {"rates-a", true},         {"lzp-only-repeats", true},    {"lzp-bwt-repeats", true}, {"lzp-exp2-runs", true},
    {"lzp-exp4-rate2", true},  {"large-bwt-lzp", true},
};

TEST(CodecEncoderSamples, ReencodingEachSample)
{
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        const Bytes body = readFileBytes(vectorPath(std::string("blocks/") + sample.name + ".body"));
        const Bytes expected = readFileBytes(vectorPath(std::string("blocks/") + sample.name + ".out"));
        ASSERT_GE(body.size(), kCodedHeaderSize);
        const CodedHeader header = readCodedHeader(body.data());
        CodingRecipe recipe;
        recipe.params = unpackParams(header.params);
        const CodedFlags flags = unpackFlags(header.flags);
        recipe.bwt = flags.bwt;
        recipe.lzp = flags.lzp;

        const ByteVector ours = encodeCodedBody(expected.data(), expected.size(), recipe);
        if (sample.identical) {
            EXPECT_EQ(ours, body);
        }
        BlockDecoder decoder;
        Bytes out(expected.size() + 1);
        out.resize(decoder.decode(out.data(), static_cast<uint32_t>(out.size()), ours.data(),
                                  static_cast<uint32_t>(ours.size()), 0));
        EXPECT_EQ(out, expected);
        // Our greedy parse may differ from the sample's, but not by much.
        EXPECT_LE(ours.size(), body.size() + body.size() / 10 + 16);
    }
}

}  // namespace
