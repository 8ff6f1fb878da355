// Block codec benchmark: the file is cut into 4 MiB blocks as the archive
// writer cuts it (or smaller ones, to see what block size costs and buys),
// every block is encoded with BlockEncoder, then all bodies
// are decoded with BlockDecoder and compared with the input: once on one
// thread, and once on T threads that take blocks as they become free, as a
// reader decoding ahead would (blocks are independent of each other).
//
// Usage: kvx_codec_bench [--level 0..3] [--repeat N] [--threads T] [--block-size BYTES] [--verbose] FILE
// Prints one line:
//   "codec INPUT_BYTES COMPRESSED_BYTES ENCODE_WALL DECODE_WALL ENCODE_CPU DECODE_CPU T DECODE_WALL_T"
// COMPRESSED_BYTES counts every block as the archive stores it (a 32-byte
// chunk header and the body padded to 16 bytes). Times are seconds of wall
// clock and of process CPU time; decoding is run N times (default 1) and the
// fastest pass of each kind is reported. T defaults to the number of logical
// processors. Exit status 1 when a block does not decode back.
#include "codec/block_decoder.h"
#include "pack/block_encoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kChunkHeaderSize = 32;
constexpr size_t kChunkAlignment = 16;

struct Options {
    EncoderLevel level = EncoderLevel::Normal;
    bool verbose = false;
    int repeat = 1;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    size_t blockSize = BlockEncoder::kMaxBlockSize;  // the archive writer's block size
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
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
            if (options.threads < 1 || options.threads > 256) return false;
        } else if (std::strcmp(argv[i], "--block-size") == 0 && i + 1 < argc) {
            const long size = std::atol(argv[++i]);
            if (size < 1 || static_cast<size_t>(size) > BlockEncoder::kMaxBlockSize) return false;
            options.blockSize = static_cast<size_t>(size);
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
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Decodes every body into one buffer as the reader would; false when the
// result differs from the input.
bool decodeAndCompare(const std::vector<ByteVector>& bodies, const std::vector<uint8_t>& input, size_t blockSize,
                      Timing& timing)
{
    std::vector<uint8_t> output(input.size());
    BlockDecoder decoder;
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    size_t offset = 0;
    bool ok = true;
    for (const ByteVector& body : bodies) {
        const size_t capacity = std::min(blockSize, output.size() - offset);
        const uint32_t produced = decoder.decode(output.data() + offset, static_cast<uint32_t>(capacity), body.data(),
                                                 static_cast<uint32_t>(body.size()), 0);
        ok = ok && produced == capacity && !decoder.lastBodyMalformed();
        offset += produced;
    }
    timing = {secondsSince(start), cpuSeconds() - cpuStart};
    return ok && offset == input.size() && output == input;
}

// Decodes the bodies on `threadCount` threads, each with its own decoder,
// every thread taking the next undecoded block; false when the result
// differs from the input. Only the wall clock tells: CPU time adds up over
// the threads.
bool decodeInParallelAndCompare(const std::vector<ByteVector>& bodies, const std::vector<uint8_t>& input,
                                size_t blockSize, int threadCount, double& wall)
{
    std::vector<uint8_t> output(input.size());
    std::vector<std::unique_ptr<BlockDecoder>> decoders;
    for (int i = 0; i < threadCount; ++i)
        decoders.push_back(std::make_unique<BlockDecoder>());
    std::atomic<size_t> nextBlock{0};
    std::atomic<bool> ok{true};
    auto work = [&](BlockDecoder& decoder) {
        for (size_t block = nextBlock++; block < bodies.size(); block = nextBlock++) {
            const size_t offset = block * blockSize;
            const size_t capacity = std::min(blockSize, output.size() - offset);
            const ByteVector& body = bodies[block];
            const uint32_t produced = decoder.decode(output.data() + offset, static_cast<uint32_t>(capacity),
                                                     body.data(), static_cast<uint32_t>(body.size()), 0);
            if (produced != capacity || decoder.lastBodyMalformed()) ok = false;
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 1; i < threadCount; ++i)
        threads.emplace_back(work, std::ref(*decoders[i]));
    work(*decoders[0]);
    for (std::thread& thread : threads)
        thread.join();
    wall = secondsSince(start);
    return ok && output == input;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kvx_codec_bench [--level 0..3] [--repeat N] [--threads T] [--block-size BYTES] "
                     "[--verbose] FILE\n");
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
    const double encodeCpuStart = cpuSeconds();
    const auto encodeStart = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset < input.size(); offset += options.blockSize) {
        const size_t length = std::min(options.blockSize, input.size() - offset);
        const auto blockStart = std::chrono::steady_clock::now();
        bodies.push_back(encoder.encode(input.data() + offset, length));
        compressed +=
            kChunkHeaderSize + (bodies.back().size() + kChunkAlignment - 1) / kChunkAlignment * kChunkAlignment;
        if (options.verbose)
            std::fprintf(stderr, "block %zu: %zu -> %zu  %.2fs  %s\n", bodies.size() - 1, length, bodies.back().size(),
                         secondsSince(blockStart), encoder.lastChoice().c_str());
    }
    const Timing encoding = {secondsSince(encodeStart), cpuSeconds() - encodeCpuStart};

    Timing decoding;
    for (int pass = 0; pass < options.repeat; ++pass) {
        Timing timing;
        if (!decodeAndCompare(bodies, input, options.blockSize, timing)) {
            std::fprintf(stderr, "kvx_codec_bench: decoded data differs from the input\n");
            return 1;
        }
        if (pass == 0 || timing.wall < decoding.wall) decoding.wall = timing.wall;
        if (pass == 0 || timing.cpu < decoding.cpu) decoding.cpu = timing.cpu;
    }
    double parallelWall = 0;
    for (int pass = 0; pass < options.repeat; ++pass) {
        double wall = 0;
        if (!decodeInParallelAndCompare(bodies, input, options.blockSize, options.threads, wall)) {
            std::fprintf(stderr, "kvx_codec_bench: data decoded on %d threads differs from the input\n",
                         options.threads);
            return 1;
        }
        if (pass == 0 || wall < parallelWall) parallelWall = wall;
    }
    std::printf("codec %zu %zu %.3f %.3f %.3f %.3f %d %.3f\n", input.size(), compressed, encoding.wall, decoding.wall,
                encoding.cpu, decoding.cpu, options.threads, parallelWall);
    return 0;
}
