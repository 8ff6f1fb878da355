// An icon file (.ico) and the resources that carry it in a program image:
// one icon resource per image and a group listing them.
#pragma once

#include <cstdint>
#include <vector>

struct IconImage {
    uint8_t width;  // 0 stands for 256
    uint8_t height;
    uint8_t colourCount;
    uint8_t reserved;
    uint16_t planes;
    uint16_t bitCount;
    std::vector<uint8_t> data;  // a PNG file or a DIB without file header
};

// Every image of the file, in its order. Throws PackError naming what is
// wrong when the bytes are no icon file or an image lies outside them.
std::vector<IconImage> parseIconFile(const std::vector<uint8_t>& bytes);

// The group resource that lists `images` under resource ids `ids` (one each).
std::vector<uint8_t> iconGroupResource(const std::vector<IconImage>& images, const std::vector<uint16_t>& ids);

// The icon ids a group resource lists; throws PackError when it is cut short.
std::vector<uint16_t> iconGroupIds(const std::vector<uint8_t>& group);
