/*
 * Sizes and allocates an in-memory DIB. setup checks the depth and size, pads each row to four
 * bytes, and allocates one zeroed block holding the header plus the colour table or masks. It then
 * allocates the pixel buffer. releaseImage undoes all of this; when bitmap is set, the pixels
 * belong to it and are freed by deleting the bitmap rather than with free.
 */
#include "ui/dib_image.h"

#include <cstdlib>

namespace {

constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kMaskBytes = 12;  // three colour masks of 16- and 32-bit images
constexpr uint64_t kLargestImage = 0x7FFFFFFF;

// Colour-table entries of a depth, or -1 when the depth is not supported.
int paletteEntriesFor(int bits)
{
    switch (bits) {
        case 1:
        case 4:
        case 8:
            return 1 << bits;
        case 16:
        case 24:
        case 32:
            return 0;
        default:
            return -1;
    }
}

}  // namespace

bool DibImage::setup(int width, int height, int bitsPerPixel)
{
    // Released first, so every failure below leaves an empty image.
    releaseImage();
    const int tableEntries = paletteEntriesFor(bitsPerPixel);
    if (width <= 0 || height <= 0 || tableEntries < 0) return false;

    // In 64 bits: neither the row length nor the image size may wrap.
    const uint64_t stride64 = ((static_cast<uint64_t>(bitsPerPixel) * static_cast<uint32_t>(width) + 31) >> 3) & ~3ull;
    const uint64_t imageBytes = stride64 * static_cast<uint32_t>(height);
    // Height is at least 1, so the stride never exceeds imageBytes, and this bound also keeps the
    // later int cast of the stride in range.
    if (imageBytes > kLargestImage) return false;

    // At 8 bits this is 40 + 4*256 = 1064 bytes; at 32 bits it is 40 + 12 = 52. calloc leaves the
    // masks and palette zero.
    uint32_t blockSize = kHeaderBytes + 4 * static_cast<uint32_t>(tableEntries);
    if (bitsPerPixel == 16 || bitsPerPixel == 32) blockSize += kMaskBytes;
    headerBlock = static_cast<uint8_t*>(std::calloc(blockSize, 1));
    if (!headerBlock) return false;
    headerSize = blockSize;
    header = reinterpret_cast<BITMAPINFOHEADER*>(headerBlock);
    palette = tableEntries > 0 ? reinterpret_cast<RGBQUAD*>(headerBlock + kHeaderBytes) : nullptr;
    imageWidth = width;
    imageHeight = height;
    bits = bitsPerPixel;
    entries = tableEntries;
    rowBytes = static_cast<int>(stride64);

    header->biSize = kHeaderBytes;
    header->biWidth = width;
    header->biHeight = -height;  // top-down rows
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bitsPerPixel);
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(imageBytes);
    header->biClrUsed = static_cast<DWORD>(tableEntries);

    pixelBuffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(imageBytes)));
    if (!pixelBuffer) {
        releaseImage();
        return false;
    }
    return true;
}

void DibImage::releaseImage()
{
    if (bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
        pixelBuffer = nullptr;  // they were the bitmap's
    } else {
        std::free(pixelBuffer);
        pixelBuffer = nullptr;
    }
    std::free(headerBlock);
    headerBlock = nullptr;
    header = nullptr;
    palette = nullptr;
    headerSize = 0;
    imageWidth = imageHeight = bits = entries = rowBytes = 0;
}
