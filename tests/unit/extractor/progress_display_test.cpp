// The progress bar's colours, fill and image, and one frame drawn from the
// reported progress.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "extractor/driver_state.h"
#include "extractor/wizard/progress_bar.h"
#include "ui/dib_image.h"
#include "ui/progress_colours.h"

namespace {

uint32_t red(uint32_t pixel)
{
    return pixel >> 16 & 0xFF;
}
uint32_t green(uint32_t pixel)
{
    return pixel >> 8 & 0xFF;
}
uint32_t blue(uint32_t pixel)
{
    return pixel & 0xFF;
}

std::vector<uint32_t> ramp(int rows)
{
    std::vector<uint32_t> table(static_cast<size_t>(rows));
    buildColourRamp(table.data(), rows);
    return table;
}

TEST(ColourRamp, RunsFromDeepBlueToWhite)
{
    const std::vector<uint32_t> table = ramp(24);
    EXPECT_EQ(table[0], (24u << 16) | (64u << 8) | 136u);
    EXPECT_EQ(table[23], 0xFFFFFFu);
    int firstFullBlue = -1, firstFullGreen = -1;
    for (int i = 0; i < 24; ++i) {
        if (firstFullBlue < 0 && blue(table[i]) == 255) firstFullBlue = i;
        if (firstFullGreen < 0 && green(table[i]) == 255) firstFullGreen = i;
        if (i > 0) {
            EXPECT_GE(blue(table[i]), blue(table[i - 1])) << i;
            EXPECT_GE(green(table[i]), green(table[i - 1])) << i;
            EXPECT_GE(red(table[i]), red(table[i - 1])) << i;
        }
    }
    ASSERT_GE(firstFullBlue, 0);
    EXPECT_LT(firstFullBlue, firstFullGreen);
}

TEST(ColourRamp, BandsOfFourDriftWithThePhase)
{
    std::vector<uint32_t> table(24);
    for (uint32_t i = 0; i < 24; ++i)
        table[i] = i;  // colour = entry index
    const uint32_t phase0[24] = {4,  4,  4,  4,  8,  8,  8,  8,  12, 12, 12, 12,
                                 16, 16, 16, 16, 20, 20, 20, 20, 23, 23, 23, 23};
    const uint32_t phase4[24] = {3,  3,  3,  7,  7,  7,  7,  11, 11, 11, 11, 15,
                                 15, 15, 15, 19, 19, 19, 19, 23, 23, 23, 23, 23};
    for (int row = 0; row < 24; ++row) {
        EXPECT_EQ(colourAt(table.data(), 24, row, 0), phase0[row]) << row;
        EXPECT_EQ(colourAt(table.data(), 24, row, 4), phase4[row]) << row;
        // Phases 1 to 3 keep the bands of phase 0; the period is 16.
        EXPECT_EQ(colourAt(table.data(), 24, row, 3), phase0[row]) << row;
        EXPECT_EQ(colourAt(table.data(), 24, row, 16), phase0[row]) << row;
    }
}

// At higher DPIs the bands are as tall on the screen as at 96 DPI and drift
// as fast: band edges lie at the 96-DPI rows times dpi / 96.
TEST(ColourRamp, BandsScaleWithTheDpi)
{
    const int baseRows = 24;
    struct Case {
        int dpi, bandRows;
    };
    const Case cases[] = {{96, 4}, {144, 6}, {192, 8}};
    for (const Case& c : cases) {
        const int rows = baseRows * c.dpi / 96;
        std::vector<uint32_t> table(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            table[static_cast<size_t>(i)] = static_cast<uint32_t>(i);  // colour = entry index
        // Phases that move the 96-DPI bands by whole rows at every DPI.
        for (int phase : {0, 8, 48, 4088}) {
            for (int baseRow = 0; baseRow < baseRows; ++baseRow) {
                const int row = baseRow * c.dpi / 96;
                const bool baseEdge = baseRow > 0 && colourAt(table.data(), baseRows, baseRow, phase) !=
                                                         colourAt(table.data(), baseRows, baseRow - 1, phase);
                const bool edge = colourAt(table.data(), rows, row, phase, c.dpi) !=
                                  colourAt(table.data(), rows, row - 1 < 0 ? 0 : row - 1, phase, c.dpi);
                if (baseRow >= baseRows - 4) continue;  // rows clamped to the last entry
                EXPECT_EQ(edge, baseEdge) << "dpi " << c.dpi << " phase " << phase << " row " << row;
            }
            // A band spans bandRows rows: its colour is the entry one band on.
            const int k = static_cast<int>(colourAt(table.data(), rows, 0, phase, c.dpi));
            EXPECT_GE(k, 1) << c.dpi;
            EXPECT_LE(k, c.bandRows) << c.dpi;
        }
    }
}

TEST(ProgressFill, FilledLength)
{
    struct Case {
        uint64_t done, total;
        int width, expected;
    };
    const Case cases[] = {
        {0, 0, 432, 0},                             // no total yet: nothing filled
        {123, 0, 432, 0},       {0, 1000, 432, 1},  // started: one column
        {1, 1000000, 432, 1},   {500, 1000, 432, 216},
        {999, 1000, 432, 431},  {1000, 1000, 432, 432},
        {5000, 1000, 432, 432},                                             // never longer than the bar
        {~0ull, 1, 432, 432},   {0x180000000ull, 0x300000000ull, 100, 50},  // totals beyond 32 bits
        {5, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filledLength(c.done, c.total, c.width), c.expected) << c.done << "/" << c.total;
}

TEST(ProgressFill, RowsKeepTheirPadding)
{
    const int width = 5, rows = 3, stride = 32;  // 12 bytes of padding per row
    std::vector<uint8_t> pixels(stride * rows, 0xAB);
    const std::vector<uint32_t> table = ramp(rows);
    fillRampRows(pixels.data(), stride, width, rows, 2, table.data(), 0, 0x123456);
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels.data() + r * stride);
        EXPECT_EQ(row[0], colourAt(table.data(), rows, r, 0));
        EXPECT_EQ(row[1], colourAt(table.data(), rows, r, 0));
        EXPECT_EQ(row[2], 0x123456u);
        EXPECT_EQ(row[4], 0x123456u);
        for (int b = width * 4; b < stride; ++b)
            EXPECT_EQ(pixels[r * stride + b], 0xAB) << r << "," << b;
    }
    fillPlainRows(pixels.data(), stride, width, rows, 4, 0x0000FF, 0x00FF00);
    const uint32_t* last = reinterpret_cast<const uint32_t*>(pixels.data() + 2 * stride);
    EXPECT_EQ(last[3], 0x0000FFu);
    EXPECT_EQ(last[4], 0x00FF00u);
    EXPECT_EQ(pixels[2 * stride + width * 4], 0xAB);
}

TEST(ProgressFill, SystemColourBecomesAPixel)
{
    EXPECT_EQ(pixelFromSystemColour(0x00112233), 0x00332211u);
    EXPECT_EQ(pixelFromSystemColour(RGB(200, 100, 50)), (200u << 16) | (100u << 8) | 50u);
}

TEST(DibImage, SizesOfEachDepth)
{
    struct Case {
        int bits;
        int stride;
        uint32_t headerBlock;
        int paletteEntries;
    };
    // 10 x 5 pixels.
    const Case cases[] = {
        {1, 4, 48, 2}, {4, 8, 104, 16}, {8, 12, 1064, 256}, {16, 20, 52, 0}, {24, 32, 40, 0}, {32, 40, 52, 0},
    };
    for (const Case& c : cases) {
        DibImage image;
        ASSERT_TRUE(image.setup(10, 5, c.bits)) << c.bits;
        EXPECT_EQ(image.stride(), c.stride) << c.bits;
        EXPECT_EQ(image.headerBlockSize(), c.headerBlock) << c.bits;
        EXPECT_EQ(image.paletteEntries(), c.paletteEntries) << c.bits;
        EXPECT_EQ(image.colourTable() != nullptr, c.paletteEntries > 0) << c.bits;
        const BITMAPINFOHEADER* h = image.bitmapHeader();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, 10);
        EXPECT_EQ(h->biHeight, -5);  // top-down
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h->biSizeImage, static_cast<DWORD>(c.stride * 5));
        EXPECT_EQ(h->biClrUsed, static_cast<DWORD>(c.paletteEntries));
        EXPECT_NE(image.pixels(), nullptr);
    }
}

