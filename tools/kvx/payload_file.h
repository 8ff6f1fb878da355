// Finds the two root chunks of a self-extracting exe or a bare payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class HvlKVXAFile;

// Scans the first MiB for one root as the stub does, with the caller's
// reader. Throws CommandError when the file cannot be opened.
std::optional<uint64_t> locateRoot(HvlKVXAFile& reader, const std::string& path, const char* tag);
