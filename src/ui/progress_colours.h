// The progress bar's pixels, computed without any window: the colour ramp,
// the drifting bands, how much of the bar is filled, and filling the rows
// of a 32-bit image. A pixel is 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "ui/dpi.h"

// At 96 DPI bands are four rows high and drift by one row every four phase
// steps; at other DPIs both scale, so the bands keep their size and speed on
// the screen. The phase wraps here.
constexpr int kPhaseModulus = 4096;

// One colour per row, from a deep blue at the top towards white at the
// bottom (the lowest rows saturate to white). Writes `rows` entries.
void buildColourRamp(uint32_t* table, int rows);

// The colour of a row in the given animation phase: rows come in bands
// sharing one ramp entry, and the band edges move with the phase.
uint32_t colourAt(const uint32_t* table, int rows, int row, int phase, int dpi = kBaseDpi);

// Filled columns of a bar `width` wide: 0 before a total is known, then at
// least 1 and never more than the width.
int filledLength(uint64_t done, uint64_t total, int width);

// A system colour (0x00BBGGRR) as a pixel.
uint32_t pixelFromSystemColour(uint32_t colour);

// Every row: `filled` pixels of `fill`, the rest `background`.
void fillPlainRows(uint8_t* pixels, int stride, int width, int rows, int filled, uint32_t fill, uint32_t background);

// Every row r: `filled` pixels of colourAt(r, phase), the rest `background`.
void fillRampRows(uint8_t* pixels, int stride, int width, int rows, int filled, const uint32_t* table, int phase,
                  uint32_t background, int dpi = kBaseDpi);
