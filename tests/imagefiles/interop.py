#!/usr/bin/env python3
"""Checks the editor's files against other programs' readers and writers.

    interop.py --probe PATH/icon_probe CHECK

CHECK is one of the names in CHECKS below. Fixtures are made at run time by
the other program (ImageMagick's convert, Pillow, icotool); the editor side
goes through icon_probe, which loads and saves with the editor's own code.
Exit status: 0 passed, 1 failed, 77 skipped (a program is missing).
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

SKIP = 77

try:
    from PIL import Image
except ImportError:
    Image = None


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def convert_program():
    path = shutil.which("convert")
    if path is None:
        raise Skip("ImageMagick's convert is not installed")
    return path


def need_pillow():
    if Image is None:
        raise Skip("Pillow is not installed for " + sys.executable)


def need_icotool():
    path = shutil.which("icotool")
    if path is None:
        raise Skip("icotool is not installed")
    return path


def run(args, **kw):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, **kw)
    if result.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.decode(errors="replace")))
    return result.stdout


class Editor:
    """What icon_probe reports the editor holds."""

    def __init__(self, text):
        self.palette, self.rows = [], []
        for line in text.decode().splitlines():
            word, _, rest = line.partition(" ")
            if word == "message":
                self.message = rest
            elif word == "hotspot":
                self.hotspot = tuple(int(v) for v in rest.split())
            elif word == "palette":
                self.palette.append(tuple(int(v) for v in rest.split()))
            elif word == "row":
                self.rows.append([int(v) for v in rest.split()])
        if len(self.palette) != 16 or len(self.rows) != 32:
            raise Failure("icon_probe printed something unexpected:\n" + text.decode())

    def rgba(self, x, y):
        cell = self.rows[y][x]
        return (0, 0, 0, 0) if cell < 0 else self.palette[cell] + (255,)


def probe_load(probe, path):
    return Editor(run([probe, "load", path]))


def probe_save(probe, path, seed, hotspot=None):
    args = [probe, "save", path, str(seed)]
    if hotspot is not None:
        args += [str(hotspot[0]), str(hotspot[1])]
    return Editor(run(args))


# Pictures are lists of 32 rows of 32 (r, g, b, a) pixels, top row first.

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]


def random_picture(seed, colours, transparent=False):
    rnd = random.Random(seed)
    picture = []
    for _ in range(32):
        row = []
        for _ in range(32):
            if transparent and rnd.random() < 0.25:
                row.append((0, 0, 0, 0))
            else:
                row.append(colours[rnd.randrange(len(colours))] + (255,))
        picture.append(row)
    # Every colour at least once, so that writers keep a full table.
    for i, c in enumerate(colours):
        picture[i // 32][i % 32] = c + (255,)
    return picture


def raw_rgba(picture):
    return bytes(v for row in picture for p in row for v in p)


def write_png(path, width, rows, colour_type, palette=None):
    """A plain PNG: colour type 6 (RGBA rows of bytes) or 3 (index rows)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour_type, 0, 0, 0)
    data = b"".join(b"\0" + bytes(row) for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if palette is not None:
        png += chunk(b"PLTE", bytes(v for c in palette for v in c))
    png += chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_source_png(picture, path):
    write_png(path, 32, [[v for p in row for v in p] for row in picture], 6)


def read_rgba(path):
    """A 32 x 32 picture as another program reads it."""
    if Image is not None:
        im = Image.open(path)
        if im.size != (32, 32):
            raise Failure("%s reads as %s, not 32 x 32" % (path, im.size))
        data = list(im.convert("RGBA").getdata())
    else:
        raw = run([convert_program(), path + "[0]", "-depth", "8", "rgba:-"])
        data = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return [data[32 * y:32 * y + 32] for y in range(32)]


def compare(what, expected, actual):
    """Opaque pixels must match exactly; transparent ones only need alpha 0."""
    for y in range(32):
        for x in range(32):
            e, a = expected[y][x], actual[y][x]
            if e[3] == 0 and a[3] == 0:
                continue
            if e != a:
                raise Failure("%s: pixel (%d, %d) is %s, expected %s" % (what, x, y, a, e))


def check_import(what, editor, picture):
    """A bitmap import: right colours, white as 15, numbers by first use."""
    if editor.message != ".BMP file loaded successfully":
        raise Failure("%s: %r" % (what, editor.message))
    if editor.hotspot != (0, 0):
        raise Failure("%s: hot spot %s" % (what, editor.hotspot))
    compare(what, picture, [[editor.rgba(x, y) for x in range(32)] for y in range(32)])
    expected_next = 0
    for y in range(31, -1, -1):
        for x in range(32):
            cell, rgb = editor.rows[y][x], picture[y][x][:3]
            if rgb == (255, 255, 255):
                if cell != 15:
                    raise Failure("%s: white at (%d, %d) is colour %d" % (what, x, y, cell))
            elif cell == expected_next:
                expected_next += 1
            elif cell > expected_next:
                raise Failure("%s: colour %d at (%d, %d) before %d" % (what, cell, x, y, expected_next))


def check_icon_load(what, editor, picture):
    if editor.message != "Loaded successfully":
        raise Failure("%s: %r" % (what, editor.message))
    compare(what, picture, [[editor.rgba(x, y) for x in range(32)] for y in range(32)])
    for y in range(32):
        for x in range(32):
            if (picture[y][x][3] == 0) != (editor.rows[y][x] < 0):
                raise Failure("%s: mask differs at (%d, %d)" % (what, x, y))


# --- bitmaps written by other programs -------------------------------------


def bitmaps_imagemagick(probe, work):
    convert = convert_program()
    cases = [
        ("4-bit", VGA, ["-type", "Palette"], 4),
        ("4-bit, no white", VGA[:15], ["-type", "Palette"], 4),
        ("8-bit", VGA[:12], ["-type", "Palette", "-colors", "256"], 8),
    ]
    for seed, (label, colours, options, bits) in enumerate(cases):
        picture = random_picture(seed, colours)
        source = os.path.join(work, "source.png")
        write_source_png(picture, source)
        target = os.path.join(work, "im.bmp")
        if bits == 8:
            # A 256-entry palette makes convert write 8 bits; it compresses
            # 8-bit files unless told not to.
            palette = os.path.join(work, "palette.png")
            write_palette_png(picture, colours, palette)
            run([convert, palette, "-compress", "None", "BMP3:" + target])
        else:
            run([convert, source] + options + ["-compress", "None", "BMP3:" + target])
        with open(target, "rb") as f:
            head = f.read(30)
        if head[28] != bits or head[14] != 40:
            raise Failure("%s: convert wrote %d bits with a %d-byte header" % (label, head[28], head[14]))
        check_import("ImageMagick " + label, probe_load(probe, target), picture)


def write_palette_png(picture, colours, path):
    """A paletted PNG with a 256-entry palette of which `colours` come first."""
    table = list(colours) + [(1, 2 + i % 200, 3) for i in range(256 - len(colours))]
    write_png(path, 32, [[table.index(p[:3]) for p in row] for row in picture], 3, table)


def bitmaps_pillow(probe, work):
    need_pillow()
    cases = [
        ("8-bit, 16 palette entries", VGA, 16),
        ("8-bit, 256 palette entries", VGA[:10], 256),
    ]
    for seed, (label, colours, size) in enumerate(cases):
        picture = random_picture(seed, colours)
        table = list(colours) + [(5, 6 + i % 200, 7) for i in range(size - len(colours))]
        im = Image.new("P", (32, 32))
        im.putpalette([v for c in table for v in c])
        im.putdata([table.index(p[:3]) for row in picture for p in row])
        target = os.path.join(work, "pil.bmp")
        im.save(target)
        check_import("Pillow " + label, probe_load(probe, target), picture)
    # Greyscale: a 256-level table, so white is in it even when unused.
    greys = [(v, v, v) for v in range(0, 240, 16)]  # 15 levels, no white
    picture = random_picture(5, greys)
    im = Image.new("L", (32, 32))
    im.putdata([p[0] for row in picture for p in row])
    target = os.path.join(work, "grey.bmp")
    im.save(target)
    check_import("Pillow greyscale", probe_load(probe, target), picture)


def write_bmp(path, table, rows, bits, compression=0, data=None, top_down=False):
    """A BMP3 file: `rows` of table indices, top row first, stored bottom
    row first (or top row first), or the given compressed `data`."""
    if data is None:
        stored = rows if top_down else rows[::-1]
        data = b""
        for row in stored:
            line = bytes(row) if bits == 8 else bytes(row[x] << 4 | row[x + 1] for x in range(0, 32, 2))
            data += line
    tab = b"".join(bytes([b, g, r, 0]) for r, g, b in table)
    offset = 54 + len(tab)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    header += struct.pack("<IiiHHIIiiII", 40, 32, -32 if top_down else 32, 1, bits, compression, len(data), 0, 0,
                          len(table), len(table))
    with open(path, "wb") as f:
        f.write(header + tab + data)


def rle4_data(rows):
    """RLE4: each row as a 4-pixel literal, two-pixel runs and a one-pixel
    run, then an end of row. (Pillow 9.4 misreads literals of odd length,
    so none is written here.)"""
    data = b""
    for row in rows[::-1]:
        data += bytes([0, 4, row[0] << 4 | row[1], row[2] << 4 | row[3]])
        for x in range(4, 30, 2):
            data += bytes([2, row[x] << 4 | row[x + 1]])
        data += bytes([1, row[30] << 4, 1, row[31] << 4]) + b"\0\0"
    return data + b"\0\1"


def bitmaps_compressed(probe, work):
    """Run-length, top-down and repeated-colour bitmaps, compared with
    Pillow's decoding; the colours numbered by value."""
    need_pillow()
    convert = convert_program()
    colours = VGA[:14] + [(255, 255, 255)]
    picture = random_picture(11, colours)
    rows = [[colours.index(p[:3]) for p in row] for row in picture]
    cases = []
    # ImageMagick's RLE8, from a palette PNG.
    palette = os.path.join(work, "palette.png")
    write_palette_png(picture, colours, palette)
    rle8 = os.path.join(work, "rle8.bmp")
    run([convert, palette, "-compress", "RLE", "BMP3:" + rle8])
    cases.append(("ImageMagick RLE8", rle8, 1))
    rle4 = os.path.join(work, "rle4.bmp")
    write_bmp(rle4, colours + [(0, 0, 0)], rows, 4, compression=2, data=rle4_data(rows))
    cases.append(("RLE4", rle4, 2))
    top = os.path.join(work, "top.bmp")
    write_bmp(top, colours, rows, 8, top_down=True)
    cases.append(("top-down", top, 0))
    # Every colour twice in the table, both used: 15 colours, 30 entries.
    twice = os.path.join(work, "twice.bmp")
    doubled = [[i + 15 * ((x + y) % 2) for x, i in enumerate(row)] for y, row in enumerate(rows)]
    write_bmp(twice, colours + colours, doubled, 8)
    cases.append(("repeated colours", twice, 0))
    for label, path, compression in cases:
        with open(path, "rb") as f:
            head = f.read(34)
        if struct.unpack("<I", head[30:34])[0] != compression:
            raise Failure("%s: compression %d" % (label, struct.unpack("<I", head[30:34])[0]))
        expected = read_with_pillow_at(path, (32, 32))
        editor = probe_load(probe, path)
        check_import(label, editor, expected)
        numbers = {c for row in editor.rows for c in row}
        if len(numbers) != len({p[:3] for row in expected for p in row}):
            raise Failure("%s: %d numbers for %d colours" % (label, len(numbers), len(colours)))
    # Broken run-length data is refused.
    broken = os.path.join(work, "broken.bmp")
    write_bmp(broken, colours, rows, 8, compression=1, data=b"\x40\x01\0\1")
    editor = probe_load(probe, broken)
    if editor.message != "Not a .BMP file":
        raise Failure("broken RLE8: %r" % editor.message)


# --- icons written by other programs ---------------------------------------


def icons_imagemagick(probe, work):
    convert = convert_program()
    for seed, colours in ((1, VGA[:15]), (2, VGA[3:])):
        picture = random_picture(seed, colours, transparent=True)
        source = os.path.join(work, "source.png")
        write_source_png(picture, source)
        target = os.path.join(work, "im.ico")
        run([convert, source, "-type", "PaletteAlpha", target])
        check_written_icon("ImageMagick", target)
        editor = probe_load(probe, target)
        check_icon_load("ImageMagick icon %d" % seed, editor, picture)
        if editor.hotspot != (1, 4):
            raise Failure("ImageMagick icon: hot spot %s, expected planes 1 and bit count 4" % (editor.hotspot,))


def icons_icotool(probe, work):
    icotool = need_icotool()
    for seed, colours in ((3, VGA[:15]), (4, VGA[1:])):
        picture = random_picture(seed, colours, transparent=True)
        source = os.path.join(work, "source.png")
        write_source_png(picture, source)
        target = os.path.join(work, "ico.ico")
        run([icotool, "-c", "-b", "4", "-o", target, source])
        check_written_icon("icotool", target)
        editor = probe_load(probe, target)
        check_icon_load("icotool icon %d" % seed, editor, picture)
        if editor.hotspot != (1, 4):
            raise Failure("icotool icon: hot spot %s" % (editor.hotspot,))


def check_written_icon(who, path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != 766 or data[36] != 4:
        raise Failure("%s wrote %d bytes at %d bits, not a 766-byte 4-bit icon" % (who, len(data), data[36]))


# --- icons the editor writes, read by other programs -----------------------

# Hot spots that matter: 0, 0; a column of 2 or more in the planes field; a
# row that is not a usual bit count.
HOTSPOTS = [(0, 0), (1, 4), (2, 0), (31, 31), (5, 9), None, None, None]


def saved_icons(probe, work, reader, ending=".ico"):
    for seed, hotspot in enumerate(HOTSPOTS):
        target = os.path.join(work, "ours%d%s" % (seed, ending))
        editor = probe_save(probe, target, seed + 100, hotspot)
        with open(target, "rb") as f:
            data = f.read()
        if ending != ".png" and (len(data) != 766 or data[2] != (2 if ending == ".cur" else 1)):
            raise Failure("the editor wrote %d bytes of type %d for %s" % (len(data), data[2], ending))
        expected = [[editor.rgba(x, y) for x in range(32)] for y in range(32)]
        actual = reader(target, work)
        if ending == ".cur" and reader is read_with_pillow:
            # Pillow's cursor reader ignores the mask: only opaque cells count.
            actual = [[a if e[3] else (0, 0, 0, 0) for e, a in zip(er, ar)] for er, ar in zip(expected, actual)]
        compare("%s, hot spot %s" % (reader.__name__, editor.hotspot), expected, actual)
        if ending == ".cur":
            check_cursor_hotspot(target, editor.hotspot)


# --- PNG files the editor writes, read by other programs ------------------


def saved_pngs(probe, work, read_all):
    """Saved PNG files, with and without transparent cells (8 and 4 bits),
    read back exactly by another program; read_all takes the list of paths."""
    saved = []
    for seed, hotspot in enumerate(HOTSPOTS):
        command = "save" if seed % 2 else "save-opaque"
        target = os.path.join(work, "ours%d.png" % seed)
        args = [probe, command, target, str(seed + 300)] + ([str(v) for v in hotspot] if hotspot else [])
        saved.append((target, Editor(run(args))))
    pictures = read_all([t for t, _ in saved], work)
    if len(pictures) != len(saved):
        raise Failure("%s read %d of %d files" % (read_all.__name__, len(pictures), len(saved)))
    for (target, editor), actual in zip(saved, pictures):
        expected = [[editor.rgba(x, y) for x in range(32)] for y in range(32)]
        compare("%s, %s" % (read_all.__name__, os.path.basename(target)), expected, actual)


def read_all_with(reader):
    def read_all(paths, work):
        return [reader(path, work) for path in paths]
    read_all.__name__ = reader.__name__
    return read_all


def read_with_pngcheck(paths, work):
    """pngcheck checks every chunk, CRC and the zlib data; it decodes no pixels,
    so the pixels come from Pillow."""
    pngcheck = shutil.which("pngcheck")
    if pngcheck is None:
        raise Skip("pngcheck is not installed")
    for path in paths:
        out = run([pngcheck, "-v", path]).decode()
        if "No errors detected" not in out or "32 x 32 image" not in out:
            raise Failure("pngcheck on %s:\n%s" % (path, out))
    return [read_with_pillow(path, work) for path in paths]


def read_with_gdk_pixbuf(paths, work):
    try:
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf
    except (ImportError, ValueError):
        raise Skip("gdk-pixbuf for Python (python3-gi, gir1.2-gdkpixbuf-2.0) is not installed for " + sys.executable)
    pictures = []
    for path in paths:
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        if (pixbuf.get_width(), pixbuf.get_height()) != (32, 32):
            raise Failure("gdk-pixbuf reads %s as %d x %d" % (path, pixbuf.get_width(), pixbuf.get_height()))
        data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
        rows = []
        for y in range(32):
            row = []
            for x in range(32):
                p = data[y * stride + x * channels:y * stride + x * channels + channels]
                row.append(tuple(p) if channels == 4 else tuple(p) + (255,))
            rows.append(row)
        pictures.append(rows)
    return pictures


# The images are part of the page, so its load event waits for them and the
# read-back runs before Chromium dumps the page.
CHROMIUM_PAGE = """<!doctype html><body>%s<script>
window.onload = () => {
  const out = [];
  for (const image of document.images) {
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const d = context.getImageData(0, 0, canvas.width, canvas.height).data;
    out.push(canvas.width + "x" + canvas.height + ":" + Array.from(d, v => v.toString(16).padStart(2, "0")).join(""));
  }
  const pre = document.createElement("pre");
  pre.id = "result";
  pre.textContent = out.join(" ");
  document.body.appendChild(pre);
};
</script></body>"""


def read_with_chromium(paths, work):
    import base64
    import re
    chromium = shutil.which("chromium")
    if chromium is None:
        raise Skip("chromium is not installed")
    images = []
    for path in paths:
        with open(path, "rb") as f:
            images.append('<img src="data:image/png;base64,%s">' % base64.b64encode(f.read()).decode())
    page = os.path.join(work, "decode.html")
    with open(page, "w") as f:
        f.write(CHROMIUM_PAGE % "".join(images))
    # A headless Chromium now and then dies on a loaded machine (signal 11
    # before the page loads); that is no answer about the files, so it gets
    # two more tries.
    # Its sockets go in TMPDIR, whose path a socket's ~100 bytes may not hold.
    environment = dict(os.environ, TMPDIR="/tmp") if os.name == "posix" else None
    for attempt in range(3):
        profile = os.path.join(work, "chromium-profile-%d" % attempt)
        result = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                                 "--dump-dom", "file://" + page], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=60, env=environment)
        found = re.search(r'<pre id="result">([^<]*)</pre>', result.stdout.decode(errors="replace"))
        if found:
            break
    if not found:
        raise Failure("Chromium decoded nothing (status %d): %s"
                      % (result.returncode, result.stderr.decode(errors="replace")[-300:]))
    pictures = []
    for line in found.group(1).split():
        size, _, hexdata = line.partition(":")
        if size != "32x32":
            raise Failure("Chromium reads a saved PNG as " + size)
        raw = bytes.fromhex(hexdata)
        data = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
        pictures.append([data[32 * y:32 * y + 32] for y in range(32)])
    return pictures


