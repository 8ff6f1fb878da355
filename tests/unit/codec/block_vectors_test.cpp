// Every reference block body decodes to its reference output; damaged copies
// of them never make the decoder misbehave.
#include "codec/block_decoder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names listed in blocks/index.json ("name": "..." entries).
std::vector<std::string> vectorNames()
{
    const std::string index = readFileText(vectorPath("blocks/index.json"));
    const std::string key = "\"name\": \"";
    std::vector<std::string> names;
    for (size_t at = index.find(key); at != std::string::npos; at = index.find(key, at)) {
        at += key.size();
        const size_t end = index.find('"', at);
        if (end == std::string::npos) break;
        names.push_back(index.substr(at, end - at));
    }
    return names;
}

struct BlockVector {
    std::string name;
    Bytes body;
    Bytes expected;
};

std::vector<BlockVector> loadVectors()
{
    std::vector<BlockVector> vectors;
    for (const std::string& name : vectorNames())
        vectors.push_back({name, readFileBytes(vectorPath("blocks/" + name + ".body")),
                           readFileBytes(vectorPath("blocks/" + name + ".out"))});
    return vectors;
}

const std::vector<BlockVector>& allVectors()
{
    static const std::vector<BlockVector> vectors = loadVectors();
    return vectors;
}

// Output buffer with guard bytes behind the capacity the decoder is told.
struct GuardedOutput {
    static constexpr uint8_t kGuard = 0xA5;
    static constexpr size_t kGuardBytes = 64;

    explicit GuardedOutput(size_t size) : capacity(size), bytes(size + kGuardBytes, kGuard) {}

    bool guardIntact() const
    {
        for (size_t i = capacity; i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return false;
        return true;
    }

    size_t capacity;
    Bytes bytes;
};

uint32_t decodeInto(BlockDecoder& decoder, GuardedOutput& out, const Bytes& body)
{
    return decoder.decode(out.bytes.data(), static_cast<uint32_t>(out.capacity), body.data(),
                          static_cast<uint32_t>(body.size()), 0);
}

}  // namespace

TEST(BlockVectors, IndexListsTheVectors)
{
    EXPECT_GE(allVectors().size(), 25u);
}

