// What makes a package its own: the icon its window and the shell show and
// the version resource of its file properties, put into a copy of the stub;
// and the image checksum over the finished package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pack/icon_file.h"
#include "pack/version_resource.h"

class HvlStream;

// The icon group the stub's window loads.
constexpr uint16_t kMainIconGroup = 101;

struct PackageIdentity {
    std::vector<IconImage> icon;         // empty: the stub's own icon stays
    std::optional<VersionInfo> version;  // none: no version resource
};

// A copy of `stub` whose resource section is rebuilt with the icon group 101
// and its images replaced and the version resource set; every other resource
// stays as it is. The resources must be the last section but for the base
// relocations, which move along behind them. Throws PackError when the stub
// is no program image, is signed, or its resources lie elsewhere.
std::vector<uint8_t> applyPackageIdentity(const std::vector<uint8_t>& stub, const PackageIdentity& identity);

// The version resource of the program image in the first `size` bytes of a
// package; none for a bare payload or an image without one. Throws PackError
// when the image or its resources are damaged.
std::optional<VersionInfo> readPackageVersion(const uint8_t* head, size_t size);

// Writes the image checksum of the finished package in `file` (its first
// `size` bytes). Does nothing when `stub` is no program image.
void writePackageChecksum(HvlStream& file, const std::vector<uint8_t>& stub, uint64_t size);
