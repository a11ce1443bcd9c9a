#!/usr/bin/env python3
"""Checks `tesselyn export` against other programs' readers.

    families.py --tesselyn PATH/tesselyn CHECK

The master is a random 32 x 32 picture of 15 colours and transparency,
saved by Pillow as a PNG that the exporter reads as Load does. Every image
another program reads back must use only the master's colours; sides that
are multiples of 32 must be its exact enlargement.
Exit status: 0 passed, 1 failed, 77 skipped (a program is missing).
"""
import argparse
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "imagefiles"))
from interop import SKIP, Failure, Image, Skip  # noqa: E402


def need(program):
    path = shutil.which(program)
    if path is None:
        raise Skip(program + " is not installed")
    return path


def run(args, expect=0):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if expect is not None and result.returncode != expect:
        raise Failure("%s exited %d: %s" % (" ".join(args), result.returncode, result.stderr.decode(errors="replace")))
    return result


def master(work, seed=7):
    if Image is None:
        raise Skip("Pillow is not installed for " + sys.executable)
    rng = random.Random(seed)
    colours = [(rng.randrange(256), rng.randrange(256), rng.randrange(256), 255) for _ in range(15)]
    im = Image.new("RGBA", (32, 32))
    # Blocks of 2 x 2 and single cells both, so every rule has work to do.
    for y in range(32):
        for x in range(32):
            c = colours[(x // 2 + 3 * (y // 3)) % 15] if rng.random() < 0.8 else (0, 0, 0, 0)
            im.putpixel((x, y), c)
    path = os.path.join(work, "master.png")
    im.save(path)
    return path, im


def palette_of(im):
    return {p if p[3] else (0, 0, 0, 0) for p in im.convert("RGBA").getdata()}


def check_image(who, im, master_im):
    im = im.convert("RGBA")
    side = im.size[0]
    extra = {p if p[3] else (0, 0, 0, 0) for p in im.getdata()} - palette_of(master_im)
    if extra:
        raise Failure("%s: the %d-pixel image has colours not in the master: %s" % (who, side, sorted(extra)[:4]))
    if side % 32 == 0:
        expected = master_im.resize((side, side), Image.NEAREST)
        flat = lambda i: [p if p[3] else (0, 0, 0, 0) for p in i.getdata()]
        if flat(im) != flat(expected):
            raise Failure("%s: the %d-pixel image is not the exact enlargement" % (who, side))


def export(tesselyn, work, *args):
    path, im = master(work)
    run([tesselyn, "export", *args, path])
    return im


def ico_pillow(tesselyn, work):
    im = export(tesselyn, work, "-o", os.path.join(work, "m.ico"))
    ico = Image.open(os.path.join(work, "m.ico"))
    sizes = sorted(ico.info["sizes"])
    if sizes != [(s, s) for s in (16, 24, 32, 48, 64, 128, 256)]:
        raise Failure("Pillow finds the sizes %s" % sizes)
    for size in sizes:
        check_image("Pillow", ico.ico.getimage(size), im)


def ico_icotool(tesselyn, work):
    icotool = need("icotool")
    im = export(tesselyn, work, "--sizes", "16,32,48,256", "-o", os.path.join(work, "m.ico"))
    listing = run([icotool, "-l", os.path.join(work, "m.ico")]).stdout.decode().split("\n")
    if not listing[0].startswith("--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16"):
        raise Failure("the classic image is not first: " + listing[0])
    run([icotool, "-x", "-o", work, os.path.join(work, "m.ico")])
    found = sorted(f for f in os.listdir(work) if f.startswith("m_"))
    if len(found) != 4:
        raise Failure("icotool -x wrote %s" % found)
    for f in found:
        check_image("icotool", Image.open(os.path.join(work, f)), im)


def cur_icotool(tesselyn, work):
    icotool = need("icotool")
    path, im = master(work)
    # The editor keeps a PNG's hot spot in a tEXt chunk of its own.
    from PIL import PngImagePlugin
    info = PngImagePlugin.PngInfo()
    info.add_text("Tesselyn hot spot", "5,9")
    im.save(path, pnginfo=info)
    out = os.path.join(work, "arrow.cur")
    run([tesselyn, "export", "--format", "cur", "--sizes", "16,32,64", "-o", out, path])
    listing = run([icotool, "-l", out]).stdout.decode()
    for side, x, y in ((32, 5, 9), (16, 2, 4), (64, 10, 18)):
        if "--width=%d --height=%d" % (side, side) not in listing or \
                "--hotspot-x=%d --hotspot-y=%d" % (x, y) not in listing:
            raise Failure("the %d-pixel hot spot is not %d, %d: %s" % (side, x, y, listing))


def ico_imagemagick(tesselyn, work):
    convert = need("convert")
    im = export(tesselyn, work, "-o", os.path.join(work, "m.ico"))
    for i in range(7):
        out = os.path.join(work, "frame%d.png" % i)
        run([convert, "%s[%d]" % (os.path.join(work, "m.ico"), i), out])
        check_image("ImageMagick", Image.open(out), im)


def ico_gdk_pixbuf(tesselyn, work):
    try:
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf
    except (ImportError, ValueError):
        raise Skip("gdk-pixbuf for Python is not installed for " + sys.executable)
    # gdk-pixbuf 2.42 takes no PNG-compressed images in icons: the family
    # without its 256-pixel one, and the PNG files.
    im = export(tesselyn, work, "--sizes", "16,24,32,48,64,128", "-o", os.path.join(work, "m.ico"))
    export(tesselyn, work, "--scale", "8", "-o", os.path.join(work, "m.png"))
    for name in ("m.ico", "m.png"):
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(os.path.join(work, name))
        mode = "RGBA" if pixbuf.get_has_alpha() else "RGB"
        read = Image.frombytes(mode, (pixbuf.get_width(), pixbuf.get_height()), pixbuf.get_pixels(), "raw", mode,
                               pixbuf.get_rowstride())
        check_image("gdk-pixbuf " + name, read, im)


def icns_readers(tesselyn, work):
    icns2png = need("icns2png")
    im = export(tesselyn, work, "-o", os.path.join(work, "m.icns"))
    listing = run([icns2png, "-l", os.path.join(work, "m.icns")]).stdout.decode()
    for kind in ("icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10"):
        if "'%s'" % kind not in listing:
            raise Failure("icns2png -l does not list %s: %s" % (kind, listing))
    run([icns2png, "-x", "-o", work, os.path.join(work, "m.icns")], expect=None)
    extracted = [f for f in os.listdir(work) if f.startswith("m_") and f.endswith(".png")]
    if not extracted:
        raise Failure("icns2png -x extracted nothing")
    for f in extracted:
        check_image("icns2png", Image.open(os.path.join(work, f)), im)
    icns = Image.open(os.path.join(work, "m.icns"))
    for size in icns.info["sizes"]:
        icns.size = size
        check_image("Pillow ICNS", icns.copy(), im)


def png_scales(tesselyn, work):
    path, im = master(work)
    for scale in (1, 3, 8, 32):
        out = os.path.join(work, "m@%dx.png" % scale)
        run([tesselyn, "export", "-o", out, path])
        read = Image.open(out)
        if read.mode != "P" or read.size != (32 * scale, 32 * scale):
            raise Failure("%s reads as %s %s" % (out, read.mode, read.size))
        check_image("Pillow PNG", read, im)


def favicon_chromium(tesselyn, work):
    chromium = need("chromium")
    path, im = master(work)
    folder = os.path.join(work, "site")
    out = run([tesselyn, "export", "--format", "favicon", "-o", folder, path]).stdout.decode()
    if '<link rel="manifest" href="site.webmanifest">' not in out:
        raise Failure("the <link> lines are not printed: " + out)
    touch = Image.open(os.path.join(folder, "apple-touch-icon.png")).convert("RGBA")
    inner = touch.crop((10, 10, 170, 170))
    if touch.size != (180, 180) or touch.getpixel((5, 5))[3] != 0:
        raise Failure("apple-touch-icon.png is not the centred 5 times enlargement")
    check_image("apple-touch-icon", inner, im)
    # The favicon as the browser decodes it for a page's tab: every image
    # of the set drawn from a page beside favicon.html.
    page = os.path.join(folder, "test.html")
    names = ["favicon.ico", "icon-192.png", "icon-512.png"]
    with open(page, "w") as f:
        f.write(open(os.path.join(folder, "favicon.html")).read())
        f.write("".join('<img src="%s">' % n for n in names))
        f.write("""<script>window.onload = () => { const out = [];
for (const i of document.images) { const c = document.createElement('canvas'); c.width = i.naturalWidth;
c.height = i.naturalHeight; const x = c.getContext('2d'); x.drawImage(i, 0, 0);
out.push(c.width + 'x' + c.height + ':' + btoa(String.fromCharCode(...x.getImageData(0, 0, c.width, c.height).data.subarray(0, 65536)))); }
const p = document.createElement('pre'); p.id = 'result'; p.textContent = out.join(' '); document.body.appendChild(p); };
</script>""")
    for attempt in range(3):
        result = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                                 "--user-data-dir=" + os.path.join(work, "profile%d" % attempt), "--dump-dom",
                                 "file://" + page], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        found = re.search(r'<pre id="result">([^<]*)</pre>', result.stdout.decode(errors="replace"))
        if found:
            break
    if not found:
        raise Failure("Chromium decoded nothing")
    sizes = []
    for item in found.group(1).split():
        size, _, data = item.partition(":")
        side = int(size.split("x")[0])
        sizes.append(side)
        raw = base64.b64decode(data)
        rows = min(side, len(raw) // (4 * side))
        read = Image.frombytes("RGBA", (side, rows), raw[:4 * side * rows])
        flat = lambda i: [p if p[3] else (0, 0, 0, 0) for p in i.convert("RGBA").getdata()]
        if not set(flat(read)) <= palette_of(im):
            raise Failure("Chromium: the %d-pixel image has colours not in the master" % side)
        if side % 32 == 0 and flat(read) != flat(im.resize((side, side), Image.NEAREST).crop((0, 0, side, rows))):
            raise Failure("Chromium: the %d-pixel image is not the exact enlargement" % side)
    if sizes[1:] != [192, 512]:
        raise Failure("Chromium reads the sizes %s" % sizes)


def command_line(tesselyn, work):
    path, im = master(work)
    broken = os.path.join(work, "broken.ico")
    with open(broken, "wb") as f:
        f.write(b"\0\0\1\0\5\0" + b"\xff" * 40)
    missing = os.path.join(work, "missing.ico")
    out = os.path.join(work, "out")
    result = run([tesselyn, "export", "--format", "png", "--scale", "2", "-o", out, path, missing, broken], expect=1)
    err = result.stderr.decode()
    if "missing.ico: File not found" not in err or "broken.ico: Not a recognized icon format" not in err:
        raise Failure("the refusals are not named: " + err)
    if sorted(os.listdir(out)) != ["master@2x.png"]:
        raise Failure("the folder holds %s" % os.listdir(out))
    check_image("the good file", Image.open(os.path.join(out, "master@2x.png")), im)
    for refused in (["--scale", "33"], ["--sizes", "48", "--format", "icns"], ["--sizes", "300"], ["--format", "gif"],
                    ["--sizes", "16", "--format", "png"], ["-o"]):
        result = run([tesselyn, "export"] + refused + [path], expect=2)
        if result.stdout or b"tesselyn export: " not in result.stderr:
            raise Failure("%s is not refused on stderr alone" % refused)
    if os.path.exists(os.path.join(work, "master-family.ico")):
        raise Failure("a refused command wrote a file")
    # On a terminal, a progress bar on stderr; the lines still on stdout.
    import pty
    terminal, slave = pty.openpty()
    result = subprocess.run([tesselyn, "export", "--format", "png", "-o", os.path.join(work, "bar"), path, path],
                            stdout=subprocess.PIPE, stderr=slave, timeout=60)
    os.close(slave)
    bar = os.read(terminal, 4096).decode(errors="replace")
    os.close(terminal)
    if result.returncode != 0 or "] 2/2" not in bar or result.stdout.count(b"Export complete") != 2:
        raise Failure("no progress bar on a terminal: %r" % bar)
    if b"no FILE" not in run([tesselyn, "export"], expect=2).stderr:
        raise Failure("export without a FILE does not say so")
    if b"--sizes" not in run([tesselyn, "export", "--help"]).stdout:
        raise Failure("--help does not explain the options")


CHECKS = {
    "ico-pillow": ico_pillow,
    "ico-icotool": ico_icotool,
    "cur-icotool": cur_icotool,
    "ico-imagemagick": ico_imagemagick,
    "ico-gdk-pixbuf": ico_gdk_pixbuf,
    "icns-readers": icns_readers,
    "png-scales": png_scales,
    "favicon-chromium": favicon_chromium,
    "command-line": command_line,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesselyn", required=True)
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        try:
            CHECKS[args.check](args.tesselyn, work)
        except Skip as e:
            print("skipped:", e)
            return SKIP
        except Failure as e:
            print("FAILED:", e)
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
