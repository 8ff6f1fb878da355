// The catalogue: the "IARC" header with its checks, the names table "IFNM"
// and the byte-planar entry table "IFDT", both stored as block streams.
#include "archive/kvxa_file.h"
#include "core/chunk.h"
#include "core/memory_stream.h"
#include "crypto/password_cipher.h"
#include "platform/file_stream.h"

using kvxa::ArchiveHeader;

// The archive tree is searched from payloadOffset to the end of the file.
bool HvlKVXAFile::attachRoot(HvlSChunk& root, HvlFileStream& archive)
{
    uint64_t size = archive.fileSize();
    if (payloadOffset > size || !archive.seek(payloadOffset)) return stop(ReadFailure::kArchiveUnreadable);
    return root.attach(&archive, payloadOffset, size - payloadOffset);
}

HvlSChunk* HvlKVXAFile::findInfoChild(HvlSChunk& root, const char* tag)
{
    HvlSChunk* archive = root.findChild("KVXA");
    HvlSChunk* info = archive ? archive->findChild("INFO") : nullptr;
    HvlSChunk* found = info ? info->findChild(tag) : nullptr;
    if (!found) stop(ReadFailure::kChunkTreeDamaged);
    return found;
}

// Reads the 80 "IARC" bytes as stored. False after a size or CRC message,
// or after a stop() for a chunk or read failure.
bool HvlKVXAFile::readArchiveHeader(HvlFileStream& archive, uint8_t header[kvxa::kArchiveHeaderSize])
{
    HvlSChunk root;
    if (!attachRoot(root, archive)) return false;
    HvlSChunk* chunk = findInfoChild(root, "IARC");
    if (!chunk) return false;
    if (!archive.seek(chunk->bodyOffset())) return stop(ReadFailure::kArchiveUnreadable);
    if (chunk->bodySize() != kvxa::kArchiveHeaderSize) return fail(ReadFailure::kHeaderSizeWrong, HvlText());
    if (archive.read(header, kvxa::kArchiveHeaderSize) != kvxa::kArchiveHeaderSize)
        return stop(ReadFailure::kArchiveUnreadable);
    if (crc.compute(header, kvxa::kArchiveHeaderSize) != chunk->bodyCrc())
        return fail(ReadFailure::kHeaderCrcWrong, HvlText());
    return true;
}

bool HvlKVXAFile::readEncipheredFlag(bool& flag)
{
    if (!archiveReady()) return false;
    return guarded([&] {
        uint8_t header[kvxa::kArchiveHeaderSize];
        if (!readArchiveHeader(*archiveFile, header)) return false;
        flag = (ArchiveHeader{header}.flags() & kvxa::kFlagEnciphered) != 0;
        return true;
    });
}

// Sizes must agree with each other and stay within kCatalogueLimit before
// anything is allocated for them: 64 table bytes and at least a 4-byte name
// record per entry.
bool HvlKVXAFile::catalogueSizesFit(const ArchiveHeader& header)
{
    uint64_t count = header.entryCount();
    uint64_t tableSize = header.tableSize();
    uint64_t namesSize = header.namesSize();
    if (tableSize > kCatalogueLimit || namesSize > kCatalogueLimit) return false;
    if (tableSize % kvxa::kEntryRecordSize != 0 || tableSize / kvxa::kEntryRecordSize != count) return false;
    return namesSize / 4 >= count;
}

// Decodes `size` bytes of the block stream that forms `chunk`'s body. The
// buffer grows with what is really decoded; a size that even full blocks
// filling the rest of the file could not produce is refused up front.
bool HvlKVXAFile::decodeTable(HvlFileStream& archive, HvlSChunk* chunk, uint64_t size, HvlMemoryStream& out)
{
    if (!chunk) return false;
    uint64_t fileSize = archive.fileSize();
    uint64_t start = chunk->bodyOffset();
    if (start > fileSize) return stop(ReadFailure::kArchiveUnreadable);
    uint64_t mostBlocks = (fileSize - start) / kChunkHeaderSize;
    if ((size + kBlockBufferSize - 1) / kBlockBufferSize > mostBlocks) return stop(ReadFailure::kCatalogueSizesInvalid);

    if (!archive.seek(start)) return stop(ReadFailure::kArchiveUnreadable);
    if (!out.allocate(size < 65536 ? static_cast<uint32_t>(size) : 65536))
        return stop(ReadFailure::kBuffersUnavailable);
    if (!startWalk(archive, false)) return false;
    BlockWalkEnd walkEnd(pipeline);
    return copyData(&out, size);
}

