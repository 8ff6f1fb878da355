// A device-independent bitmap in memory: a BITMAPINFOHEADER with room for
// its colour table (or three colour masks) in one block, and the pixels,
// rows top to bottom, each padded to a multiple of four bytes.
#pragma once

#include <windows.h>

#include <cstdint>

class DibImage {
public:
    DibImage() = default;
    ~DibImage() { releaseImage(); }
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    // Replaces the image by an uncleared one of this size. Depths: 1, 4 and
    // 8 bits (with a colour table of 2^bits entries), 16, 24 and 32. False
    // for an empty size, another depth, an image beyond 2 GiB or no memory;
    // the image is then released.
    bool setup(int width, int height, int bitsPerPixel);
    void releaseImage();

    uint32_t headerBlockSize() const { return headerSize; }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header); }
    const BITMAPINFOHEADER* bitmapHeader() const { return header; }
    RGBQUAD* colourTable() const { return palette; }
    int width() const { return imageWidth; }
    int height() const { return imageHeight; }
    int bitsPerPixel() const { return bits; }
    int paletteEntries() const { return entries; }
    int stride() const { return rowBytes; }
    uint8_t* pixels() const { return pixelBuffer; }

private:
    uint32_t headerSize = 0;
    uint8_t* headerBlock = nullptr;
    BITMAPINFOHEADER* header = nullptr;
    RGBQUAD* palette = nullptr;
    HBITMAP bitmap = nullptr;  // owns the pixels when set; never made here
    int imageWidth = 0;
    int imageHeight = 0;
    int bits = 0;
    int entries = 0;
    int rowBytes = 0;
    uint8_t* pixelBuffer = nullptr;
};
