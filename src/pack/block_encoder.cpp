/*
 * Guards the block size, takes the smallest body from the candidate search and, when verification
 * is on, decodes that body again with the owned decoder. Any mismatch swaps in a stored body. The
 * choice and verifyFailed fields describe only the latest encode call.
 */
#include "pack/block_encoder.h"

#include "codec/block_decoder.h"
#include "pack/block_search.h"

#include <cstring>
#include <vector>

// The decoder's tables are large: made only for an encoder that verifies.
BlockEncoder::BlockEncoder(BlockEncoderOptions chosen)
    : options(chosen), verifier(chosen.verify ? std::make_unique<BlockDecoder>() : nullptr)
{
}

BlockEncoder::~BlockEncoder() = default;

ByteVector BlockEncoder::encode(const uint8_t* data, size_t length)
{
    // Reset first so that a refused block does not report an earlier block's failure.
    verifyFailed = false;
    if (length > kMaxBlockSize) {
        choice = "refused";
        return {};
    }
    SearchResult found = searchSmallestBody(data, length, options.level);
    // The verifier exists only when verify is set, so decodesTo is reached only with a decoder.
    if (options.verify && !decodesTo(found.body, data, length)) {
        verifyFailed = true;
        found.body = writeStoredBody(data, length);
        found.description = "stored (verification failed)";
    }
    choice = std::move(found.description);
    return std::move(found.body);
}

bool BlockEncoder::decodesTo(const ByteVector& body, const uint8_t* data, size_t length)
{
    // One spare byte shows an output longer than the input.
    std::vector<uint8_t> decoded(length + 1);
    const uint32_t produced = verifier->decode(decoded.data(), static_cast<uint32_t>(decoded.size()), body.data(),
                                               static_cast<uint32_t>(body.size()), 0);
    // A malformed body, a short or long output, or differing bytes all count as failure.
    return !verifier->lastBodyMalformed() && produced == length &&
           (length == 0 || std::memcmp(decoded.data(), data, length) == 0);
}
