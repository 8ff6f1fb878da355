/*
 * Computes the progress bar's pixels. buildColourRamp gives one colour per row, and colourAt picks
 * a row's entry by band and phase. filledLength turns done/total into filled columns, and the fill
 * functions write each row of a 32-bit image at its stride.
 */
#include "ui/progress_colours.h"

namespace {

uint32_t clampChannel(double value)
{
    // Truncates toward zero, then clamps: 300.7 gives 255 and -0.5 gives 0.
    const int truncated = static_cast<int>(value);
    if (truncated < 0) return 0;
    return truncated > 255 ? 255 : static_cast<uint32_t>(truncated);
}

uint32_t* rowAt(uint8_t* pixels, int stride, int row)
{
    // The image's own stride: rows may be padded.
    return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(row) * static_cast<size_t>(stride));
}

}  // namespace

void buildColourRamp(uint32_t* table, int rows)
{
    for (int i = 0; i < rows; ++i) {
        // With 10 rows, row 0 is red 24, green 64, blue 136; at row 9 blue and green clamp to 255
        // and red is 232.
        const double t = static_cast<double>(i) / rows;
        const double s = (t + 1) / 2;
        const double lift = 256 * t * t * t;  // pulls the lower rows to white
        const uint32_t blue = clampChannel(272 * s + lift);
        const uint32_t green = clampChannel(128 * s + lift);
        const uint32_t red = clampChannel(48 * s + lift);
        table[i] = red << 16 | green << 8 | blue;
    }
}

uint32_t colourAt(const uint32_t* table, int rows, int row, int phase, int dpi)
{
    int band = scaledForDpi(4, dpi);
    if (band < 1) band = 1;
    const int drift = phase * dpi / (4 * kBaseDpi);  // phase / 4 rows at 96 DPI
    // At 96 DPI the band is 4, and phase 8 gives drift 2, so row 5 maps to 5 - 7%4 + 4 = 6. The
    // index can run past either end of the table, hence the clamps.
    int k = row - (row + drift) % band + band;
    if (k > rows - 1) k = rows - 1;
    if (k < 0) k = 0;
    return table[k];
}

int filledLength(uint64_t done, uint64_t total, int width)
{
    if (total == 0 || width <= 0) return 0;
    const double exact = static_cast<double>(done) / static_cast<double>(total) * width;
    // Compared before converting: a huge ratio must not overflow the int.
    if (exact >= width) return width;
    const int filled = static_cast<int>(exact);
    // A started bar shows at least one column: done 1 of 1000 over 200 columns gives 0.2, shown as
    // 1.
    return filled < 1 ? 1 : filled;
}

uint32_t pixelFromSystemColour(uint32_t colour)
{
    // Swaps the red and blue bytes: 0x00112233 becomes 0x00332211.
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

void fillPlainRows(uint8_t* pixels, int stride, int width, int rows, int filled, uint32_t fill, uint32_t background)
{
    for (int r = 0; r < rows; ++r) {
        uint32_t* row = rowAt(pixels, stride, r);
        for (int x = 0; x < width; ++x)
            row[x] = x < filled ? fill : background;
    }
}

void fillRampRows(uint8_t* pixels, int stride, int width, int rows, int filled, const uint32_t* table, int phase,
                  uint32_t background, int dpi)
{
    for (int r = 0; r < rows; ++r) {
        uint32_t* row = rowAt(pixels, stride, r);
        const uint32_t fill = colourAt(table, rows, r, phase, dpi);
        for (int x = 0; x < width; ++x)
            row[x] = x < filled ? fill : background;
    }
}
