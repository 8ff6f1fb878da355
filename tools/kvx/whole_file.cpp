/*
 * Reads or writes a whole file through HvlFileStream in bounded pieces, turning every failure into
 * a return value.
 */
#include "whole_file.h"

#include <algorithm>

#include "platform/file_stream.h"

WholeFileRead readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    HvlFileStream file;
    if (!file.open(path, HvlFileStream::kReadDiskFile)) return WholeFileRead::CannotOpen;
    bytes.clear();
    // Chunks of 64 KiB are appended until read returns zero.
    uint8_t chunk[65536];
    uint32_t n;
    while ((n = file.read(chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // A short read and an error look alike: the size decides.
    return bytes.size() == file.fileSize() ? WholeFileRead::Done : WholeFileRead::CannotRead;
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
    HvlFileStream file;
    if (!file.open(path, HvlFileStream::kWriteCreate)) return false;
    for (size_t at = 0; at < text.size();) {
        // At most 1 MiB per call keeps count within uint32_t; e.g. 2.5 MiB goes out as 1, 1 and
        // 0.5 MiB.
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(text.size() - at, 1u << 20));
        if (file.write(text.data() + at, count) != count) return false;
        at += count;
    }
    // The close result is returned, so a failure reported on closing also gives false.
    return file.close();
}
