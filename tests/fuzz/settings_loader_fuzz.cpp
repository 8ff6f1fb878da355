// Fuzzes the settings loader on whole payloads: the search for the "KVXS"
// root as start-up makes it, the tree's "INFO" record and 55 texts, then the
// start-up adjustments of the texts. Every input must be read or refused,
// never crash, hang or leak, and what is read must fit the text limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/chunk.h"
#include "core/memory_stream.h"
#include "settings/settings_format.h"

namespace {

// The first offset in the scanned first MiB whose 32 bytes are a valid root
// header with the tag; -1 when there is none.
int64_t findRoot(const uint8_t* data, size_t size, const char tag[4])
{
    const size_t scanned = size < (1u << 20) ? size : (1u << 20);
    uint8_t header[kChunkHeaderSize];
    for (size_t i = 0; i + kChunkHeaderSize <= scanned; ++i) {
        if (std::memcmp(data + i, tag, 4) != 0) continue;
        std::memcpy(header, data + i, kChunkHeaderSize);
        if (isValidChunkHeader(header)) return static_cast<int64_t>(i);
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu) return 0;
    const int64_t root = findRoot(data, size, "KVXS");
    if (root < 0) return 0;
    HvlMemoryStream stream;
    stream.attachBuffer(data, static_cast<uint32_t>(size));
    const uint64_t start = static_cast<uint64_t>(root);
    SfxSettings settings;
    if (!readSettingsTree(stream, start, size - start, settings)) {
        if (!(settings == SfxSettings{})) std::abort();  // a refused tree leaves the state alone
        return 0;
    }
    uint64_t stored = 0;
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        stored += 4 + settings.texts[slot].size();
    if (stored > kMaxSettingsTextBytes) std::abort();

    // Both wordings, and a Program Files folder for the macro.
    settings.info.installWording = size & 1;
    resolveSettingsTexts(settings, "C:\\Program Files");
    return 0;
}
