/*
 * Turns a Windows resource tree (type, name, then language directories leading to data entries)
 * into a flat list of resources with copied data, and lays such a list out again as a fresh tree
 * for a section at a given address. TreeReader walks the tree depth-first, checking each structure
 * against the section bytes and refusing any directory or data entry reached twice. TreeWriter
 * sorts and groups the list with sortedTree and fixes every offset in its constructor. build()
 * then writes directories, entries, data and names in the same order, so its running cursors land
 * on those offsets.
 */
#include "pack/resource_section.h"

#include <algorithm>
#include <map>
#include <set>

#include "pack/byte_fields.h"
#include "pack/pack_error.h"

namespace {

// A directory header is 16 bytes with the named-entry count at 12 and the numbered count at 14;
// each entry is a key field then a target field.
constexpr uint32_t kDirectoryHeaderSize = 16;
constexpr uint32_t kDirectoryEntrySize = 8;
// A data entry holds the data address, size and code page; its last four bytes stay zero.
constexpr uint32_t kDataEntrySize = 16;
// In a key field the high bit marks a name offset instead of a number; in a target field, a
// subdirectory instead of a data entry.
constexpr uint32_t kHighBit = 0x80000000;

[[noreturn]] void damaged(const char* what)
{
    throw PackError(std::string("the stub's resources are damaged: ") + what);
}

class TreeReader {
public:
    // `section` points at the tree root and `sectionRva` is that byte's address, the base that
    // data addresses are measured from.
    TreeReader(const uint8_t* section, uint32_t sectionSize, uint32_t sectionRva)
        : bytes(section), size(sectionSize), rva(sectionRva)
    {
    }

    // Single use: a second call finds the root already visited and throws.
    std::vector<Resource> readAll()
    {
        readDirectory(0, 0, Resource{});
        return resources;
    }

private:
    const uint8_t* bytes;
    uint32_t size;
    uint32_t rva;
    // Without this set, a tree that loops back on itself would recurse without end.
    std::set<uint32_t> visited;  // directories and data entries, each read once
    std::vector<Resource> resources;

    void claim(uint32_t offset, uint64_t length, const char* what)
    {
        if (uint64_t{offset} + length > size) damaged(what);
        if (!visited.insert(offset).second) damaged("an entry is reached twice");
    }

    ResourceKey readKey(uint32_t field)
    {
        if (!(field & kHighBit)) {
            if (field > 0xFFFF) damaged("a resource number is out of range");
            return {static_cast<uint16_t>(field), {}};
        }
        const uint32_t at = field & ~kHighBit;
        if (uint64_t{at} + 2 > size) damaged("a name lies outside the section");
        const uint16_t length = le::loadU16(bytes + at);
        // A zero-length name is refused, so an empty name always means a numbered key in the list.
        if (length == 0 || uint64_t{at} + 2 + 2 * uint64_t{length} > size) damaged("a name lies outside the section");
        ResourceKey key;
        for (uint16_t i = 0; i < length; ++i)
            key.name.push_back(static_cast<char16_t>(le::loadU16(bytes + at + 2 + 2 * i)));
        return key;
    }

    // Levels 0, 1 and 2 are type, name and language; each entry gets its own copy of the path, so
    // siblings do not share keys. Entries keep their file order.
    void readDirectory(uint32_t at, int level, const Resource& path)
    {
        if (uint64_t{at} + kDirectoryHeaderSize > size) damaged("a directory lies outside the section");
        // Named and numbered counts together reach at most 0x1FFFE, so the claimed length below
        // cannot overflow.
        const uint32_t count = uint32_t{le::loadU16(bytes + at + 12)} + le::loadU16(bytes + at + 14);
        claim(at, kDirectoryHeaderSize + uint64_t{count} * kDirectoryEntrySize, "a directory lies outside the section");
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = bytes + at + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            const uint32_t target = le::loadU32(entry + 4);
            Resource next = path;
            ResourceKey key = readKey(le::loadU32(entry));
            if (level == 0) next.type = key;
            if (level == 1) next.name = key;
            if (level < 2) {
                if (!(target & kHighBit)) damaged("a type or name leads to data instead of a directory");
                readDirectory(target & ~kHighBit, level + 1, next);
                continue;
            }
            // Languages must be numbers and must lead to data entries.
            if (!key.name.empty()) damaged("a language is given by name");
            if (target & kHighBit) damaged("a language leads to a directory instead of data");
            next.language = key.id;
            readData(target, next);
        }
    }