TEST(DibImage, RefusesOddDepthsEmptyAndHugeSizes)
{
    DibImage image;
    ASSERT_TRUE(image.setup(10, 5, 24));
    struct Case {
        int width, height, bits;
    };
    const Case refused[] = {
        {10, 5, 12}, {10, 5, 0}, {0, 5, 32}, {10, 0, 32}, {-3, 5, 32}, {0x7FFFFFFF, 2, 32}, {0x10000, 0x10000, 32}};
    for (const Case& c : refused) {
        EXPECT_FALSE(image.setup(c.width, c.height, c.bits)) << c.width << "x" << c.height << "@" << c.bits;
        // A refused setup leaves no image behind.
        EXPECT_EQ(image.pixels(), nullptr);
        EXPECT_EQ(image.bitmapHeader(), nullptr);
        EXPECT_EQ(image.headerBlockSize(), 0u);
    }
}

// One frame drawn as the drawing thread would: the reported share in the
// animated ramp, the rest black; before any total the bar is button face.
TEST(ProgressBar, FrameShowsTheReportedShare)
{
    const int width = 100, rows = 24;
    {
        HvlLockGuard guard(progressLock);
        reportedProgress.publish(7, 9);
        initProgressBar(10, 20, 10 + width, 20 + rows);
        EXPECT_EQ(reportedProgress.read().total, 0u);  // zeroed for the new bar
    }
    HDC display = CreateICA("Display", nullptr, nullptr, nullptr);
    const int depth = GetDeviceCaps(display, BITSPIXEL);
    DeleteDC(display);
    if (depth < 16) GTEST_SKIP() << "display of " << depth << " bits: no animation";

    setProgressBarActive(true);
    const std::vector<uint32_t> table = ramp(rows);
    HvlLockGuard guard(progressLock);
    drawProgressFrame(1);
    const DibImage& image = progressImage();
    ASSERT_NE(image.pixels(), nullptr);
    const uint32_t face = pixelFromSystemColour(GetSysColor(COLOR_BTNFACE));
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels() + r * image.stride());
        EXPECT_EQ(row[0], face);
        EXPECT_EQ(row[width - 1], face);
    }

    reportedProgress.publish(25, 100);
    drawProgressFrame(4);
    EXPECT_EQ(progressPhase(), 5);
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels() + r * image.stride());
        EXPECT_EQ(row[0], colourAt(table.data(), rows, r, 5)) << r;
        EXPECT_EQ(row[24], colourAt(table.data(), rows, r, 5)) << r;
        EXPECT_EQ(row[25], 0u) << r;
        EXPECT_EQ(row[width - 1], 0u) << r;
    }
    setProgressBarActive(false);
    drawProgressFrame(1);  // inactive: the image stays as it was
    EXPECT_EQ(progressPhase(), 5);
}

// Moved to another screen during an unpack, the bar takes its new
// rectangle but goes on with the progress and the animation it shows.
TEST(ProgressBar, PlacedAnewKeepsProgressAndPhase)
{
    HvlLockGuard guard(progressLock);
    initProgressBar(10, 20, 110, 44);
    reportedProgress.publish(30, 60);
    drawProgressFrame(1);  // inactive: nothing moves
    placeProgressBar(15, 30, 165, 66, 144);
    EXPECT_EQ(reportedProgress.read().done, 30u);
    EXPECT_EQ(reportedProgress.read().total, 60u);
    const DibImage& image = progressImage();
    EXPECT_EQ(image.width(), 150);
    EXPECT_EQ(image.height(), 36);
    initProgressBar(15, 30, 165, 66, 144);
    EXPECT_EQ(reportedProgress.read().total, 0u);  // a new bar starts from nothing
}

}  // namespace
