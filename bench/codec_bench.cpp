// Block codec benchmark: the file is cut into 4 MiB blocks as the archive
// writer cuts it, every block is encoded with BlockEncoder, then all bodies
// are decoded with BlockDecoder and compared with the input.
//
// Usage: kvx_codec_bench [--level 0..3] [--repeat N] [--verbose] FILE
// Prints one line: "codec INPUT_BYTES COMPRESSED_BYTES ENCODE_SECONDS DECODE_SECONDS"
// where COMPRESSED_BYTES counts every block as the archive stores it (a
// 32-byte chunk header and the body padded to 16 bytes), and the times are wall-clock seconds (decode: the fastest of N
// passes, default 1). Exit status 1 when a block does not decode back.
#include "codec/block_decoder.h"
#include "pack/block_encoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kChunkHeaderSize = 32;
constexpr size_t kChunkAlignment = 16;

struct Options {
    EncoderLevel level = EncoderLevel::Normal;
    bool verbose = false;
    int repeat = 1;
    const char* path = nullptr;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            const int level = std::atoi(argv[++i]);
            if (level < 0 || level > 3) return false;
            options.level = static_cast<EncoderLevel>(level);
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            options.repeat = std::atoi(argv[++i]);
            if (options.repeat < 1) return false;
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            options.verbose = true;
        } else if (!options.path && argv[i][0] != '-') {
            options.path = argv[i];
        } else {
            return false;
        }
    }
    return options.path != nullptr;
}

bool readWholeFile(const char* path, std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Decodes every body into one buffer as the reader would; false when the
// result differs from the input.
bool decodeAndCompare(const std::vector<ByteVector>& bodies, const std::vector<uint8_t>& input, double& seconds)
{
    std::vector<uint8_t> output(input.size());
    BlockDecoder decoder;
    const auto start = std::chrono::steady_clock::now();
    size_t offset = 0;
    bool ok = true;
    for (const ByteVector& body : bodies) {
        const size_t capacity = std::min(BlockEncoder::kMaxBlockSize, output.size() - offset);
        const uint32_t produced = decoder.decode(output.data() + offset, static_cast<uint32_t>(capacity), body.data(),
                                                 static_cast<uint32_t>(body.size()), 0);
        ok = ok && produced == capacity && !decoder.lastBodyMalformed();
        offset += produced;
    }
    seconds = secondsSince(start);
    return ok && offset == input.size() && output == input;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kvx_codec_bench [--level 0..3] [--repeat N] [--verbose] FILE\n");
        return 2;
    }
    std::vector<uint8_t> input;
    if (!readWholeFile(options.path, input)) {
        std::fprintf(stderr, "kvx_codec_bench: cannot read %s\n", options.path);
        return 2;
    }

    // The benchmark checks every block itself below, so the encoder's own
    // check would only be counted twice.
    BlockEncoder encoder({options.level, false});
    std::vector<ByteVector> bodies;
    size_t compressed = 0;
    const auto encodeStart = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset < input.size(); offset += BlockEncoder::kMaxBlockSize) {
        const size_t length = std::min(BlockEncoder::kMaxBlockSize, input.size() - offset);
        const auto blockStart = std::chrono::steady_clock::now();
        bodies.push_back(encoder.encode(input.data() + offset, length));
        compressed += kChunkHeaderSize + (bodies.back().size() + kChunkAlignment - 1) / kChunkAlignment * kChunkAlignment;
        if (options.verbose)
            std::fprintf(stderr, "block %zu: %zu -> %zu  %.2fs  %s\n", bodies.size() - 1, length, bodies.back().size(),
                         secondsSince(blockStart), encoder.lastChoice().c_str());
    }
    const double encodeSeconds = secondsSince(encodeStart);

    double decodeSeconds = 0;
    for (int pass = 0; pass < options.repeat; ++pass) {
        double seconds = 0;
        if (!decodeAndCompare(bodies, input, seconds)) {
            std::fprintf(stderr, "kvx_codec_bench: decoded data differs from the input\n");
            return 1;
        }
        if (pass == 0 || seconds < decodeSeconds) decodeSeconds = seconds;
    }
    std::printf("codec %zu %zu %.3f %.3f\n", input.size(), compressed, encodeSeconds, decodeSeconds);
    return 0;
}
