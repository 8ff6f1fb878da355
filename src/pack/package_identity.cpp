/*
 * Puts a chosen icon and version resource into a copy of a stub program image by rebuilding its
 * resource section, reads a version resource back from a package head, and writes the image
 * checksum. applyPackageIdentity first checks with placeOfResources that the resources can be
 * rewritten in place. It edits the flat list from readResources with replaceIcon and
 * replaceVersion and lays it out again with buildResourceSection. Then it patches the section
 * header, data directories and image size to match. The checksum field is zeroed there and is
 * filled only by writePackageChecksum, once the whole package, payload included, has been written.
 */
#include "pack/package_identity.h"

#include <algorithm>
#include <set>

#include "pack/byte_fields.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/resource_section.h"

namespace {

// Section flag for initialized data; only a section carrying it counts toward the optional
// header's initialized-data total that resizeResources adjusts.
constexpr uint32_t kInitializedData = 0x40;
constexpr uint16_t kVersionId = 1;
constexpr uint16_t kNeutralLanguage = 0;

// The alignment must be a power of two, which readPeImage checks; for example alignUp(0x1234,
// 0x200) is 0x1400.
uint32_t alignUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

bool isNumbered(const Resource& r, uint16_t type)
{
    return r.type.name.empty() && r.type.id == type;
}

// Matches group 101 in any language, so every language variant of the main icon group is treated
// alike.
bool isMainIconGroup(const Resource& r)
{
    return isNumbered(r, kResourceIconGroup) && r.name.name.empty() && r.name.id == kMainIconGroup;
}

// Where the resources sit: their section must start with the tree and come
// last, but for the base relocations, which hold no addresses of their own
// and so can move along behind the rebuilt resources.
struct ResourcePlace {
    const PeSection* resources;
    const PeSection* relocations;  // the one section after it, or none
};

ResourcePlace placeOfResources(const std::vector<uint8_t>& stub, const PeImage& image)
{
    // Changing any byte of the image would make an existing signature not match, so a non-empty
    // certificate directory stops the rebuild.
    if (image.directory(stub.data(), kCertificateDirectory).size != 0)
        throw PackError("the stub is signed; sign the finished package instead");
    const PeImage::Directory resources = image.directory(stub.data(), kResourceDirectory);
    const PeSection* section = resources.rva ? image.sectionHolding(resources.rva) : nullptr;
    if (!section) throw PackError("the stub has no resource section");
    const PeImage::Directory relocations = image.directory(stub.data(), kRelocationDirectory);
    ResourcePlace place{section, nullptr};
    const PeSection* last = section;
    // The tree must begin at the section start, because the rebuilt tree is written there.
    bool fits = resources.rva == section->virtualAddress;
    for (const PeSection& other : image.sections) {
        // Lower sections, and the resource section itself, must keep their raw data wholly before
        // the resources' raw data, since that prefix is copied unchanged.
        if (&other == section || other.virtualAddress < section->virtualAddress) {
            fits = fits && (&other == section || uint64_t{other.rawOffset} + other.rawSize <= section->rawOffset);
            continue;
        }
        // A later section passes only once, only where the relocation directory starts, with the
        // relocations fitting its virtual and raw size, and only when its raw data directly
        // follows the resources; a second later section leaves fits false.
        const bool holdsOnlyRelocations = !place.relocations && relocations.rva == other.virtualAddress &&
                                          relocations.size <= other.virtualSize && other.rawSize >= relocations.size &&
                                          other.rawOffset == uint64_t{section->rawOffset} + section->rawSize;
        fits = fits && holdsOnlyRelocations;
        place.relocations = &other;
        last = &other;
    }
    // The output holds only the prefix, resources and relocations, so any bytes after the last
    // section's raw data would be lost.
    if (!fits || uint64_t{last->rawOffset} + last->rawSize != stub.size())
        throw PackError("the stub's resources are not its last section; they cannot be rebuilt");
    return place;
}

void replaceIcon(std::vector<Resource>& resources, const std::vector<IconImage>& icon)
{
    auto group = std::find_if(resources.begin(), resources.end(), isMainIconGroup);
    if (group == resources.end()) throw PackError("the stub has no icon group 101 to replace");
    const uint16_t language = group->language;
    std::set<uint16_t> replaced;
    // Ids are gathered from every language variant before anything is erased, so an image listed
    // by any of them goes.
    for (const Resource& r : resources)
        if (isMainIconGroup(r))
            for (uint16_t id : iconGroupIds(r.data))
                replaced.insert(id);
    const auto goes = [&](const Resource& r) {
        return isMainIconGroup(r) || (isNumbered(r, kResourceIcon) && r.name.name.empty() && replaced.count(r.name.id));
    };
    resources.erase(std::remove_if(resources.begin(), resources.end(), goes), resources.end());

    // Icons of other groups keep their numbers; new images take the lowest free ones. With icons 1
    // and 2 remaining and three images, the new ids are 3, 4 and 5.
    std::set<uint16_t> used;
    for (const Resource& r : resources)
        if (isNumbered(r, kResourceIcon) && r.name.name.empty()) used.insert(r.name.id);
    std::vector<uint16_t> ids;
    uint32_t next = 1;
    for (const IconImage& image : icon) {
        while (used.count(static_cast<uint16_t>(next)))
            ++next;
        if (next > 0xFFFF) throw PackError("the icon has more images than a program can hold");
        ids.push_back(static_cast<uint16_t>(next));
        resources.push_back({{kResourceIcon, {}}, {ids.back(), {}}, language, 0, image.data});
        ++next;
    }
    resources.push_back({{kResourceIconGroup, {}}, {kMainIconGroup, {}}, language, 0, iconGroupResource(icon, ids)});
}

void replaceVersion(std::vector<Resource>& resources, const VersionInfo& version)
{
    // Every numbered version resource goes, whatever its name or language, so exactly one remains:
    // id 1, neutral language, code page 0.
    resources.erase(std::remove_if(resources.begin(), resources.end(),
                                   [](const Resource& r) { return isNumbered(r, kResourceVersion); }),
                    resources.end());
    resources.push_back({{kResourceVersion, {}}, {kVersionId, {}}, kNeutralLanguage, 0, buildVersionResource(version)});
}

// The headers that describe the resource section's size, for a new size.
void resizeResources(std::vector<uint8_t>& out, const PeImage& image, const PeSection& section, uint32_t newSize)
{
    // Offsets 8 and 16 of the section entry are its virtual and raw size; the raw offset stays, as
    // the section does not move.
    const uint32_t rawSize = alignUp(newSize, image.fileAlignment);
    uint8_t* header = &out[section.headerOffset];
    le::storeU32(header + 8, newSize);
    le::storeU32(header + 16, rawSize);
    le::storeU32(&out[image.dataDirectoryOffset + kResourceDirectory * 8 + 4], newSize);
    uint8_t* optional = &out[image.optionalHeaderOffset];
    // Adjusted by the change in raw size; unsigned wrapping still gives the right total when it
    // shrinks, e.g. raw 0x3000 to 0x1200 lowers it by 0x1E00.
    if (section.characteristics & kInitializedData)
        le::storeU32(optional + 8, le::loadU32(optional + 8) - section.rawSize + rawSize);
}

// Appends the relocation section behind the resources at the next free
// address and points its header and directory there.
void moveRelocations(std::vector<uint8_t>& out, const std::vector<uint8_t>& stub, const PeImage& image,
                     const PeSection& relocations, uint32_t virtualAddress)
{
    // The bytes are copied unchanged behind the padded resources; only the virtual address (offset
    // 12), raw offset (offset 20) and the directory address move.
    const uint32_t rawOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), stub.begin() + relocations.rawOffset,
               stub.begin() + relocations.rawOffset + relocations.rawSize);
    uint8_t* header = &out[relocations.headerOffset];
    le::storeU32(header + 12, virtualAddress);
    le::storeU32(header + 20, rawOffset);
    le::storeU32(&out[image.dataDirectoryOffset + kRelocationDirectory * 8], virtualAddress);
}

}  // namespace