TEST(BlockVectors, EachDecodesToItsOutput)
{
    BlockDecoder decoder;  // one decoder for all, as the reader uses it
    for (const BlockVector& v : allVectors()) {
        SCOPED_TRACE(v.name);
        GuardedOutput out(v.expected.size());
        const uint32_t produced = decodeInto(decoder, out, v.body);
        EXPECT_FALSE(decoder.lastBodyMalformed());
        ASSERT_EQ(produced, v.expected.size());
        EXPECT_TRUE(std::equal(v.expected.begin(), v.expected.end(), out.bytes.begin()));
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(BlockVectors, LargerOutputBufferChangesNothing)
{
    BlockDecoder decoder;
    for (const BlockVector& v : allVectors()) {
        SCOPED_TRACE(v.name);
        GuardedOutput out(v.expected.size() + 1056);
        ASSERT_EQ(decodeInto(decoder, out, v.body), v.expected.size());
        EXPECT_TRUE(std::equal(v.expected.begin(), v.expected.end(), out.bytes.begin()));
    }
}

TEST(BlockVectors, OutputOneByteTooSmallIsRefused)
{
    BlockDecoder decoder;
    for (const BlockVector& v : allVectors()) {
        if (v.expected.empty()) continue;
        SCOPED_TRACE(v.name);
        GuardedOutput out(v.expected.size() - 1);
        EXPECT_EQ(decodeInto(decoder, out, v.body), 0u);
        EXPECT_TRUE(decoder.lastBodyMalformed());
        EXPECT_TRUE(out.guardIntact());
    }
}

// Lengths to cut a body to: all of them for small bodies, a spread plus the
// last few bytes for large ones, to keep the suite fast.
std::vector<size_t> truncationLengths(size_t size)
{
    std::vector<size_t> lengths;
    const size_t step = size <= 600 ? 1 : size / 300;
    for (size_t n = 0; n < size; n += step)
        lengths.push_back(n);
    for (size_t n = size > 40 ? size - 40 : 0; n < size; ++n)
        lengths.push_back(n);
    return lengths;
}

TEST(BlockVectors, TruncatedBodiesStayInBounds)
{
    BlockDecoder decoder;
    for (const BlockVector& v : allVectors()) {
        SCOPED_TRACE(v.name);
        for (size_t n : truncationLengths(v.body.size())) {
            // An exact-size copy, so a read past the cut is a read past the buffer.
            Bytes cut(v.body.begin(), v.body.begin() + static_cast<std::ptrdiff_t>(n));
            GuardedOutput out(v.expected.size());
            const uint32_t produced = decodeInto(decoder, out, cut);
            EXPECT_LE(produced, out.capacity);
            EXPECT_TRUE(out.guardIntact()) << "cut at " << n;
        }
    }
}

TEST(BlockVectors, BitFlippedBodiesStayInBounds)
{
    BlockDecoder decoder;
    for (const BlockVector& v : allVectors()) {
        SCOPED_TRACE(v.name);
        // All bits of the top byte of every header word (for channel bodies
        // also those of the first sub-header), which makes sizes huge; the
        // lowest bit of the words that hold sizes; then a few single bits in
        // the streams. Sparse, to stay fast in sanitizer builds; the fuzz
        // target goes further.
        const uint32_t type = loadU32(v.body.data());
        const size_t headerWords = type == kBodyCoded ? 8 : type == kBodyChannels ? 10 : 2;
        std::vector<std::pair<size_t, uint8_t>> flips;
        for (size_t word = 0; word < headerWords && word * 4 + 3 < v.body.size(); ++word) {
            flips.emplace_back(word * 4 + 3, 0xFF);
            if (word == 1 || word == 3 || (word >= 5 && word <= 9)) flips.emplace_back(word * 4, 0x01);
        }
        for (size_t at = headerWords * 4; at < v.body.size(); at += v.body.size() / 3 + 1)
            flips.emplace_back(at, static_cast<uint8_t>(1u << (at % 8)));

        for (const auto& [at, mask] : flips) {
            Bytes damaged = v.body;
            damaged[at] ^= mask;
            GuardedOutput out(v.expected.size() + 16);
            const uint32_t produced = decodeInto(decoder, out, damaged);
            EXPECT_LE(produced, out.capacity);
            EXPECT_TRUE(out.guardIntact()) << "flip at " << at;
        }
    }
}

// Coded bodies whose streams are cut short, with the header telling the
// truth about the cut: the range decoders then run out of input mid-stage.
TEST(BlockVectors, ShortenedStreamsStayInBounds)
{
    BlockDecoder decoder;
    for (const BlockVector& v : allVectors()) {
        if (v.body.size() < kCodedHeaderSize || loadU32(v.body.data()) != kBodyCoded) continue;
        SCOPED_TRACE(v.name);
        const CodedHeader header = readCodedHeader(v.body.data());
        const uint8_t* stream1 = v.body.data() + kCodedHeaderSize;
        const uint8_t* stream2 = stream1 + header.stream1Length;
        for (int which = 1; which <= 2; ++which) {
            const uint32_t full = which == 1 ? header.stream1Length : header.stream2Length;
            for (uint32_t keep : {0u, 1u, 5u, full / 2, full > 0 ? full - 1 : 0u}) {
                if (keep >= full) continue;
                const uint32_t keep1 = which == 1 ? keep : header.stream1Length;
                const uint32_t keep2 = which == 2 ? keep : header.stream2Length;
                CodedHeader cut = header;
                cut.stream1Length = keep1;
                cut.stream2Length = keep2;
                Bytes body(kCodedHeaderSize);
                writeCodedHeader(body.data(), cut);
                body.insert(body.end(), stream1, stream1 + keep1);
                body.insert(body.end(), stream2, stream2 + keep2);
                GuardedOutput out(v.expected.size());
                const uint32_t produced = decodeInto(decoder, out, body);
                EXPECT_LE(produced, out.capacity);
                EXPECT_TRUE(out.guardIntact()) << "stream " << which << " cut to " << keep;
            }
        }
    }
}
