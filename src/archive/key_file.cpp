// Key files: the SHA-512 digest of any file serves as the password.
#include <memory>
#include <new>

#include "archive/kvxa_file.h"
#include "crypto/sha512.h"
#include "platform/file_stream.h"

// Any ordinary file on disk will do; pipes, devices and FIFOs are refused,
// so that nobody on the other end can stall the reader or act as us.
bool HvlKVXAFile::digestInto(const HvlText& path, Sha512& digest)
{
    HvlFileStream file;
    if (!file.open(path, HvlFileStream::kReadDiskFile)) return fail(ReadFailure::kKeyFileNotOpen, path);
    const uint32_t pieceSize = 65536;
    std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[pieceSize]);
    if (!piece) return fail(ReadFailure::kBuffersUnavailable, path);
    digest.reset();
    for (uint64_t remaining = file.fileSize(); remaining > 0;) {
        uint32_t want = remaining < pieceSize ? static_cast<uint32_t>(remaining) : pieceSize;
        if (file.read(piece.get(), want) != want) return fail(ReadFailure::kKeyFileUnreadable, path);
        digest.update(piece.get(), want);
        remaining -= want;
    }
    digest.finish();
    return true;
}

bool HvlKVXAFile::keyFilePassword(const HvlText& path, HvlText& text)
{
    Sha512 digest;
    if (!digestInto(path, digest)) return false;
    text = digest.hexDigest();
    return true;
}

bool HvlKVXAFile::passwordFromKeyFile()
{
    return keyFilePassword(keyFilePath, password);
}
