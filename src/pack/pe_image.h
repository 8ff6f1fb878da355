// The parts of a 32- or 64-bit Windows program image the packer rewrites:
// the section table, the data directories, the image size and the checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class HvlStream;

struct PeSection {
    uint32_t headerOffset;  // of its 40-byte entry in the section table
    uint32_t virtualSize;
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
    uint32_t characteristics;
};

struct PeImage {
    uint32_t optionalHeaderOffset;
    uint32_t checksumOffset;
    uint32_t dataDirectoryOffset;
    uint32_t dataDirectoryCount;
    uint32_t fileAlignment;
    uint32_t sectionAlignment;
    std::vector<PeSection> sections;

    // {RVA, size} of data directory `index`; {0, 0} when the image has none.
    struct Directory {
        uint32_t rva = 0;
        uint32_t size = 0;
    };
    Directory directory(const uint8_t* bytes, uint32_t index) const;
    // The section whose virtual span holds `rva`, or none.
    const PeSection* sectionHolding(uint32_t rva) const;
};

constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kCertificateDirectory = 4;
constexpr uint32_t kRelocationDirectory = 5;

// Reads the headers from the first `size` bytes of a file. No value when the
// bytes are no program image (no "MZ", no "PE\0\0"); throws PackError when
// they claim to be one but a header or the section table does not fit.
std::optional<PeImage> readPeImage(const uint8_t* bytes, size_t size);

// Computes the image checksum over the first `size` bytes of `file` (the
// whole package, payload included) and stores it in the header.
void writePeChecksum(HvlStream& file, uint64_t size, uint32_t checksumOffset);
