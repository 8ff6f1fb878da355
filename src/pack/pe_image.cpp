/*
 * Locates the header fields of a 32- or 64-bit Windows program image that the packer later
 * patches, recording their file offsets, the alignments and the section table in a PeImage. It
 * also computes the image checksum by reading a written file back. readPeImage checks every header
 * it reads against the bytes given, so PeImage::directory can later read any counted directory
 * from those same bytes. writePeChecksum works through the stream in chunks, so it covers the
 * whole package, payload included.
 */
#include "pack/pe_image.h"

#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "pack/byte_fields.h"
#include "pack/pack_error.h"

namespace {

constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kSectionEntrySize = 40;
constexpr uint16_t kMagicPe32 = 0x10B, kMagicPe32Plus = 0x20B;

// Both alignments must pass this because alignUp rounds with a mask.
bool isPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Reads the section table; every entry must lie inside the bytes given.
std::vector<PeSection> readSections(const uint8_t* bytes, size_t size, uint64_t tableOffset, uint16_t count)
{
    // 64-bit arithmetic, so a large count cannot wrap past the check.
    if (tableOffset + uint64_t{count} * kSectionEntrySize > size)
        throw PackError("the program image's section table runs past its end");
    std::vector<PeSection> sections;
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t at = static_cast<uint32_t>(tableOffset + i * kSectionEntrySize);
        const uint8_t* entry = bytes + at;
        // Fields read: virtual size at 8, virtual address at 12, raw size at 16, raw offset at 20,
        // characteristics at 36; the name is skipped.
        sections.push_back({at, le::loadU32(entry + 8), le::loadU32(entry + 12), le::loadU32(entry + 16),
                            le::loadU32(entry + 20), le::loadU32(entry + 36)});
    }
    return sections;
}

}  // namespace

PeImage::Directory PeImage::directory(const uint8_t* bytes, uint32_t index) const
{
    // Indexes past the counted directories give {0, 0}, which callers read as absent; `bytes` must
    // be the buffer the image was read from.
    if (index >= dataDirectoryCount) return {};
    const uint8_t* entry = bytes + dataDirectoryOffset + index * 8;
    return {le::loadU32(entry), le::loadU32(entry + 4)};
}

const PeSection* PeImage::sectionHolding(uint32_t rva) const
{
    for (const PeSection& s : sections) {
        // Raw data may run past the virtual size: a section at 0x3000 with virtual size 0x800 and
        // raw size 0xA00 holds 0x3900. The first section in table order wins.
        const uint32_t span = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - s.virtualAddress < span) return &s;
    }
    return nullptr;
}

std::optional<PeImage> readPeImage(const uint8_t* bytes, size_t size)
{
    // 0x40 bytes are needed to read the header offset at 0x3C. Missing signatures give no value;
    // broken headers after them throw.
    if (size < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
    const uint64_t peOffset = le::loadU32(bytes + 0x3C);
    if (peOffset + 4 > size || std::memcmp(bytes + peOffset, "PE\0\0", 4) != 0) return std::nullopt;

    const uint64_t coff = peOffset + 4;
    const uint64_t optional = coff + kCoffHeaderSize;
    if (optional > size) throw PackError("the program image's file header is cut short");
    const uint16_t sectionCount = le::loadU16(bytes + coff + 2);
    const uint16_t optionalSize = le::loadU16(bytes + coff + 16);
    // At least two bytes are needed to read the magic.
    if (optionalSize < 2 || optional + optionalSize > size)
        throw PackError("the program image's optional header is cut short");
    const uint16_t magic = le::loadU16(bytes + optional);
    if (magic != kMagicPe32 && magic != kMagicPe32Plus)
        throw PackError("the program image's optional header has an unknown kind");
    const uint32_t directoriesAt = magic == kMagicPe32 ? 96 : 112;
    // Past this check every field read below lies in the optional header, which lies in the
    // buffer: alignments at 32 and 36, checksum at 64, directory count just before the
    // directories.
    if (optionalSize < directoriesAt) throw PackError("the program image's optional header is cut short");

    PeImage image;
    image.optionalHeaderOffset = static_cast<uint32_t>(optional);
    image.checksumOffset = static_cast<uint32_t>(optional + 64);
    image.dataDirectoryOffset = static_cast<uint32_t>(optional + directoriesAt);
    // Only the directories that really fit in the optional header count.
    image.dataDirectoryCount =
        std::min<uint32_t>(le::loadU32(bytes + optional + directoriesAt - 4), (optionalSize - directoriesAt) / 8);
    image.sectionAlignment = le::loadU32(bytes + optional + 32);
    image.fileAlignment = le::loadU32(bytes + optional + 36);
    if (!isPowerOfTwo(image.sectionAlignment) || !isPowerOfTwo(image.fileAlignment))
        throw PackError("the program image's alignments are not powers of two");
    image.sections = readSections(bytes, size, optional + optionalSize, sectionCount);
    return image;
}

void writePeChecksum(HvlStream& file, uint64_t size, uint32_t checksumOffset)
{
    // One's-complement sum of the file's 16-bit words with the checksum field
    // taken as zero, folded to 16 bits, plus the file's length.
    constexpr uint32_t kChunk = 1 << 16;  // even, so every chunk starts on a word
    std::vector<uint8_t> buffer(kChunk);
    uint64_t sum = 0;
    // Chunks are then read one after another from offset 0, so the stream position tracks `at`.
    if (!file.seek(0)) throw PackError("cannot read the output back for its checksum");
    for (uint64_t at = 0; at < size;) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kChunk, size - at));
        if (file.read(buffer.data(), want) != want) throw PackError("cannot read the output back for its checksum");
        // The zeroed range is the checksum field clipped to this chunk and is empty when they do
        // not meet, so a field split across two chunks is zeroed in both.
        const uint64_t fieldFrom = std::max<uint64_t>(at, checksumOffset);
        const uint64_t fieldTo = std::min<uint64_t>(at + want, uint64_t{checksumOffset} + 4);
        for (uint64_t p = fieldFrom; p < fieldTo; ++p)
            buffer[p - at] = 0;
        for (uint32_t i = 0; i < want; i += 2)
            sum += buffer[i] | (i + 1 < want ? buffer[i + 1] << 8 : 0);
        at += want;
    }
    // Carries are added back until 16 bits remain: 0x2FFFF becomes 0x10001, then 0x0002.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    uint8_t field[4];
    le::storeU32(field, static_cast<uint32_t>(sum + size));
    if (!file.seek(checksumOffset) || file.write(field, 4) != 4) throw PackError("cannot write the image checksum");
}