    void readData(uint32_t at, Resource resource)
    {
        // Only the data entry is claimed, not the bytes it points at, so two entries may share
        // data; each resource gets its own copy.
        claim(at, kDataEntrySize, "a data entry lies outside the section");
        const uint32_t dataRva = le::loadU32(bytes + at);
        const uint32_t length = le::loadU32(bytes + at + 4);
        resource.codePage = le::loadU32(bytes + at + 8);
        // Checking dataRva against the base first keeps the subtraction from wrapping.
        if (dataRva < rva || uint64_t{dataRva - rva} + length > size) damaged("resource data lies outside the section");
        resource.data.assign(bytes + (dataRva - rva), bytes + (dataRva - rva) + length);
        resources.push_back(std::move(resource));
    }
};

// Key order within a directory: names first, by their units; then numbers.
bool keyBefore(const ResourceKey& a, const ResourceKey& b)
{
    // Names compare by UTF-16 code units and come before every number; numbers follow in ascending
    // order.
    if (a.name.empty() != b.name.empty()) return !a.name.empty();
    if (!a.name.empty()) return a.name < b.name;
    return a.id < b.id;
}

uint32_t alignUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

uint32_t directorySize(size_t entries)
{
    return kDirectoryHeaderSize + kDirectoryEntrySize * static_cast<uint32_t>(entries);
}

struct NameNode {
    ResourceKey key;
    std::vector<const Resource*> languages;
};

struct TypeNode {
    ResourceKey key;
    std::vector<NameNode> names;
};

std::vector<TypeNode> sortedTree(const std::vector<Resource>& resources)
{
    std::vector<const Resource*> sorted;
    for (const Resource& r : resources)
        sorted.push_back(&r);
    // The stable sort keeps input order among resources with equal type, name and language, and
    // all of them are written. Grouping below relies on equal keys being adjacent.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Resource* a, const Resource* b) {
        if (!(a->type == b->type)) return keyBefore(a->type, b->type);
        if (!(a->name == b->name)) return keyBefore(a->name, b->name);
        return a->language < b->language;
    });
    std::vector<TypeNode> types;
    for (const Resource* r : sorted) {
        if (types.empty() || !(types.back().key == r->type)) types.push_back({r->type, {}});
        auto& names = types.back().names;
        if (names.empty() || !(names.back().key == r->name)) names.push_back({r->name, {}});
        names.back().languages.push_back(r);
    }
    return types;
}

// Lays the tree out as: every directory (root, then the name directories,
// then the language directories), the names, the data entries, the data.
class TreeWriter {
public:
    TreeWriter(const std::vector<Resource>& resources, uint32_t sectionRva)
        : types(sortedTree(resources)), rva(sectionRva)
    {
        // The root comes first, then all name directories, then all language directories, then
        // each distinct name once. Data entries start on the next 8-byte boundary, and each
        // resource's data on its own. For two types, the first with three names and the second
        // with one, each with one language: root 32 bytes, name directories at 32 and 72, language
        // directories from 96, names from 192.
        nameDirAt = directorySize(types.size());
        languageDirAt = nameDirAt;
        for (const TypeNode& t : types)
            languageDirAt += directorySize(t.names.size());
        uint32_t at = languageDirAt;
        for (const TypeNode& t : types)
            for (const NameNode& n : t.names)
                at += directorySize(n.languages.size());
        for (const TypeNode& t : types) {
            at = placeName(t.key, at);
            for (const NameNode& n : t.names)
                at = placeName(n.key, at);
        }
        dataEntryAt = alignUp(at, 8);
        dataAt = dataEntryAt + kDataEntrySize * static_cast<uint32_t>(resources.size());
        uint32_t end = dataAt;
        for (const TypeNode& t : types)
            for (const NameNode& n : t.names)
                for (const Resource* r : n.languages) {
                    // Keeps aligning and adding this data within 32 bits.
                    if (r->data.size() > UINT32_MAX - 8 - end) throw PackError("the resources are too large");
                    end = alignUp(end, 8) + static_cast<uint32_t>(r->data.size());
                }
        // Zero filling leaves every header field not written later, such as timestamps, at zero.
        out.assign(end, 0);
        dataAt = dataEntryAt + kDataEntrySize * static_cast<uint32_t>(resources.size());
    }