def check_cursor_hotspot(path, hotspot):
    listing = run([need_icotool(), "-l", path]).decode()
    wanted = "--cursor --index=1 --width=32 --height=32"
    spot = "--hotspot-x=%d --hotspot-y=%d" % hotspot
    if wanted not in listing or spot not in listing:
        raise Failure("icotool lists the saved cursor as %s, expected hot spot %s" % (listing.strip(), hotspot))


def saved_png_loads_back(probe, work):
    """A saved PNG is indexed, 8 bits with transparent cells and 4 without,
    and loads back to the same cells, palette and hot spot."""
    need_pillow()
    cases = [("save", 200, (0, 0), 8), ("save", 201, (5, 9), 8), ("save-opaque", 202, (31, 0), 4),
             ("save-opaque", 203, (0, 0), 4)]
    for command, seed, hotspot, depth in cases:
        target = os.path.join(work, "ours%d.PNG" % seed)
        saved = Editor(run([probe, command, target, str(seed), str(hotspot[0]), str(hotspot[1])]))
        im = Image.open(target)
        with open(target, "rb") as f:
            file_depth = f.read(25)[24]
        if (im.format, im.mode, im.size, file_depth) != ("PNG", "P", (32, 32), depth):
            raise Failure("the saved PNG is %s %s %s at %d bits" % (im.format, im.mode, im.size, file_depth))
        loaded = probe_load(probe, target)
        if loaded.message != "PNG file loaded successfully":
            raise Failure("the saved PNG loads with %r" % loaded.message)
        for what in ("hotspot", "palette", "rows"):
            if getattr(saved, what) != getattr(loaded, what):
                raise Failure("%s %d: the %s comes back as %s, saved %s"
                              % (command, seed, what, getattr(loaded, what), getattr(saved, what)))


