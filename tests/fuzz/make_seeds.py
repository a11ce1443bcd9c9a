#!/usr/bin/env python3
"""Writes the fuzzer's starting files into a folder: icons and bitmaps that
load, and near misses of each check.   make_seeds.py FOLDER"""
import os
import struct
import sys
import zlib


def icon(n=1, size=766):
    b = bytearray(max(766, 750 + 16 * n))
    b[2], b[4], b[10], b[12] = 1, n, 5, 9
    if n == 1:  # the bitmap header the single-image reader looks for
        b[22], b[26], b[30], b[34], b[36] = 40, 32, 64, 1, 4
    at = 46 + 16 * n
    for i in range(16):
        b[at + 4 * i:at + 4 * i + 3] = bytes((i * 16, 255 - i * 16, i * 7))
    for k in range(512):
        b[at + 64 + k] = (k * 37) & 0xFF
    for k in range(128):
        b[at + 576 + k] = 0xF0 if k % 3 == 0 else 0
    return bytes(b[:size])


def bitmap(bits=4, entries=None, white=True, stated=None, offset=None):
    entries = entries if entries is not None else (16 if bits == 4 else 256)
    table = b"".join(bytes((i * 9 % 256, i * 5 % 256, i * 3 % 256, 0)) for i in range(entries))
    if white:
        table = b"\xff\xff\xff\x00" + table[4:]
    pixels = bytes((k * 7) % (16 if bits == 4 else min(entries, 16)) * (17 if bits == 4 else 1)
                   for k in range(512 if bits == 4 else 1024))
    data_at = offset if offset is not None else 54 + len(table)
    total = 54 + len(table) + len(pixels)
    header = b"BM" + struct.pack("<IHHI", stated if stated is not None else total, 0, 0, data_at)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 32, 1, bits, 0, len(pixels), 0, 0, entries, 0)
    return header + info + table + pixels