std::vector<uint8_t> applyPackageIdentity(const std::vector<uint8_t>& stub, const PackageIdentity& identity)
{
    const std::optional<PeImage> image = readPeImage(stub.data(), stub.size());
    if (!image) throw PackError("the stub is not a Windows program image");
    const ResourcePlace place = placeOfResources(stub, *image);
    const PeSection& section = *place.resources;
    std::vector<Resource> resources =
        readResources(stub.data() + section.rawOffset, section.rawSize, section.virtualAddress);
    if (!identity.icon.empty()) replaceIcon(resources, identity.icon);
    if (identity.version) replaceVersion(resources, *identity.version);

    const std::vector<uint8_t> rebuilt = buildResourceSection(resources, section.virtualAddress);
    // Capping the section at 1 GiB leaves headroom in the 32-bit sums below, such as the section
    // address plus its size.
    if (rebuilt.size() > 0x40000000) throw PackError("the resources are too large");
    const uint32_t newSize = static_cast<uint32_t>(rebuilt.size());
    // Everything the stub had from the resource section on is dropped here and written afresh
    // below.
    std::vector<uint8_t> out(stub.begin(), stub.begin() + section.rawOffset);
    out.insert(out.end(), rebuilt.begin(), rebuilt.end());
    // Zero padding makes the raw size written by resizeResources match the bytes present.
    out.resize(out.size() + (alignUp(newSize, image->fileAlignment) - newSize), 0);
    resizeResources(out, *image, section, newSize);
    // Address 0x5000, new size 0x1234 and alignment 0x1000 give 0x7000; relocations of virtual
    // size 0x300 there push the end to 0x8000.
    uint32_t imageEnd = alignUp(section.virtualAddress + newSize, image->sectionAlignment);
    if (place.relocations) {
        moveRelocations(out, stub, *image, *place.relocations, imageEnd);
        imageEnd = alignUp(imageEnd + place.relocations->virtualSize, image->sectionAlignment);
    }
    // Offset 56 of the optional header is the image size in both the 32- and 64-bit layouts.
    le::storeU32(&out[image->optionalHeaderOffset + 56], imageEnd);
    le::storeU32(&out[image->checksumOffset], 0);  // computed over the whole package later
    return out;
}