def read_with_pillow(path, work):
    need_pillow()
    im = Image.open(path)
    if im.size != (32, 32):
        raise Failure("Pillow reads %s as %s" % (path, im.size))
    data = list(im.convert("RGBA").getdata())
    return [data[32 * y:32 * y + 32] for y in range(32)]


def read_with_imagemagick(path, work):
    convert = convert_program()
    size = run([convert, path, "-format", "%w %h", "info:"]).decode().split()
    if size != ["32", "32"]:
        raise Failure("ImageMagick reads %s as %s" % (path, size))
    raw = run([convert, path, "-depth", "8", "rgba:-"])
    data = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return [data[32 * y:32 * y + 32] for y in range(32)]


def read_with_icotool(path, work):
    icotool = need_icotool()
    listing = run([icotool, "-l", path]).decode()
    if "--width=32 --height=32" not in listing:
        raise Failure("icotool lists %s as %s" % (path, listing.strip()))
    png = os.path.join(work, "extracted.png")
    run([icotool, "-x", "-o", png, path])
    if Image is None:
        convert_program()  # read_rgba falls back on convert
    return read_rgba(png)


# --- icons, cursors and PNG files of today's programs ----------------------


def read_with_pillow_at(path, size):
    """The image of that size in a file as Pillow decodes it, RGBA rows."""
    need_pillow()
    im = Image.open(path)
    if im.format in ("ICO", "CUR") and hasattr(im, "ico"):
        im = im.ico.getimage(size)
    if im.size != size:
        raise Failure("Pillow reads %s as %s" % (path, im.size))
    data = list(im.convert("RGBA").getdata())
    w = size[0]
    return [data[w * y:w * y + w] for y in range(size[1])]


