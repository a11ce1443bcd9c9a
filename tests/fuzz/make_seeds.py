#!/usr/bin/env python3
"""Writes the fuzzer's starting files into a folder: icons and bitmaps that
load, and near misses of each check.   make_seeds.py FOLDER"""
import os
import struct
import sys


def icon(n=1, size=766):
    b = bytearray(max(766, 750 + 16 * n))
    b[2], b[4], b[10], b[12] = 1, n, 5, 9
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
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
