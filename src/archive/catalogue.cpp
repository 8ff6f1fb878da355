// The catalogue: the "IARC" header with its checks, the names table "IFNM"
// and the byte-planar entry table "IFDT", both stored as block streams.
#include <new>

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
    if (payloadOffset > size || !archive.seek(payloadOffset)) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
    return root.attach(&archive, payloadOffset, size - payloadOffset);
}

HvlSChunk* HvlKVXAFile::findInfoChild(HvlSChunk& root, const char* tag)
{
    return root.findChild("KVXA")->findChild("INFO")->findChild(tag);
}

// Reads the 80 "IARC" bytes as stored. False after a size or CRC message;
// chunk and read failures are thrown to the caller.
bool HvlKVXAFile::readArchiveHeader(HvlFileStream& archive, uint8_t header[kvxa::kArchiveHeaderSize])
{
    HvlSChunk root;
    attachRoot(root, archive);
    HvlSChunk* chunk = findInfoChild(root, "IARC");
    if (!archive.seek(chunk->bodyOffset())) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
    if (chunk->bodySize() != kvxa::kArchiveHeaderSize) return fail(ReadFailure::kHeaderSizeWrong, HvlText());
    if (archive.read(header, kvxa::kArchiveHeaderSize) != kvxa::kArchiveHeaderSize)
        throw ReaderFailure{ReadFailure::kArchiveUnreadable};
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
void HvlKVXAFile::decodeTable(HvlFileStream& archive, HvlSChunk* chunk, uint64_t size, HvlMemoryStream& out)
{
    uint64_t fileSize = archive.fileSize();
    uint64_t start = chunk->bodyOffset();
    if (start > fileSize) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
    uint64_t mostBlocks = (fileSize - start) / kChunkHeaderSize;
    if ((size + kBlockBufferSize - 1) / kBlockBufferSize > mostBlocks) throw ReaderFailure{ReadFailure::kCatalogueSizesInvalid};

    if (!archive.seek(start)) throw ReaderFailure{ReadFailure::kArchiveUnreadable};
    if (!out.allocate(size < 65536 ? static_cast<uint32_t>(size) : 65536)) throw std::bad_alloc();
    startWalk(archive, false);
    BlockWalkEnd walkEnd(pipeline);
    copyData(&out, size);
}

// `entryCount` records of a u32 length and that many bytes; each must fit.
void HvlKVXAFile::parseNames(const uint8_t* table, uint64_t size)
{
    uint64_t at = 0;
    for (uint64_t i = 0; i < catalogueEntries; ++i) {
        if (size - at < 4) throw ReaderFailure{ReadFailure::kNamesDamaged};
        uint32_t length = kvxa::loadU32(table + at);
        at += 4;
        if (length > size - at) throw ReaderFailure{ReadFailure::kNamesDamaged};
        names.emplace_back(reinterpret_cast<const char*>(table + at), length);
        at += length;
    }
}

// Byte k of entry j is at k * entryCount + j.
void HvlKVXAFile::parseEntries(const uint8_t* table, uint64_t size)
{
    size_t count = static_cast<size_t>(catalogueEntries);
    if (size != static_cast<uint64_t>(count) * kvxa::kEntryRecordSize) throw ReaderFailure{ReadFailure::kEntryTableDamaged};
    entries.resize(count);
    for (size_t k = 0; k < kvxa::kEntryRecordSize; ++k) {
        const uint8_t* plane = table + k * count;
        for (size_t j = 0; j < count; ++j) entries[j].bytes[k] = plane[j];
    }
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
        if (!catalogueSizesFit(header)) throw ReaderFailure{ReadFailure::kCatalogueSizesInvalid};
        catalogueEntries = header.entryCount();
        totalSize = header.totalSize();

        HvlSChunk root;
        attachRoot(root, archive);
        {
            HvlMemoryStream table;
            decodeTable(archive, findInfoChild(root, "IFNM"), header.namesSize(), table);
            parseNames(table.data(), header.namesSize());
        }
        {
            HvlMemoryStream table;
            decodeTable(archive, findInfoChild(root, "IFDT"), header.tableSize(), table);
            parseEntries(table.data(), header.tableSize());
        }
        return true;
    });
    if (!loaded) {
        dropCatalogue();
        return false;
    }
    catalogueLoaded = true;
    return true;
}
