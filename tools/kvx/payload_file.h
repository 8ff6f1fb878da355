// Finds the two root chunks of a self-extracting exe or a bare payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct PayloadRoots {
    std::optional<uint64_t> settings;  // "KVXS"
    std::optional<uint64_t> archive;   // "KVXA"
};

// Scans the first MiB as the stub does. Throws CommandError when the file
// cannot be read.
PayloadRoots locatePayload(const std::string& path);
