#!/usr/bin/env python3
"""Draws the extractor's icon and writes it as a Windows .ico file.

The picture: a dark-blue rounded box (the archive) with a light lid band,
and a white arrow pointing down out of it onto an orange tray (the files
landing on disk). It is drawn at 16x16, 24x24, 32x32 and 48x48 (the small
and large icon at 96 and at 144 DPI) from the same shape description,
scaled, with 32-bit colour and alpha, so no image tool is needed.

    python3 src/resources/make_icon.py src/resources/kvxsfx.ico
"""

import struct
import sys

BOX = (0x1F, 0x3C, 0x88)
LID = (0x5B, 0x8D, 0xD6)
ARROW = (0xFF, 0xFF, 0xFF)
TRAY = (0xF0, 0x8A, 0x1E)
EDGE = (0x10, 0x1E, 0x44)


def inside_rounded(x, y, left, top, right, bottom, radius):
    """Whether the point (in unit coordinates) lies in a rounded rectangle."""
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """Colour of the unit-square picture at (x, y), or None for transparent.

    Coordinates run 0..1 from the top-left corner.
    """
    # Arrow: a shaft from the box's middle down to a head above the tray.
    if 0.42 <= x <= 0.58 and 0.22 <= y <= 0.62:
        return ARROW
    if 0.62 <= y <= 0.80 and abs(x - 0.5) <= (0.80 - y) * 1.2:
        return ARROW
    # Tray: a flat bar with raised ends at the bottom.
    if 0.84 <= y <= 0.96 and 0.10 <= x <= 0.90:
        return TRAY
    if 0.74 <= y <= 0.96 and (0.10 <= x <= 0.20 or 0.80 <= x <= 0.90):
        return TRAY
    # Box with an outline and a lid band.
    if inside_rounded(x, y, 0.12, 0.04, 0.88, 0.70, 0.10):
        if not inside_rounded(x, y, 0.16, 0.08, 0.84, 0.66, 0.07):
            return EDGE
        if y < 0.24:
            return LID
        return BOX
    return None


def render(size, samples=4):
    """Rows of (r, g, b, a), top to bottom, supersampled for smooth edges."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    c = colour_at(x, y)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += c[i]
            if covered:
                rgb = [t // covered for t in total]
                alpha = covered * 255 // (samples * samples)
            else:
                rgb, alpha = [0, 0, 0], 0
            row.append((rgb[0], rgb[1], rgb[2], alpha))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon image: BITMAPINFOHEADER, BGRA pixels bottom-up, AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def write_icon(path, sizes=(16, 24, 32, 48)):
    images = [icon_image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    write_icon(sys.argv[1] if len(sys.argv) > 1 else "kvxsfx.ico")
