/*
 * Reads .ico files and builds icon group resources. parseIconFile checks the header and directory,
 * then copies each image's bytes out together with its directory fields. iconGroupResource writes
 * those fields again, with a resource id in place of each file offset. iconGroupIds reads the ids
 * back from an existing group. Problems are reported by throwing PackError.
 */
#include "pack/icon_file.h"

#include <cstring>
#include <string>

#include "pack/byte_fields.h"
#include "pack/pack_error.h"

namespace {

// A reserved word, a type word and an image count.
constexpr uint32_t kHeaderSize = 6;
constexpr uint32_t kFileEntrySize = 16;
// The same as a file entry, but with a 2-byte resource id in place of the 4-byte file offset.
constexpr uint32_t kGroupEntrySize = 14;
constexpr uint16_t kIconType = 1;
constexpr uint32_t kBitmapHeaderSize = 40;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void notAnIcon(const std::string& why)
{
    throw PackError("not a usable icon file: " + why);
}

// An image is a PNG file or a device-independent bitmap whose header has the
// classic 40-byte size (or a later, longer one).
bool isImageData(const std::vector<uint8_t>& data)
{
    if (data.size() >= sizeof kPngSignature && std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0)
        return true;
    // The first word is the bitmap header's own size, which must be at least 40 and fit inside the
    // image.
    return data.size() >= kBitmapHeaderSize && le::loadU32(data.data()) >= kBitmapHeaderSize &&
           le::loadU32(data.data()) <= data.size();
}

}  // namespace

std::vector<IconImage> parseIconFile(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kHeaderSize) notAnIcon("it is shorter than an icon header");
    if (le::loadU16(bytes.data()) != 0 || le::loadU16(bytes.data() + 2) != kIconType)
        notAnIcon("it does not start with an icon header");
    const uint16_t count = le::loadU16(bytes.data() + 4);
    if (count == 0) notAnIcon("it holds no image");
    // Computed in 64 bits; for example, 3 images need 6 + 3 * 16 = 54 bytes.
    const uint64_t directoryEnd = kHeaderSize + uint64_t{count} * kFileEntrySize;
    if (directoryEnd > bytes.size()) notAnIcon("its list of " + std::to_string(count) + " images is cut short");

    std::vector<IconImage> images;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + kHeaderSize + i * kFileEntrySize;
        const uint32_t size = le::loadU32(entry + 8);
        const uint32_t offset = le::loadU32(entry + 12);
        const std::string which = "image " + std::to_string(i + 1);
        // Images may not overlap the header or directory, and the sum is taken in 64 bits so a
        // huge offset cannot wrap past the size check.
        if (size == 0 || offset < directoryEnd || uint64_t{offset} + size > bytes.size())
            notAnIcon(which + " lies outside the file");
        IconImage image{entry[0],
                        entry[1],
                        entry[2],
                        entry[3],
                        le::loadU16(entry + 4),
                        le::loadU16(entry + 6),
                        std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size)};
        if (!isImageData(image.data)) notAnIcon(which + " is neither a PNG nor a bitmap");
        images.push_back(std::move(image));
    }
    return images;
}

// ids needs at least one entry per image, and the image count is written as 16 bits.
std::vector<uint8_t> iconGroupResource(const std::vector<IconImage>& images, const std::vector<uint16_t>& ids)
{
    std::vector<uint8_t> group;
    le::appendU16(group, 0);
    le::appendU16(group, kIconType);
    le::appendU16(group, static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        group.insert(group.end(), {image.width, image.height, image.colourCount, image.reserved});
        le::appendU16(group, image.planes);
        le::appendU16(group, image.bitCount);
        le::appendU32(group, static_cast<uint32_t>(image.data.size()));
        le::appendU16(group, ids[i]);
    }
    return group;
}

std::vector<uint16_t> iconGroupIds(const std::vector<uint8_t>& group)
{
    if (group.size() < kHeaderSize) throw PackError("the stub's icon group is cut short");
    const uint16_t count = le::loadU16(group.data() + 4);
    // For example, 2 entries need 6 + 2 * 14 = 34 bytes.
    if (kHeaderSize + uint64_t{count} * kGroupEntrySize > group.size())
        throw PackError("the stub's icon group is cut short");
    std::vector<uint16_t> ids;
    // The id sits in the last two bytes of each 14-byte entry.
    for (uint16_t i = 0; i < count; ++i)
        ids.push_back(le::loadU16(group.data() + kHeaderSize + i * kGroupEntrySize + 12));
    return ids;
}
