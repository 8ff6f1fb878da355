// Feeds arbitrary bytes to the block decoder as a body. Output buffers are
// allocated at exactly their stated capacity so the sanitizers catch any
// write past them; the body is libFuzzer's own exact-size copy.
#include "codec/block_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A large block buffer (4 MiB plus slack), as the archive reader passes.
constexpr uint32_t kLargeCapacity = 4 * 1024 * 1024 + 1056;

uint32_t decodeWithCapacity(BlockDecoder& decoder, const uint8_t* body, uint32_t size, uint32_t capacity,
                            std::unique_ptr<uint8_t[]>& output)
{
    output.reset(new uint8_t[capacity]);  // zero bytes too: any write is caught
    const uint32_t produced = decoder.decode(output.get(), capacity, body, size, 0);
    if (produced > capacity) std::abort();
    return produced;
}

int countProgress(uint32_t, uint32_t, uint32_t, uint32_t, BlockDecoder* decoder)
{
    ++*static_cast<uint32_t*>(decoder->getCallbackContext());
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu) return 0;
    const uint32_t bodySize = static_cast<uint32_t>(size);

    // Kept across inputs like the reader keeps its decoder: nothing may
    // carry over from one body to the next.
    static BlockDecoder decoder;
    static uint32_t reports;
    reports = 0;
    decoder.setProgressCallback(&countProgress);
    decoder.setCallbackContext(&reports);

    static std::unique_ptr<uint8_t[]> large(new uint8_t[kLargeCapacity]);
    const uint32_t produced = decoder.decode(large.get(), kLargeCapacity, data, bodySize, 0);
    if (produced > kLargeCapacity) std::abort();
    // Progress comes at most once per 64 KiB of output.
    if (!decoder.lastBodyMalformed() && reports > produced / BlockDecoder::kProgressInterval) std::abort();

    // A small buffer must be refused or filled without overflow.
    std::unique_ptr<uint8_t[]> small;
    decodeWithCapacity(decoder, data, bodySize, 64, small);

    if (produced == 0) return 0;

    // Exactly the produced size decodes the same bytes; one less is refused.
    std::unique_ptr<uint8_t[]> exact;
    if (decodeWithCapacity(decoder, data, bodySize, produced, exact) != produced) std::abort();
    if (std::memcmp(exact.get(), large.get(), produced) != 0) std::abort();
    std::unique_ptr<uint8_t[]> tooSmall;
    if (decodeWithCapacity(decoder, data, bodySize, produced - 1, tooSmall) != 0) std::abort();
    if (!decoder.lastBodyMalformed()) std::abort();
    return 0;
}
