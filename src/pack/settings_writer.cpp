/*
 * Serializes SfxSettings into a chunk tree at a given stream offset. The info block becomes a
 * fixed-size byte array and the texts become length-prefixed strings. Both are written as the
 * "INFO" and "DATA" leaves of a "KVXS" container.
 */
#include "pack/settings_writer.h"

#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/crc32.h"
#include "core/stream.h"

namespace {

using ByteVector = std::vector<uint8_t>;

void appendU32(ByteVector& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Each slot becomes a little-endian 32-bit length followed by its bytes. The running total,
// including slots already encoded, must stay within kMaxSettingsTextBytes; for example, a single
// 10-byte text costs 14 bytes.
bool encodeTexts(const SfxTextTable& texts, ByteVector& out)
{
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot) {
        const std::string& text = texts[slot];
        if (out.size() + 4 + text.size() > kMaxSettingsTextBytes) return false;  // more than the extractor reads
        appendU32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return true;
}

}  // namespace

uint64_t writeSettingsTree(HvlStream& stream, uint64_t offset, const SfxSettings& settings)
{
    ByteVector info(kSfxInfoSize);
    settings.info.toBytes(info.data());
    ByteVector texts;
    if (!encodeTexts(settings.texts, texts)) return 0;

    // A region without a header of its own places "KVXS" right at `offset`.
    HvlSChunk region;
    region.attach(&stream, offset, 0);
    region.addChild("KVXS");
    HvlSChunk* root = region.lastChild();
    if (!root->addLeaf("INFO", info.data(), info.size()) || !root->addLeaf("DATA", texts.data(), texts.size()) ||
        !root->closeContainer())
        return 0;
    return root->imageSize();
}