def dib(bits, side=32, table=None, mask=True, fields=None):
    """An icon entry's bitmap: 40-byte header, bit fields (red, green, blue
    masks) if given, table, rows, AND mask."""
    entries = table if table is not None else ((1 << bits) if bits <= 8 else 0)
    row = (side * bits + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 3 if fields else 0, 0, 0, 0, entries, 0)
    if fields:
        header += struct.pack("<III", *fields)
    colours = b"".join(bytes((i * 40 % 256, i * 90 % 256, i * 17 % 256, 0)) for i in range(entries))
    if bits <= 8:
        pixels = bytes((k * 13 + k // row) % (entries if 0 < entries < 256 else 256) for k in range(row * side))
    else:  # five greys; in 32 bits every fifth pixel transparent
        size = bits // 8
        pixels = bytes((0 if (k // size) % 5 == 0 else 255) if bits == 32 and k % size == 3 else (k // size) % 5 * 50
                       for k in range(row * side))
    masks = bytes((0x81 if k % 4 == 0 else 0) for k in range((side + 31) // 32 * 4 * side)) if mask else b""
    return header + colours + pixels + masks


def directory(images, kind=1, hot=(5, 9)):
    """An icon (kind 1) or cursor (kind 2) file of (side, bytes) images."""
    out = struct.pack("<HHH", 0, kind, len(images))
    at = 6 + 16 * len(images)
    body = b""
    for side, data in images:
        fields = hot if kind == 2 else (1, 32)
        out += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, fields[0], fields[1], len(data), at)
        at += len(data)
        body += data
    return out + body


def png(side=32, colour_type=6, depth=8, interlace=0, extra=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    row = (side * channels * depth + 7) // 8
    # Rows 1 to 4 use the four filters on zeros; the others are plain.
    raw = b"".join(bytes((y,)) + bytes(row) if 1 <= y <= 4 else
                   bytes((0,)) + bytes((x * 7 + y) % 4 * 60 for x in range(row)) for y in range(side))
    if interlace:  # all seven passes, rows of zeros; an empty pass has no rows
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        raw = b"".join(bytes(1 + ((side - x0 + dx - 1) // dx * channels * depth + 7) // 8)
                       for x0, y0, dx, dy in passes if side > x0 for _ in range(max(0, (side - y0 + dy - 1) // dy)))
    header = struct.pack(">IIBBBBB", side, side, depth, colour_type, 0, 0, interlace)
    body = chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def rle_bitmap(bits, data, height=32):
    """A 32-wide BMP of 16 colours whose pixels are run-length data."""
    table = b"".join(bytes((i * 15, 255 - i * 15, i * 40 % 256, 0)) for i in range(16))
    at = 54 + len(table)
    header = b"BM" + struct.pack("<IHHI", at + len(data), 0, 0, at)
    info = struct.pack("<IiiHHIIiiII", 40, 32, height, 1, bits, 1 if bits == 8 else 2, len(data), 0, 0, 16, 0)
    return header + info + table + data


# Runs, a literal, a jump, ends of row and the end mark.
RLE8 = bytes((32, 1, 0, 0, 0, 3, 4, 5, 6, 0, 29, 7, 0, 0, 0, 2, 3, 2, 10, 9, 0, 0, 16, 2, 16, 3, 0, 1))
RLE4 = bytes((32, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 27, 0xAB, 0, 0, 0, 2, 1, 1, 4, 0xCD, 0, 1))


def gradient_png(side=32):
    """Many colours: red across, green down, blue by both."""
    def chunk(kind, data):
        return png_chunk(kind, data)
    raw = b"".join(b"\0" + b"".join(bytes((x * 255 // side, y * 255 // side, (x + y) * 4 % 256)) for x in range(side))
                   for y in range(side))
    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


OPAQUE_PALETTE = png_chunk(b"PLTE", bytes(range(0, 240, 20)))
HOT_SPOT = png_chunk(b"tEXt", b"Tesselyn hot spot\0" + b"5,9")
PALETTE = png_chunk(b"PLTE", bytes(range(48))) + png_chunk(b"tRNS", bytes((0, 128, 255)))

SEEDS = {
    "icon.ico": icon(),
    "layers0.ico": icon(n=0),
    "layers3.ico": icon(n=3),
    "short.ico": icon(size=765),
    "bm-only.bmp": b"BM",
    "four-bit.bmp": bitmap(4),
    "eight-bit.bmp": bitmap(8),
    "eight-bit-short-table.bmp": bitmap(8, entries=4, white=False),
    "stated-size-zero.bmp": bitmap(4, stated=0),
    "far-offset.bmp": bitmap(8, offset=0xFFFFF0, stated=0xFFFFFF),
    "32-bit.ico": directory([(32, dib(32))]),
    "24-bit.ico": directory([(32, dib(24))]),
    "8-bit.ico": directory([(32, dib(8, table=12))]),
    "1-bit.ico": directory([(32, dib(1))]),
    "4-bit-short-table.ico": directory([(32, dib(4, table=5))]),
    "sizes.ico": directory([(16, dib(32, side=16)), (32, dib(8, table=7)), (48, dib(1, side=48))]),
    "16-only.ico": directory([(16, dib(4, side=16))]),
    "png-entry.ico": directory([(32, png())]),
    "cursor.cur": directory([(32, dib(32))], kind=2),
    "rgba.png": png(),
    "palette.png": png(colour_type=3, depth=2, extra=PALETTE),
    "grey16.png": png(colour_type=0, depth=16, extra=png_chunk(b"tRNS", b"\0\0")),
    "grey-alpha.png": png(colour_type=4),
    "rgb-interlaced.png": png(colour_type=2, interlace=1),
    "wrong-size.png": png(side=16),
    "48.png": png(side=48, colour_type=0),
    "indexed-hot-spot.png": png(colour_type=3, depth=2, extra=OPAQUE_PALETTE + HOT_SPOT),
    "indexed-16-hot-spot.png": png(side=16, colour_type=3, depth=2, extra=OPAQUE_PALETTE + HOT_SPOT),
    "3-interlaced.png": png(side=3, colour_type=2, interlace=1),
    "gimp.gpl": b"GIMP Palette\nName: seed\n#\n  0   0   0\tBlack\n255 128  64 Orange\n",
    "jasc.pal": b"JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n255 255 255\r\n",
    "list.hex": b"000000\n#ff8040\nFFFFFF\n",
    "gradient.png": gradient_png(),
    "gradient-40.png": gradient_png(40),
    "rle8.bmp": rle_bitmap(8, RLE8),
    "rle4.bmp": rle_bitmap(4, RLE4),
    "rle8-top-down.bmp": rle_bitmap(8, RLE8, height=-32),
    "top-down.bmp": bitmap(8)[:22] + struct.pack("<i", -32) + bitmap(8)[26:],
    "16-bit.ico": directory([(32, dib(16))]),
    "16-bit-565.ico": directory([(32, dib(16, fields=(0xF800, 0x07E0, 0x001F)))]),
    "32-bit-fields.ico": directory([(32, dib(32, fields=(0xFF0000, 0xFF00, 0xFF)))]),
    "32-bit-no-mask.ico": directory([(32, dib(32, mask=False))]),
    "2-bit.ico": directory([(32, dib(2))]),
    "no-32.ico": directory([(16, dib(32, side=16)), (48, dib(1, side=48))]),
    "two-larger.ico": directory([(64, dib(1, side=64)), (40, dib(1, side=40)), (8, dib(4, side=8))]),
    "4-bit-of-two.ico": directory([(16, dib(4, side=16)), (32, dib(4))]),
    "24x24-cursor.cur": directory([(24, dib(24, side=24))], kind=2, hot=(20, 3)),
}


def icns(entries):
    """An ICNS file of (type, data) entries."""
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def icns_runs(side):
    """One channel after another, each a run of 128 and literal bytes."""
    count, out = side * side, bytearray()
    for level in (200, 100, 50):
        left = count
        while left:
            run = min(left, 130)
            out += bytes((run + 125, level)) if run >= 3 else bytes((run - 1,)) + bytes((level,)) * run
            left -= run
    return bytes(out)


SEEDS.update({
    "png-entries.icns": icns([(b"icp4", png(16)), (b"icp5", png(32)), (b"ic07", png(128))]),
    "run-length.icns": icns([(b"is32", icns_runs(16)), (b"s8mk", bytes(range(256))), (b"TOC ", b"\0" * 8)]),
    "it32.icns": icns([(b"it32", b"\0\0\0\0" + icns_runs(128))]),
})


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
