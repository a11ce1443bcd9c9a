#!/usr/bin/env python3
"""The web app's icons: the application icon enlarged by whole steps.

    web-icons.py ICON OUTDIR     writes OUTDIR/icon-192.png and icon-512.png
"""
import sys

from PIL import Image


def main():
    icon, out = sys.argv[1], sys.argv[2]
    picture = Image.open(icon).convert("RGBA")
    for size in (192, 512):
        picture.resize((size, size), Image.NEAREST).save(f"{out}/icon-{size}.png")


if __name__ == "__main__":
    main()
