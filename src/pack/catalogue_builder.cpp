/*
 * Serialises the archive catalogue: the fixed header, a names table of length-prefixed strings,
 * and an entry table stored byte-planar. The builders are independent; the header takes its sizes
 * from the caller, except the entry table size, which it derives from the entry count.
 */
#include "pack/catalogue_builder.h"

#include "core/byte_order.h"
#include "crypto/password_cipher.h"

std::vector<uint8_t> buildArchiveHeader(const ArchiveHeaderFields& f, const std::string* password)
{
    std::vector<uint8_t> h(kvxa::kArchiveHeaderSize, 0);
    le::storeU32(&h[0], f.enciphered ? kvxa::kFlagEnciphered : 0);
    le::storeU32(&h[4], kvxa::kCurrentVersion);
    le::storeU64(&h[16], f.created);
    // Bytes 32..39 stay zero: the password check value.
    le::storeU64(&h[40], f.entryCount);
    le::storeU64(&h[48], f.totalSize);
    // Entry table size, which matches buildEntryTable's output; for example, 3 entries take 3 *
    // kEntryRecordSize bytes.
    le::storeU64(&h[56], f.entryCount * kvxa::kEntryRecordSize);
    le::storeU64(&h[64], f.namesSize);
    if (password) {
        PasswordCipher cipher;
        cipher.setPassword(0, *password);
        // Enciphering starts at byte 32, so the flags, version and creation time stay readable,
        // while the zero check bytes, counts and sizes are enciphered.
        cipher.encrypt(&h[32], kvxa::kArchiveHeaderSize - 32);
    }
    return h;
}

std::vector<uint8_t> buildNamesTable(const std::vector<std::string>& names)
{
    std::vector<uint8_t> table;
    for (const auto& name : names) {
        uint8_t length[4];
        le::storeU32(length, static_cast<uint32_t>(name.size()));
        // Each name is a 32-bit length followed by its bytes, with no terminator, so an empty name
        // is just a zero length.
        table.insert(table.end(), length, length + 4);
        table.insert(table.end(), name.begin(), name.end());
    }
    return table;
}

std::vector<uint8_t> buildEntryTable(const std::vector<CatalogueRecord>& records)
{
    const size_t count = records.size();
    std::vector<uint8_t> table(count * kvxa::kEntryRecordSize);
    uint8_t record[kvxa::kEntryRecordSize];
    for (size_t j = 0; j < count; ++j) {
        const CatalogueRecord& r = records[j];
        le::storeU32(record + 0, r.crc);
        le::storeU32(record + 4, r.attributes);
        le::storeU64(record + 8, r.recordedTime);
        le::storeU64(record + 16, r.lastWriteTime);
        le::storeU64(record + 24, r.size);
        le::storeU64(record + 32, r.storedSize);
        le::storeU64(record + 40, r.blockOffset);
        le::storeU64(record + 48, r.blockPosition);
        le::storeU64(record + 56, 0);
        // Transposes the records: with 3 entries, byte 1 of entry 2 goes to 1 * 3 + 2 = 5.
        for (size_t k = 0; k < kvxa::kEntryRecordSize; ++k)
            table[k * count + j] = record[k];
    }
    return table;
}
