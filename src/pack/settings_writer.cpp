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

bool encodeTexts(const SfxTextTable& texts, ByteVector& out)
{
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot) {
        const std::string& text = texts[slot];
        if (text.size() > UINT32_MAX - out.size() - 4) return false;  // the body must stay under 4 GiB
        appendU32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return true;
}

// Adds a leaf under `parent` and writes its body, zero padding and header.
HvlSChunk* writeLeaf(HvlSChunk& parent, HvlStream& stream, const char* tag, const ByteVector& body)
{
    if (!parent.addChild(tag)) return nullptr;
    HvlSChunk* leaf = parent.lastChild();
    const uint32_t size = static_cast<uint32_t>(body.size());
    leaf->setBodySize(size);
    const ByteVector padding(static_cast<size_t>(leaf->paddingSize()), 0);
    if (!stream.seek(leaf->bodyOffset())) return nullptr;
    if (size && stream.write(body.data(), size) != size) return nullptr;
    const uint32_t padSize = static_cast<uint32_t>(padding.size());
    if (padSize && stream.write(padding.data(), padSize) != padSize) return nullptr;
    leaf->setBodyCrc(HvlCrc32().compute(body.data(), size));
    return leaf->writeHeader() ? leaf : nullptr;
}

// A container's body is its children's images: size and CRC follow from them.
bool finishContainer(HvlSChunk& container, HvlSChunk* const* children, int count)
{
    HvlCrc32 crc;
    uint64_t size = 0;
    uint32_t bodyCrc = 0;
    for (int i = 0; i < count; ++i) {
        bodyCrc = crc.combine(bodyCrc, size, children[i]->imageCrc(), children[i]->imageSize());
        size += children[i]->imageSize();
    }
    container.setBodySize(size);
    container.setBodyCrc(bodyCrc);
    return container.writeHeader();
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
    HvlSChunk* leaves[2] = {writeLeaf(*root, stream, "INFO", info), nullptr};
    if (!leaves[0]) return 0;
    leaves[1] = writeLeaf(*root, stream, "DATA", texts);
    if (!leaves[1] || !finishContainer(*root, leaves, 2)) return 0;
    return root->imageSize();
}
