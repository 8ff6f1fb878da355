/*
 * Builds the stored image of one block chunk: a header holding the body's size and CRC, then the
 * body, then zero padding, all in one zeroed buffer that is enciphered in place when a password is
 * given.
 */
#include "pack/block_chunk.h"

#include <cstring>

#include "core/chunk.h"
#include "core/crc32.h"
#include "crypto/password_cipher.h"

std::vector<uint8_t> makeBlockChunk(const std::vector<uint8_t>& body, const std::string* password)
{
    HvlCrc32 crc;
    HvlSChunkHeader header = HvlSChunkHeader::defaults();
    std::memcpy(header.tag, "KVXC", 4);
    header.headerSize = kChunkHeaderSize;
    header.bodySize = body.size();
    header.bodyCrc = crc.compute(body.data(), static_cast<uint32_t>(body.size()));
    uint64_t padded = 0;
    header.paddedBodySize(padded);

    std::vector<uint8_t> image(kChunkHeaderSize + padded, 0);
    header.toBytes(image.data());
    // The header CRC covers the serialized header bytes, so the header is written once, its CRC
    // computed over those bytes, then written again with that CRC.
    header.headerCrc = crc.compute(image.data(), kChunkHeaderSize);
    header.toBytes(image.data());
    if (!body.empty()) std::memcpy(image.data() + kChunkHeaderSize, body.data(), body.size());

    if (password) {
        uint8_t plainHeader[kChunkHeaderSize];
        // The body key is salted with the header before encipherment, so that copy must be taken
        // first.
        std::memcpy(plainHeader, image.data(), kChunkHeaderSize);
        PasswordCipher headerCipher;
        headerCipher.setPassword(0, *password);
        headerCipher.encrypt(image.data(), kChunkHeaderSize);
        PasswordCipher bodyCipher;
        bodyCipher.setKey(*password, plainHeader, kChunkHeaderSize);
        // Only body.size() bytes are enciphered, so the padding stays zero.
        bodyCipher.encrypt(image.data() + kChunkHeaderSize, static_cast<int>(body.size()));
    }
    return image;
}
