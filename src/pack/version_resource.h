// The version resource of a package: four-part file and product numbers and
// the descriptive texts Windows shows in the file's properties, written in
// U.S. English with Unicode texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VersionNumber {
    uint16_t parts[4] = {0, 0, 0, 0};

    std::string text() const;  // "a.b.c.d"
    bool operator==(const VersionNumber& other) const;
};

// Accepts exactly four decimal numbers from 0 to 65535 joined by dots.
std::optional<VersionNumber> parseVersionNumber(const std::string& text);

struct VersionInfo {
    VersionNumber fileVersion;
    VersionNumber productVersion;
    std::string productName;
    std::string companyName;
    std::string fileDescription;
    std::string legalCopyright;
    std::string originalFilename;
    std::string comments;

    bool operator==(const VersionInfo& other) const;
};

// The texts: their key in the configuration file and in the resource.
struct VersionTextKey {
    const char* configKey;
    const char* resourceKey;
    std::string VersionInfo::*field;
};
extern const VersionTextKey kVersionTextKeys[6];

// The resource's bytes. Empty texts are left out; the two numbers are also
// written as texts. Throws PackError when a text holds a NUL character or is
// not UTF-8, or when the whole no longer fits the resource's 16-bit sizes.
std::vector<uint8_t> buildVersionResource(const VersionInfo& info);

// Reads the numbers and the known texts back (of the first string table).
// Throws PackError when the resource's structure is damaged.
VersionInfo parseVersionResource(const std::vector<uint8_t>& bytes);