def fit_to_grid(rows):
    """The README's rule for other sizes: a larger picture is averaged down
    (colour weighted by alpha) until its longer side is 32, a smaller one
    enlarged by the largest whole factor; centred, transparent around."""
    h, w = len(rows), len(rows[0])
    longer = max(w, h)
    if longer <= 32:
        f = 32 // longer
        fw, fh = w * f, h * f
    else:
        f = 0
        fw = 32 if w == longer else max(1, (w * 32 + longer // 2) // longer)
        fh = 32 if h == longer else max(1, (h * 32 + longer // 2) // longer)
    left, top = (32 - fw) // 2, (32 - fh) // 2
    out = [[(0, 0, 0, 0)] * 32 for _ in range(32)]

    def span(t, n, m):
        return range(t * n // m, min(n, ((t + 1) * n + m - 1) // m))

    def overlap(s, n, t, m):
        return max(0, min((s + 1) * m, (t + 1) * n) - max(s * m, t * n))

    for ty in range(fh):
        for tx in range(fw):
            if f:
                out[top + ty][left + tx] = rows[ty // f][tx // f]
                continue
            weight = alpha = 0
            sums = [0, 0, 0]
            for y in span(ty, h, fh):
                wy = overlap(y, h, ty, fh)
                for x in span(tx, w, fw):
                    wt = wy * overlap(x, w, tx, fw)
                    p = rows[y][x]
                    weight += wt
                    alpha += wt * p[3]
                    for c in range(3):
                        sums[c] += wt * p[3] * p[c]
            if alpha:
                out[top + ty][left + tx] = tuple((v + alpha // 2) // alpha for v in sums) + (
                    (alpha + weight // 2) // weight,)
    return out


def distance(a, b):
    return sum((a[i] - b[i]) ** 2 for i in range(3))


def check_as_pillow_reads(what, editor, path, renumbered, size=(32, 32)):
    """Cell for cell as Pillow decodes the file, fitted to the grid: alpha
    below 128 is a transparent cell, any other pixel its colour; with more
    than 16 colours, the nearest of at most 16 (white kept). A converted
    picture also follows the importer's numbering (white 15, others by
    first use)."""
    expected = fit_to_grid(read_with_pillow_at(path, size))
    colours = {p[:3] for row in expected for p in row if p[3] >= 128}
    shown = {editor.palette[c] for row in editor.rows for c in row if c >= 0}
    reduced = len(colours) > 16
    if reduced and (len(shown) > 16 or ((255, 255, 255) in colours) != ((255, 255, 255) in shown)):
        raise Failure("%s: reduced to %d colours %s" % (what, len(shown), sorted(shown)))
    for y in range(32):
        for x in range(32):
            e, cell = expected[y][x], editor.rows[y][x]
            if (e[3] < 128) != (cell < 0):
                raise Failure("%s: (%d, %d) is cell %d, Pillow has %s" % (what, x, y, cell, e))
            if cell < 0:
                continue
            if not reduced and editor.palette[cell] != e[:3]:
                raise Failure("%s: (%d, %d) shows %s, Pillow has %s" % (what, x, y, editor.palette[cell], e))
            if reduced and distance(e, editor.palette[cell]) != min(distance(e, c) for c in shown):
                raise Failure("%s: (%d, %d) shows %s, not the nearest to %s" % (what, x, y, editor.palette[cell], e))
    if renumbered:
        check_numbering(what, editor)


def check_file_order(what, editor, path):
    """An indexed PNG keeps its entries' order: its opaque entries (the used
    ones where there are more than 16) number 0, 1, ...; a fully transparent
    entry gives transparent cells."""
    im = Image.open(path)
    indices = list(im.getdata())
    table = im.getpalette()
    entries = len(table) // 3
    given = im.info.get("transparency", b"")  # Pillow gives one transparent entry as its index
    alpha = [0 if i == given else 255 for i in range(entries)] if isinstance(given, int) else \
        list(given) + [255] * (entries - len(given))
    opaque = [i for i in range(len(table) // 3) if alpha[i] != 0]
    if len(opaque) > 16:
        opaque = [i for i in opaque if i in set(indices)]
    for y in range(32):
        for x in range(32):
            entry = indices[32 * y + x]
            expected = opaque.index(entry) if alpha[entry] else -1
            if editor.rows[y][x] != expected:
                raise Failure("%s: (%d, %d) is cell %d, entry %d in the file" % (what, x, y, editor.rows[y][x], entry))
            if expected >= 0 and editor.palette[expected] != tuple(table[3 * entry:3 * entry + 3]):
                raise Failure("%s: colour %d is %s, entry %d in the file" % (what, expected, editor.palette[expected], entry))


def check_numbering(what, editor):
    expected_next = 0
    for y in range(31, -1, -1):
        for x in range(32):
            cell = editor.rows[y][x]
            if cell < 0:
                continue
            if editor.palette[cell] == (255, 255, 255):
                if cell != 15:
                    raise Failure("%s: white at (%d, %d) is colour %d" % (what, x, y, cell))
            elif cell == expected_next:
                expected_next += 1
            elif cell > expected_next:
                raise Failure("%s: colour %d at (%d, %d) before %d" % (what, cell, x, y, expected_next))


def rgba_image(picture):
    im = Image.new("RGBA", (32, 32))
    im.putdata([p for row in picture for p in row])
    return im


def picture_of(seed, colours, size=32, half_alpha=False):
    """A random picture with transparent cells, scaled by whole pixels."""
    picture = random_picture(seed, colours, transparent=True)
    if half_alpha:  # alpha on both sides of the threshold
        for x in range(0, 32, 3):
            picture[7][x] = picture[7][x][:3] + (100,)
            picture[8][x] = picture[8][x][:3] + (200,)
    return rgba_image(picture).resize((size, size), Image.NEAREST)


def save_png(im, work, name):
    path = os.path.join(work, name)
    im.save(path)
    return path


def make_with(maker, work, seed, colours, sizes=(32,), **picture_options):
    sources = [save_png(picture_of(seed, colours, size, **picture_options), work, "src%d.png" % size) for size in sizes]
    target = os.path.join(work, "made.file")  # the reader goes by the content
    maker(work, sources, target)
    return target


def convert_icon(*options):
    def make(work, sources, target):
        run([convert_program()] + sources + list(options) + ["ICO:" + target])
    return make


def convert_sizes(sizes):
    def make(work, sources, target):
        run([convert_program(), sources[0], "-define", "icon:auto-resize=" + sizes, "ICO:" + target])
    return make


def icotool_icon(*options):
    def make(work, sources, target):
        run([need_icotool(), "-c"] + list(options) + ["-o", target] + sources)
    return make


def icotool_png(work, sources, target):
    run([need_icotool(), "-c", "-r", sources[0], "-o", target])


def convert_png(kind, *options):
    def make(work, sources, target):
        run([convert_program(), sources[0]] + list(options) + [kind + ":" + target])
    return make


def pillow_icon(work, sources, target):
    Image.open(sources[0]).save(target, format="ICO", sizes=[(16, 16), (32, 32)])


def pillow_icon_sizes(*sizes, **options):
    def make(work, sources, target):
        Image.open(sources[0]).save(target, format="ICO", sizes=list(sizes), **options)
    return make


def pillow_png_size(size):
    def make(work, sources, target):
        Image.open(sources[0]).resize(size, Image.NEAREST).save(target, format="PNG")
    return make


def pillow_png(mode):
    def make(work, sources, target):
        im = Image.open(sources[0])
        if mode == "P":
            im = im.convert("RGBA").quantize(16)
        elif mode != "RGBA":
            im = im.convert(mode)
        im.save(target, format="PNG")
    return make


GREYS = [(v, v, v) for v in range(0, 256, 20)]  # 13 levels, white not among them
TWO = [(0, 0, 0), (255, 255, 255)]
SEVENTEEN = [(i * 15, 255 - i * 15, (i * 71) % 256) for i in range(17)]
HUNDRED = [(i * 37 % 256, i * 101 % 256, i * 13 % 256) for i in range(100)]
MANY = [(i % 32 * 8, i // 32 * 8, (i * 5) % 256) for i in range(1024)]

# label, maker, colours, sizes, picture options, expected message.
FOREIGN = [
    ("ImageMagick 32-bit with alpha", convert_icon(), VGA[2:], (32,), {"half_alpha": True},
     "Icon loaded, converted from 32-bit"),
    ("ImageMagick 16, 32, 48", convert_sizes("16,32,48"), VGA[:9], (32,), {}, "Icon loaded, converted from 32-bit"),
    ("ImageMagick 48, 32, 16", convert_sizes("48,32,16"), VGA[5:], (32,), {}, "Icon loaded, converted from 32-bit"),
    ("icotool 8-bit", icotool_icon("-b", "8"), VGA[:12], (32,), {}, "Icon loaded, converted from 8-bit"),
    ("icotool 24-bit", icotool_icon("-b", "24"), VGA[1:], (32,), {}, "Icon loaded, converted from 24-bit"),
    ("icotool 1-bit", icotool_icon("-b", "1"), TWO, (32,), {}, "Icon loaded, converted from 1-bit"),
    ("icotool PNG-compressed", icotool_png, VGA[:14], (32,), {}, "Icon loaded, converted from PNG"),
    ("icotool 16, 32, 48 at 32 bits", icotool_icon("-b", "32"), VGA[:10], (16, 32, 48), {},
     "Icon loaded, converted from 32-bit"),
    ("icotool 48, 32, 16, 4-bit", icotool_icon("-b", "4"), VGA[1:], (48, 32, 16), {},
     "Icon loaded (32x32 of 3 images)"),
    ("Pillow 16 and 32, PNG-compressed", pillow_icon, GREYS, (32,), {}, "Icon loaded, converted from PNG"),
    ("Pillow PNG RGBA", pillow_png("RGBA"), VGA[3:], (32,), {}, "PNG file loaded successfully"),
    ("Pillow PNG paletted", pillow_png("P"), VGA[:15], (32,), {}, "PNG file loaded successfully"),
    ("Pillow PNG greyscale", pillow_png("L"), GREYS, (32,), {}, "PNG file loaded successfully"),
    ("Pillow PNG RGB", pillow_png("RGB"), VGA[4:], (32,), {}, "PNG file loaded successfully"),
    ("Pillow PNG grey and alpha", pillow_png("LA"), GREYS, (32,), {"half_alpha": True},
     "PNG file loaded successfully"),
    ("ImageMagick PNG interlaced", convert_png("PNG32", "-interlace", "PNG"), VGA[6:], (32,), {"half_alpha": True},
     "PNG file loaded successfully"),
    ("ImageMagick PNG 16 bits a sample", convert_png("PNG64", "-depth", "16"), VGA[2:14], (32,), {},
     "PNG file loaded successfully"),
    ("icotool 16 x 16 only", icotool_icon("-b", "32"), VGA, (16,), {}, "Icon loaded, scaled from 16x16"),
    ("ImageMagick 17 colours", convert_icon(), SEVENTEEN, (32,), {}, "Icon loaded, reduced to 16 colours"),
    ("Pillow PNG 17 colours", pillow_png("RGBA"), SEVENTEEN, (32,), {}, "PNG file loaded, reduced to 16 colours"),
    ("Pillow PNG 100 colours", pillow_png("RGB"), HUNDRED, (32,), {}, "PNG file loaded, reduced to 16 colours"),
    ("ImageMagick 1,024 colours and white", convert_icon(), MANY[:900] + [(255, 255, 255)], (32,), {},
     "Icon loaded, reduced to 16 colours"),
    ("ImageMagick 1,024 colours", convert_icon(), MANY, (32,), {}, "Icon loaded, reduced to 16 colours"),
    ("Pillow 256 x 256", pillow_icon_sizes((256, 256)), VGA[1:], (256,), {}, "Icon loaded, scaled from 256x256"),
    ("Pillow 32-bit without a mask", pillow_icon_sizes((32, 32), bitmap_format="bmp"), VGA[1:], (32,), {},
     "Icon loaded, converted from 32-bit"),
    ("Pillow 1 x 1", pillow_icon_sizes((1, 1)), VGA, (1,), {}, "Icon loaded, scaled from 1x1"),
    ("Pillow 24 x 24", pillow_icon_sizes((24, 24)), VGA, (24,), {}, "Icon loaded, scaled from 24x24"),
    ("Pillow 31 x 31", pillow_icon_sizes((31, 31)), VGA, (31,), {}, "Icon loaded, scaled from 31x31"),
    ("Pillow 33 x 33", pillow_icon_sizes((33, 33)), VGA, (33,), {}, "Icon loaded, scaled from 33x33"),
    ("Pillow 40 x 40", pillow_icon_sizes((40, 40)), VGA, (40,), {}, "Icon loaded, scaled from 40x40"),
    ("Pillow 64 x 64, bitmaps", pillow_icon_sizes((64, 64), bitmap_format="bmp"), VGA, (64,), {},
     "Icon loaded, scaled from 64x64"),
    ("Pillow 16, 48 and 256", pillow_icon_sizes((16, 16), (48, 48), (256, 256)), VGA[2:], (256,), {},
     "Icon loaded, scaled from 48x48"),
    ("Pillow PNG 48 x 24", pillow_png_size((48, 24)), VGA, (32,), {}, "PNG file loaded, scaled from 48x24"),
    ("Pillow PNG 10 x 3", pillow_png_size((10, 3)), VGA, (32,), {}, "PNG file loaded, scaled from 10x3"),
    ("ImageMagick PNG 3 x 3 interlaced", convert_png("PNG32", "-interlace", "PNG"), VGA, (3,), {},
     "PNG file loaded, scaled from 3x3"),
]


def foreign_files(probe, work):
    need_pillow()
    convert_program()
    need_icotool()
    for seed, (label, maker, colours, sizes, options, message) in enumerate(FOREIGN):
        target = make_with(maker, work, seed, colours, sizes, **options)
        editor = probe_load(probe, target)
        if editor.message != message:
            raise Failure("%s: %r, expected %r" % (label, editor.message, message))
        if "loaded" in message:
            size = (32, 32)
            if "scaled from " in message:
                size = tuple(int(v) for v in message.split("scaled from ")[1].split("x"))
            in_file_order = "(32x32 of" in message or label.endswith("paletted")
            check_as_pillow_reads(label, editor, target, not in_file_order, size)
            if label.endswith("paletted"):
                check_file_order(label, editor, target)
            if editor.hotspot != (0, 0):
                raise Failure("%s: hot spot %s, an icon has none" % (label, editor.hotspot))


def foreign_cursors(probe, work):
    need_pillow()
    icotool = need_icotool()
    # A 4-bit cursor is read at fixed offsets, a 32-bit one through its
    # directory; both keep the hot spot. One off the grid is dropped.
    # A cursor of another size moves its hot spot with the picture.
    cases = [("4", (5, 9), "Loaded successfully", (5, 9), 32),
             ("32", (5, 9), "Cursor loaded, converted from 32-bit", (5, 9), 32),
             ("32", (40, 3), "Cursor loaded, converted from 32-bit", (0, 0), 32),
             ("32", (5, 9), "Cursor loaded, scaled from 16x16", (10, 18), 16),
             ("32", (47, 6), "Cursor loaded, scaled from 48x48", (31, 4), 48)]
    for seed, (bits, spot, message, expected_spot, size) in enumerate(cases):
        source = save_png(picture_of(seed, VGA[1:], size), work, "cursor.png")
        target = os.path.join(work, "made.cur")
        run([icotool, "-c", "--cursor", "-b", bits, "-X", str(spot[0]), "-Y", str(spot[1]), "-o", target, source])
        editor = probe_load(probe, target)
        if editor.message != message or editor.hotspot != expected_spot:
            raise Failure("%s-bit cursor at %s: %r, hot spot %s" % (bits, spot, editor.message, editor.hotspot))
        check_as_pillow_reads(bits + "-bit cursor", editor, source, bits != "4", (size, size))
    # A 1 x 4 cursor whose entry says 8 bytes for its 80, which other
    # readers take: so does the editor.
    target = os.path.join(work, "understated.cur")
    with open(target, "wb") as f:
        f.write(understated_cursor())
    editor = probe_load(probe, target)
    if editor.message != "Cursor loaded, scaled from 1x4" or editor.hotspot != (12, 24):
        raise Failure("understated cursor: %r, hot spot %s" % (editor.message, editor.hotspot))
    check_as_pillow_reads("understated cursor", editor, target, True, (1, 4))


def understated_cursor():
    """1 x 4, 1-bit: black, white, black, white from the top; hot spot 0, 3."""
    header = struct.pack("<IiiHHIIiiII", 40, 1, 8, 1, 1, 0, 0, 0, 0, 2, 0)
    table = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    rows = [0x80, 0x00, 0x80, 0x00]  # bottom row first
    mask = [0x00, 0x00, 0x00, 0x00]
    image = header + table + b"".join(bytes([r, 0, 0, 0]) for r in rows) + b"".join(bytes([m, 0, 0, 0]) for m in mask)
    assert len(image) == 80
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 1, 4, 0, 0, 0, 3, 8, 22)
    return directory + image


CHECKS = {
    "bitmaps-imagemagick": bitmaps_imagemagick,
    "bitmaps-pillow": bitmaps_pillow,
    "bitmaps-compressed": bitmaps_compressed,
    "icons-imagemagick": icons_imagemagick,
    "icons-icotool": icons_icotool,
    "saved-pillow": lambda probe, work: saved_icons(probe, work, read_with_pillow),
    "saved-imagemagick": lambda probe, work: saved_icons(probe, work, read_with_imagemagick),
    "saved-icotool": lambda probe, work: saved_icons(probe, work, read_with_icotool),
    "saved-png-pillow": lambda probe, work: saved_icons(probe, work, read_with_pillow, ".png"),
    "saved-png-imagemagick": lambda probe, work: saved_icons(probe, work, read_with_imagemagick, ".png"),
    "saved-png-loads-back": saved_png_loads_back,
    "saved-png-pngcheck": lambda probe, work: saved_pngs(probe, work, read_with_pngcheck),
    "saved-png-gdk-pixbuf": lambda probe, work: saved_pngs(probe, work, read_with_gdk_pixbuf),
    "saved-png-chromium": lambda probe, work: saved_pngs(probe, work, read_with_chromium),
    "saved-png-pillow-exact": lambda probe, work: saved_pngs(probe, work, read_all_with(read_with_pillow)),
    "saved-png-imagemagick-exact": lambda probe, work: saved_pngs(probe, work, read_all_with(read_with_imagemagick)),
    "saved-cur-pillow": lambda probe, work: saved_icons(probe, work, read_with_pillow, ".cur"),
    "saved-cur-imagemagick": lambda probe, work: saved_icons(probe, work, read_with_imagemagick, ".cur"),
    "saved-cur-icotool": lambda probe, work: saved_icons(probe, work, read_with_icotool, ".cur"),
    "foreign-files": foreign_files,
    "foreign-cursors": foreign_cursors,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="tesselyn-interop-") as work:
        try:
            CHECKS[args.check](args.probe, work)
        except Skip as e:
            print("skipped: %s" % e)
            return SKIP
        except Failure as e:
            print("FAILED: %s" % e)
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