    std::vector<uint8_t> build()
    {
        // Each write advances nameDirAt or languageDirAt in the same type-then-name order the
        // constructor counted, so every target equals its laid-out offset. Names come last, once
        // each. Single use: `out` is moved away.
        writeHeader(0, types);
        for (size_t t = 0; t < types.size(); ++t) {
            writeEntry(0, t, keyField(types[t].key), kHighBit | nameDirAt);
            writeNameDirectory(types[t]);
        }
        for (const auto& [text, at] : nameOffsets) {
            le::storeU16(&out[at], static_cast<uint16_t>(text.size()));
            for (size_t i = 0; i < text.size(); ++i)
                le::storeU16(&out[at + 2 + 2 * i], text[i]);
        }
        return std::move(out);
    }

private:
    std::vector<TypeNode> types;
    uint32_t rva;
    uint32_t nameDirAt, languageDirAt, dataEntryAt, dataAt;
    std::map<std::u16string, uint32_t> nameOffsets;
    std::vector<uint8_t> out;

    uint32_t placeName(const ResourceKey& key, uint32_t at)
    {
        // A name already placed reuses its string; its length is stored in 16 bits. Each name
        // takes 2 + 2n bytes, so names stay 2-byte aligned.
        if (key.name.empty() || nameOffsets.count(key.name)) return at;
        if (key.name.size() > 0xFFFF) throw PackError("a resource name is too long");
        nameOffsets[key.name] = at;
        return at + 2 + 2 * static_cast<uint32_t>(key.name.size());
    }

    uint32_t keyField(const ResourceKey& key) const
    {
        // Every name was placed in the constructor, so the lookup finds it.
        return key.name.empty() ? key.id : kHighBit | nameOffsets.at(key.name);
    }

    template <class Node>
    void writeHeader(uint32_t at, const std::vector<Node>& entries)
    {
        // Names sort first, so the named entries precede the numbered ones, as the two counts
        // require.
        if (entries.size() > 0xFFFF) throw PackError("too many resources of one kind");
        uint16_t named = 0;
        for (const Node& e : entries)
            named += !e.key.name.empty();
        le::storeU16(&out[at + 12], named);
        le::storeU16(&out[at + 14], static_cast<uint16_t>(entries.size() - named));
    }

    void writeEntry(uint32_t directory, size_t index, uint32_t key, uint32_t target)
    {
        uint8_t* entry = &out[directory + kDirectoryHeaderSize + kDirectoryEntrySize * index];
        le::storeU32(entry, key);
        le::storeU32(entry + 4, target);
    }

    void writeNameDirectory(const TypeNode& type)
    {
        const uint32_t directory = nameDirAt;
        // Takes the current cursor and advances it, so the next type's name directory follows
        // directly.
        nameDirAt += directorySize(type.names.size());
        writeHeader(directory, type.names);
        for (size_t n = 0; n < type.names.size(); ++n) {
            writeEntry(directory, n, keyField(type.names[n].key), kHighBit | languageDirAt);
            writeLanguageDirectory(type.names[n].languages);
        }
    }

    void writeLanguageDirectory(const std::vector<const Resource*>& languages)
    {
        const uint32_t directory = languageDirAt;
        languageDirAt += directorySize(languages.size());
        // Language keys are always numbers, so only the numbered count at 14 is set; entries
        // target data entries, so their high bit stays clear.
        if (languages.size() > 0xFFFF) throw PackError("too many resources of one kind");
        le::storeU16(&out[directory + 14], static_cast<uint16_t>(languages.size()));
        for (size_t l = 0; l < languages.size(); ++l) {
            writeEntry(directory, l, languages[l]->language, dataEntryAt);
            writeData(*languages[l]);
        }
    }

    void writeData(const Resource& resource)
    {
        // Data is aligned as in the constructor, so it lands inside `out`; the entry's address is
        // the section address plus this offset.
        dataAt = alignUp(dataAt, 8);
        le::storeU32(&out[dataEntryAt], rva + dataAt);
        le::storeU32(&out[dataEntryAt + 4], static_cast<uint32_t>(resource.data.size()));
        le::storeU32(&out[dataEntryAt + 8], resource.codePage);
        dataEntryAt += kDataEntrySize;
        std::copy(resource.data.begin(), resource.data.end(), out.begin() + dataAt);
        dataAt += static_cast<uint32_t>(resource.data.size());
    }
};

}  // namespace

std::vector<Resource> readResources(const uint8_t* section, uint32_t size, uint32_t sectionRva)
{
    return TreeReader(section, size, sectionRva).readAll();
}

std::vector<uint8_t> buildResourceSection(const std::vector<Resource>& resources, uint32_t sectionRva)
{
    return TreeWriter(resources, sectionRva).build();
}
