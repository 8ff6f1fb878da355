#include "payload_file.h"

#include <cstring>

#include "archive/kvxa_file.h"
#include "commands.h"
#include "core/chunk.h"
#include "platform/file_stream.h"

namespace {

// The reader's scan answers 0 both for "at offset 0" and for failure, so a
// 0 is confirmed by checking the header at offset 0 directly.
bool validRootAtStart(HvlFileStream& file, const char* tag)
{
    uint8_t header[32];
    if (!file.seek(0) || file.read(header, 32) != 32) return false;
    return std::memcmp(header, tag, 4) == 0 && isValidChunkHeader(header);
}

}  // namespace

void openInput(HvlFileStream& file, const std::string& path)
{
    if (!file.open(path, HvlFileStream::kReadExisting)) throw CommandError(path + ": cannot open");
}

std::optional<uint64_t> locateRoot(HvlKVXAFile& reader, HvlFileStream& file, const char* tag)
{
    int64_t at = reader.findChunkInFile(file, tag);
    if (at < 0) return std::nullopt;
    if (at == 0 && !validRootAtStart(file, tag)) return std::nullopt;
    return static_cast<uint64_t>(at);
}
