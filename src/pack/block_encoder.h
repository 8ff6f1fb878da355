// Encodes one block (at most 4 MiB) into the smallest body it finds among
// stored, coded (model, BWT, LZP, LZP + BWT; run or plain mode; several rate
// sets) and interleaved-channel candidates.
#pragma once

#include "pack/body_writer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class BlockDecoder;

// How hard the search tries; every level yields a decodable body.
enum class EncoderLevel : uint8_t {
    Store = 0,     // stored bodies only
    Fast = 1,      // one guessed candidate besides stored
    Normal = 2,    // stage and mode choices, a few rate sets, channels when records are likely
    Thorough = 3,  // more rate sets, channels always, a refinement pass on the winner
};

struct BlockEncoderOptions {
    EncoderLevel level = EncoderLevel::Normal;
    // Decode every body before handing it out; a body that does not give
    // the input back is replaced by a stored one.
    bool verify = true;
};

class BlockEncoder {
public:
    static constexpr size_t kMaxBlockSize = 0x400000;

    explicit BlockEncoder(BlockEncoderOptions options = {});
    ~BlockEncoder();
    BlockEncoder(const BlockEncoder&) = delete;
    BlockEncoder& operator=(const BlockEncoder&) = delete;

    // The smallest body found for data[0..length). Blocks larger than
    // kMaxBlockSize are refused (empty result).
    ByteVector encode(const uint8_t* data, size_t length);

    // What the last body is made of, e.g. "lzp6+bwt run 2,4,3,6,4" (for
    // benchmarks and diagnostics).
    const std::string& lastChoice() const { return choice; }
    // True when verification had to fall back to a stored body; never in a
    // correct encoder.
    bool lastVerifyFailed() const { return verifyFailed; }

private:
    bool decodesTo(const ByteVector& body, const uint8_t* data, size_t length);

    BlockEncoderOptions options;
    std::unique_ptr<BlockDecoder> verifier;
    std::string choice;
    bool verifyFailed = false;
};
