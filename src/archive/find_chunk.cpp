// Locating a root chunk by scanning the beginning of a file: nothing points
// at the payload, so the first valid header with the tag marks it.
#include <cstring>
#include <memory>
#include <new>

#include "archive/kvxa_file.h"
#include "core/chunk.h"
#include "platform/file_stream.h"

int64_t HvlKVXAFile::findChunkInFile(HvlFileStream& file, const HvlText& tag)
{
    const uint64_t scanLimit = 0x100000;
    if (!file.isOpen()) {
        fail(ReadFailure::kArchiveNotOpen, file.name());
        return 0;
    }
    uint64_t size = file.fileSize();
    uint32_t n = static_cast<uint32_t>(size < scanLimit ? size : scanLimit);
    if (n < kChunkHeaderSize) return 0;
    if (tag.size() < 4) return -1;
    std::unique_ptr<uint8_t[]> head(new (std::nothrow) uint8_t[n]);
    if (!head) {
        fail(ReadFailure::kBuffersUnavailable, archivePath);
        return 0;
    }
    if (!file.seek(0) || file.read(head.get(), n) != n) {
        // The reader's own archive path is named, as the driver expects.
        fail(ReadFailure::kArchiveUnreadable, archivePath);
        return 0;
    }
    // The tag's first byte is looked for with memchr: a byte-by-byte compare
    // at every offset of a mebibyte shows at every start.
    const uint8_t* const begin = head.get();
    const uint8_t* const last = begin + (n - kChunkHeaderSize);  // last offset a header fits at
    const uint8_t* at = begin;
    while (at <= last) {
        const void* found = std::memchr(at, static_cast<uint8_t>(tag[0]), static_cast<size_t>(last - at) + 1);
        if (!found) break;
        at = static_cast<const uint8_t*>(found);
        if (std::memcmp(at, tag.data(), 4) == 0 && isValidChunkHeader(at)) return at - begin;
        ++at;
    }
    return -1;
}