// Unlike placeOfResources, this accepts a tree that does not start at its section's start: it
// reads from the directory's address, using that as the base for data addresses. The first
// numbered version resource in tree order is parsed.
std::optional<VersionInfo> readPackageVersion(const uint8_t* head, size_t size)
{
    const std::optional<PeImage> image = readPeImage(head, size);
    if (!image) return std::nullopt;
    const PeImage::Directory directory = image->directory(head, kResourceDirectory);
    if (directory.rva == 0) return std::nullopt;
    const PeSection* section = image->sectionHolding(directory.rva);
    // The tree start must lie in the section's raw data, and that data within the bytes given.
    if (!section || directory.rva - section->virtualAddress >= section->rawSize ||
        uint64_t{section->rawOffset} + section->rawSize > size)
        throw PackError("the program image's resources lie outside its file");
    const uint32_t skip = directory.rva - section->virtualAddress;
    for (const Resource& r : readResources(head + section->rawOffset + skip, section->rawSize - skip, directory.rva))
        if (isNumbered(r, kResourceVersion)) return parseVersionResource(r.data);
    return std::nullopt;
}

void writePackageChecksum(HvlStream& file, const std::vector<uint8_t>& stub, uint64_t size)
{
    // The package begins with the stub, so the checksum offset read from the stub is also the
    // package's; this must run after the whole package is written.
    if (const std::optional<PeImage> image = readPeImage(stub.data(), stub.size()))
        writePeChecksum(file, size, image->checksumOffset);
}
