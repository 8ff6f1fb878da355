// Finds the two root chunks of a self-extracting exe or a bare payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class HvlFileStream;
class HvlKVXAFile;

// Opens `path` for reading, once per command. Throws CommandError when it
// cannot be opened.
void openInput(HvlFileStream& file, const std::string& path);

// Scans the first MiB of the open file for one root as the stub does, with
// the caller's reader.
std::optional<uint64_t> locateRoot(HvlKVXAFile& reader, HvlFileStream& file, const char* tag);
