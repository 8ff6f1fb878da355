/*
 * Builds little-endian fixed-width values and length-prefixed texts on top of the derived stream's
 * read and write. The read helpers start from zeroed bytes, so a short read gives zeros for the
 * missing bytes. The write helpers return whatever count write reports.
 */
#include "core/stream.h"

#include <cstring>

uint8_t HvlStream::readU8()
{
    uint8_t value = 0;
    read(&value, 1);
    return value;
}

uint32_t HvlStream::writeU8(uint8_t value)
{
    return write(&value, 1);
}

uint16_t HvlStream::readU16()
{
    uint8_t b[2] = {0, 0};
    read(b, 2);
    // Byte 0 is the low byte: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t HvlStream::writeU16(uint16_t value)
{
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return write(b, 2);
}

uint32_t HvlStream::readU32()
{
    uint8_t b[4] = {0, 0, 0, 0};
    read(b, 4);
    // The top byte is widened first, because shifting it 24 places as an int could reach the sign
    // bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint32_t HvlStream::writeU32(uint32_t value)
{
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)};
    return write(b, 4);
}

HvlText HvlStream::readString()
{
    uint8_t lengthBytes[4];
    // A short length prefix yields an empty text, just as a genuinely empty string does.
    if (read(lengthBytes, 4) != 4) return HvlText();
    uint32_t length =
        lengthBytes[0] | (lengthBytes[1] << 8) | (lengthBytes[2] << 16) | (static_cast<uint32_t>(lengthBytes[3]) << 24);
    // Read in bounded pieces so a corrupt length never allocates more than
    // the stream really holds (plus one piece).
    const uint32_t piece = 65536;
    HvlText text;
    while (text.size() < length) {
        uint32_t want = length - static_cast<uint32_t>(text.size());
        // For example, a length of 200000 is read as 65536, 65536, 65536 and 3392 bytes; a stream
        // that ends after the first piece stops with at most 65536 bytes allocated.
        if (want > piece) want = piece;
        size_t old = text.size();
        text.resize(old + want);
        if (read(&text[old], want) != want) return HvlText();
    }
    return text;
}

void HvlStream::writeString(const HvlText& text)
{
    // The length is written even for an empty text, so readString always finds its four bytes.
    writeU32(static_cast<uint32_t>(text.size()));
    if (!text.empty()) write(text.data(), static_cast<uint32_t>(text.size()));
}
