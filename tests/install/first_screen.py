#!/usr/bin/env python3
"""Waits until Xvfb's screen file (XWD, 640 x 480, 32 bits a pixel) shows
the expected picture (640 x 480 RGB bytes); on a timeout, says where the
last reading differs.
  first_screen.py XVFB_SCREEN_FILE EXPECTED.rgb"""
import struct
import sys
import time

WIDTH, HEIGHT = 640, 480


def screen(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bits, line, ncolours = fields[11], fields[12], fields[19]
    if (width, height, bits) != (WIDTH, HEIGHT, 32):
        sys.exit("unexpected screen: %dx%d, %d bits" % (width, height, bits))
    start = header + ncolours * 12
    rgb = bytearray()
    for y in range(height):
        row = data[start + y * line:start + y * line + width * 4]
        if byte_order == 0:  # B, G, R, unused
            rgb += bytes(v for x in range(width) for v in (row[4 * x + 2], row[4 * x + 1], row[4 * x]))
        else:  # unused, R, G, B
            rgb += bytes(v for x in range(width) for v in row[4 * x + 1:4 * x + 4])
    return bytes(rgb)


def differences(shot, expected):
    return [(i // 3 % WIDTH, i // 3 // WIDTH) for i in range(0, len(expected), 3) if shot[i:i + 3] != expected[i:i + 3]]


def main():
    with open(sys.argv[2], "rb") as f:
        expected = f.read()
    deadline = time.monotonic() + 20
    while True:
        shot = screen(sys.argv[1])
        if shot == expected:
            return
        if time.monotonic() > deadline:
            wrong = differences(shot, expected)
            xs, ys = [x for x, _ in wrong], [y for _, y in wrong]
            sys.exit("%d pixels differ, within x %d..%d, y %d..%d" % (len(wrong), min(xs), max(xs), min(ys), max(ys)))
        time.sleep(0.1)


main()
