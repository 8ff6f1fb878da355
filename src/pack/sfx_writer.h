// Assembles a self-extracting file: the stub's image, then the settings
// root, then the archive root, each found later by scanning the first MiB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/archive_writer.h"
#include "settings/settings_format.h"

class HvlStream;

// The scan for each root covers only the first MiB of the file.
constexpr uint64_t kPayloadScanLimit = 0x100000;

struct SfxLayout {
    uint64_t settingsOffset = 0;
    uint64_t archiveOffset = 0;
    uint64_t totalSize = 0;
    uint64_t contentBlocks = 0;
};

// Writes stub (may be empty: a bare payload), settings and archive into `out`
// from position 0, then the image checksum when the stub is a program image
// (so `out` must be readable). Throws PackError, e.g. when the stub and
// settings leave the archive root beyond the scanned first MiB.
SfxLayout writeSelfExtractor(HvlStream& out, const std::vector<uint8_t>& stub, const SfxSettings& settings,
                             const std::vector<PackEntry>& entries, const ArchiveWriterOptions& options,
                             const ContentReader& reader = readFileContents);
