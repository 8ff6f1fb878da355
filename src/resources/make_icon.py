#!/usr/bin/env python3
"""Draws the extractor's icon and writes it as a Windows .ico file.

The picture: a dark-blue rounded box (the archive) with a light lid band,
and a white arrow pointing down out of it onto an orange tray (the files
landing on disk). It is drawn at 16x16, 24x24, 32x32 and 48x48 (the small
and large icon at 96 and at 144 DPI) from the same shape description,
scaled, with 32-bit colour and alpha, so no image tool is needed.

The 24x24 and 48x48 images are stored as PNG, which Windows reads inside
an icon since Vista, whenever that is smaller than the bitmap; the 16x16 and
32x32 images, the sizes the older systems the stub still runs on show,
stay bitmaps, which every version of Windows reads. The stub carries the
icon, so every byte saved here is saved in every package.

    python3 src/resources/make_icon.py src/resources/kvxsfx.ico
"""

import struct
import sys
import zlib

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


def bitmap_image(rows):
    """One icon image: BITMAPINFOHEADER, BGRA pixels bottom-up, AND mask."""
    size = len(rows)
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


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def filtered_row(kind, row, above, stride=4):
    """A scanline under one of the five PNG filters (0 none .. 4 Paeth)."""
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - stride] if i >= stride else 0
        b = above[i]
        c = above[i - stride] if i >= stride else 0
        if kind == 0:
            predicted = 0
        elif kind == 1:
            predicted = a
        elif kind == 2:
            predicted = b
        elif kind == 3:
            predicted = (a + b) // 2
        else:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            predicted = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        out.append((x - predicted) & 0xFF)
    return bytes(out)


def png_image(rows):
    """The picture as an 8-bit RGBA PNG file: each scanline filtered the
    way that compresses the whole image best among one filter for all rows
    and the usual per-row choice by the smallest sum of differences."""
    size = len(rows)
    lines = [bytes(v for pixel in row for v in pixel) for row in rows]
    above_of = [bytes(4 * size)] + lines[:-1]

    def smallest_sum(line, above):
        candidates = [filtered_row(k, line, above) for k in range(5)]
        return min(candidates, key=lambda f: sum(v if v < 128 else 256 - v for v in f[1:]))

    choices = [b"".join(filtered_row(k, l, a) for l, a in zip(lines, above_of)) for k in range(5)]
    choices.append(b"".join(smallest_sum(l, a) for l, a in zip(lines, above_of)))
    data = min((zlib.compress(c, 9) for c in choices), key=len)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) +
            png_chunk(b"IEND", b""))


def icon_image(size):
    """The image of one size: a bitmap at 16x16 and 32x32, else the smaller of PNG and bitmap."""
    rows = render(size)
    bitmap = bitmap_image(rows)
    if size in (16, 32):
        return bitmap
    png = png_image(rows)
    return png if len(png) < len(bitmap) else bitmap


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