// `entryCount` records of a u32 length and that many bytes; each must fit.
bool HvlKVXAFile::parseNames(const uint8_t* table, uint64_t size)
{
    // At most kCatalogueLimit / 4 entries: the list itself is a big buffer.
    if (!names.tryReserve(static_cast<size_t>(catalogueEntries))) return stop(ReadFailure::kBuffersUnavailable);
    uint64_t at = 0;
    for (uint64_t i = 0; i < catalogueEntries; ++i) {
        if (size - at < 4) return stop(ReadFailure::kNamesDamaged);
        uint32_t length = kvxa::loadU32(table + at);
        at += 4;
        if (length > size - at) return stop(ReadFailure::kNamesDamaged);
        names.emplace_back(reinterpret_cast<const char*>(table + at), length);
        at += length;
    }
    return true;
}

// Byte k of entry j is at k * entryCount + j.
bool HvlKVXAFile::parseEntries(const uint8_t* table, uint64_t size)
{
    size_t count = static_cast<size_t>(catalogueEntries);
    if (size != static_cast<uint64_t>(count) * kvxa::kEntryRecordSize) return stop(ReadFailure::kEntryTableDamaged);
    if (!entries.tryReserve(count)) return stop(ReadFailure::kBuffersUnavailable);
    entries.resize(count);
    for (size_t k = 0; k < kvxa::kEntryRecordSize; ++k) {
        const uint8_t* plane = table + k * count;
        for (size_t j = 0; j < count; ++j)
            entries[j].bytes[k] = plane[j];
    }
    return true;
}

bool HvlKVXAFile::loadCatalogue(HvlFileStream& archive)
{
    dropCatalogue();
    if (useKeyFile && !passwordFromKeyFile()) return false;
    const bool loaded = guarded([&] {
        uint8_t bytes[kvxa::kArchiveHeaderSize];
        if (!readArchiveHeader(archive, bytes)) return false;
        ArchiveHeader header{bytes};
        const bool archiveEnciphered = (header.flags() & kvxa::kFlagEnciphered) != 0;
        if (!enciphered && archiveEnciphered) return fail(ReadFailure::kPasswordNeeded, HvlText());
        enciphered = archiveEnciphered;
        if (enciphered) {
            PasswordCipher cipher;
            cipher.setPassword(0, password);
            cipher.decrypt(bytes + kvxa::kEncipheredHeaderStart,
                           kvxa::kArchiveHeaderSize - kvxa::kEncipheredHeaderStart);
            if (header.passwordCheck() != 0) return fail(ReadFailure::kPasswordWrong, HvlText());
        }
        archiveVersion = header.version();
        if (archiveVersion > kvxa::kCurrentVersion) return fail(ReadFailure::kVersionTooNew, HvlText());
        if (!catalogueSizesFit(header)) return stop(ReadFailure::kCatalogueSizesInvalid);
        catalogueEntries = header.entryCount();
        totalSize = header.totalSize();

        HvlSChunk root;
        if (!attachRoot(root, archive)) return false;
        {
            HvlMemoryStream table;
            if (!decodeTable(archive, findInfoChild(root, "IFNM"), header.namesSize(), table)) return false;
            if (!parseNames(table.data(), header.namesSize())) return false;
        }
        HvlMemoryStream table;
        if (!decodeTable(archive, findInfoChild(root, "IFDT"), header.tableSize(), table)) return false;
        return parseEntries(table.data(), header.tableSize());
    });
    if (!loaded) {
        dropCatalogue();
        return false;
    }
    catalogueLoaded = true;
    return true;
}
