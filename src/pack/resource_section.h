// A program image's resources as a flat list, read from and laid out as the
// three-level tree (type, name, language) of a resource section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A resource type or name: a number, or a UTF-16 name when `name` is set.
struct ResourceKey {
    uint16_t id = 0;
    std::u16string name;

    bool operator==(const ResourceKey& other) const { return id == other.id && name == other.name; }
};

constexpr uint16_t kResourceIcon = 3;
constexpr uint16_t kResourceIconGroup = 14;
constexpr uint16_t kResourceVersion = 16;

struct Resource {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    uint32_t codePage = 0;
    std::vector<uint8_t> data;
};

// Reads the tree that starts at the first byte of `section` (`size` bytes as
// stored in the file, loaded at `sectionRva`). Throws PackError when a
// directory, name or data entry lies outside the section or is reached twice.
std::vector<Resource> readResources(const uint8_t* section, uint32_t size, uint32_t sectionRva);

// The section's bytes (not padded to the file alignment) holding `resources`
// when loaded at `sectionRva`. Named keys come before numbered ones, as the
// system's lookup expects; numbers ascend.
std::vector<uint8_t> buildResourceSection(const std::vector<Resource>& resources, uint32_t sectionRva);
