#!/usr/bin/env python3
"""How close the editor's colour reduction comes to other programs'.

    scripts/colour-quality.py [--probe build/tools/icon_probe]

Builds a corpus of 32 x 32 pictures of more than 16 colours in a temporary
folder (photographs scaled down: ImageMagick's built-in rose and smooth
synthetic scenes; anti-aliased art: ImageMagick's wizard and logo and drawn
shapes; gradients; the icons installed under /usr/share/icons; random
pictures like the interop tests'), loads each through the editor
(tools/icon_probe) and reduces it with ImageMagick (`-colors 16 +dither`)
and with each of Pillow's quantize(16) methods without dithering. The error
is the mean squared RGB error over the opaque pixels, against the source.
Prints, per kind of picture and over all, the mean ratio of the editor's
error to ImageMagick's and to the best Pillow method's for that picture
(below 1: the editor's colours are closer).

    scripts/colour-quality.py --against-reference [--starts N]

compares instead with a near-optimal reduction (tools/colour_reference,
N k-means++ starts, under the editor's rules) on every real picture: the
photograph and art ImageMagick carries and all the square PNG pictures
installed under /usr/share/icons and /usr/share/pixmaps. Prints the median
and worst ratio; exits 1 when the worst is past 1.05.
"""
import argparse
import glob
import hashlib
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFilter


def run(args):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60).stdout


def opaque(im):
    """RGBA with alpha 0 or 255, as the editor takes it (alpha below 128 is transparent)."""
    im = im.convert("RGBA")
    return Image.merge("RGBA", im.split()[:3] + (im.split()[3].point(lambda a: 255 if a >= 128 else 0),))


def scaled(im):
    return opaque(im.convert("RGBA").resize((32, 32), Image.LANCZOS))


def imagemagick_builtin(work, name, crop=None):
    path = os.path.join(work, name + ".png")
    args = ["convert", name + ":"] + (["-crop", crop, "+repage"] if crop else []) + [path]
    run(args)
    return Image.open(path)


def synthetic_scene(seed):
    """Smooth colour fields with some texture, as a photograph scaled down looks."""
    rnd = random.Random(seed)
    channels = []
    for c in range(3):
        noise = Image.effect_noise((128, 128), 80 + 20 * c).filter(ImageFilter.GaussianBlur(6 + rnd.randrange(10)))
        grad = Image.linear_gradient("L").rotate(rnd.randrange(360)).resize((128, 128))
        channels.append(Image.blend(noise, grad, rnd.random() * 0.7))
    im = Image.merge("RGB", channels)
    draw = ImageDraw.Draw(im)
    for _ in range(3):
        x, y, r = rnd.randrange(128), rnd.randrange(128), 10 + rnd.randrange(30)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=tuple(rnd.randrange(256) for _ in range(3)))
    return im.filter(ImageFilter.GaussianBlur(1.5))


def drawn_art(seed):
    rnd = random.Random(seed)
    im = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    draw = ImageDraw.Draw(im)
    for _ in range(6):
        box = sorted(rnd.randrange(256) for _ in range(2)), sorted(rnd.randrange(256) for _ in range(2))
        colour = tuple(rnd.randrange(256) for _ in range(3)) + (255,)
        shape = rnd.choice([draw.ellipse, draw.rectangle, draw.polygon])
        if shape is draw.polygon:
            shape([(rnd.randrange(256), rnd.randrange(256)) for _ in range(4)], fill=colour)
        else:
            shape((box[0][0], box[1][0], box[0][1], box[1][1]), fill=colour, outline=(0, 0, 0, 255), width=8)
    return im


def gradient(seed):
    rnd = random.Random(seed)
    stops = [tuple(rnd.randrange(256) for _ in range(3)) for _ in range(2 + seed % 3)]
    im = Image.new("RGB", (32, 32))
    for y in range(32):
        for x in range(32):
            t = (x + y) / 62 if seed % 2 else ((x - 16) ** 2 + (y - 16) ** 2) ** 0.5 / 23
            t = min(t, 1) * (len(stops) - 1)
            i = min(int(t), len(stops) - 2)
            f = t - i
            im.putpixel((x, y), tuple(int(stops[i][c] * (1 - f) + stops[i + 1][c] * f + 0.5) for c in range(3)))
    return im


def random_picture(seed, count):
    rnd = random.Random(seed)
    colours = [tuple(rnd.randrange(256) for _ in range(3)) for _ in range(count)]
    im = Image.new("RGB", (32, 32))
    im.putdata([colours[rnd.randrange(count)] for _ in range(1024)])
    return im


def many_colours(im):
    return len({p[:3] for p in im.getdata() if p[3]}) > 16


def installed_icons(limit=24):
    paths = sorted(glob.glob("/usr/share/icons/*/32x32/**/*.png", recursive=True))
    pictures = []
    for path in paths:
        im = opaque(Image.open(path))
        if im.size == (32, 32) and many_colours(im):
            pictures.append(im)
        if len(pictures) == limit:
            break
    return pictures


def real_pictures(folders=("/usr/share/icons", "/usr/share/pixmaps")):
    """Every square PNG picture installed on this machine, of any size,
    brought to 32 x 32 by area averaging (as the editor fits a larger one;
    a smaller one is enlarged by whole pixels) where it has more than 16
    colours; each file once, however many links name it."""
    paths = sorted({os.path.realpath(p) for folder in folders
                    for p in glob.glob(os.path.join(folder, "**", "*.png"), recursive=True)})
    pictures, seen = [], set()
    for path in paths:
        try:
            im = Image.open(path)
            im.load()
        except (OSError, ValueError):
            continue
        if im.width != im.height:
            continue
        im = im.convert("RGBA")
        if im.width > 32:
            im = im.resize((32, 32), Image.BOX)
        elif im.width < 32:
            f = 32 // im.width
            big = im.resize((im.width * f, im.width * f), Image.NEAREST)
            im = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
            im.paste(big, ((32 - big.width) // 2, (32 - big.height) // 2))
        im = opaque(im)
        key = im.tobytes()
        if key in seen or not many_colours(im):
            continue
        seen.add(key)
        pictures.append(im)
    return pictures


def corpus(work):
    kinds = {"photographs": [], "anti-aliased art": [], "gradients": [], "installed icons": [], "random": []}
    rose = imagemagick_builtin(work, "rose")
    kinds["photographs"] += [scaled(rose), scaled(rose.crop((10, 0, 56, 46))), scaled(rose.crop((30, 10, 62, 42)))]
    kinds["photographs"] += [scaled(synthetic_scene(s)) for s in range(9)]
    wizard, logo = imagemagick_builtin(work, "wizard"), imagemagick_builtin(work, "logo")
    kinds["anti-aliased art"] += [scaled(wizard), scaled(wizard.crop((100, 0, 380, 280))), scaled(logo),
                                  scaled(logo.crop((0, 0, 320, 320)))]
    kinds["anti-aliased art"] += [scaled(drawn_art(s)) for s in range(8)]
    kinds["gradients"] += [opaque(gradient(s)) for s in range(8)]
    kinds["installed icons"] += installed_icons()
    kinds["random"] += [opaque(random_picture(s, n)) for s, n in enumerate((17, 40, 100, 400, 1024))]
    return kinds


def error(source, colours):
    """Mean squared RGB error over the source's opaque pixels."""
    total = count = 0
    for s, c in zip(source, colours):
        if s[3] >= 128:
            total += sum((s[i] - c[i]) ** 2 for i in range(3))
            count += 1
    return total / count


def ours(probe, work, im):
    path = os.path.join(work, "source.png")
    im.save(path)
    rows, palette = [], []
    for line in run([probe, "load", path]).decode().splitlines():
        word, _, rest = line.partition(" ")
        if word == "palette":
            palette.append(tuple(int(v) for v in rest.split()))
        elif word == "row":
            rows.append([int(v) for v in rest.split()])
    return [palette[c] if c >= 0 else (0, 0, 0) for row in rows for c in row]


def strip(im):
    """The opaque pixels alone, in a row: what the other programs reduce."""
    pixels = [p[:3] for p in im.getdata() if p[3] >= 128]
    out = Image.new("RGB", (len(pixels), 1))
    out.putdata(pixels)
    return out, pixels


def imagemagick(work, im):
    source, _ = strip(im)
    path, target = os.path.join(work, "strip.png"), os.path.join(work, "im.png")
    source.save(path)
    run(["convert", path, "+dither", "-colors", "16", "PNG24:" + target])
    return list(Image.open(target).convert("RGB").getdata())


PILLOW_METHODS = {"median cut": Image.Quantize.MEDIANCUT, "maximum coverage": Image.Quantize.MAXCOVERAGE,
                  "fast octree": Image.Quantize.FASTOCTREE, "libimagequant": Image.Quantize.LIBIMAGEQUANT}


def pillow(im):
    source, _ = strip(im)
    results = {}
    for name, method in PILLOW_METHODS.items():
        try:
            q = source.quantize(16, method=method, dither=Image.Dither.NONE)
        except (ValueError, OSError):
            continue  # a method this Pillow was built without
        results[name] = list(q.convert("RGB").getdata())
    return results


def reference(tool, im, starts, cache):
    """The error of a near-optimal reduction under the editor's rules
    (tools/colour_reference: many k-means++ starts), kept in `cache`."""
    _, pixels = strip(im)
    text = "".join("%d %d %d\n" % p for p in pixels).encode()
    key = "%d %s" % (starts, hashlib.sha1(text).hexdigest())
    if key not in cache:
        out = subprocess.run([tool, str(starts)], input=text, check=True, stdout=subprocess.PIPE, timeout=600).stdout
        cache[key] = float(out.decode())
    return cache[key]


def load_cache(path):
    try:
        with open(path) as f:
            return {key: float(value) for key, value in (line.rsplit(" ", 1) for line in f.read().splitlines())}
    except (OSError, ValueError):
        return {}


def save_cache(path, cache):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.writelines("%s %r\n" % item for item in sorted(cache.items()))


def against_reference(args, work):
    """The editor's error over the reference's on every real picture: the
    photograph and the art ImageMagick carries, and every picture installed
    under /usr/share/icons and /usr/share/pixmaps."""
    rose, wizard, logo = (imagemagick_builtin(work, n) for n in ("rose", "wizard", "logo"))
    pictures = [scaled(rose), scaled(rose.crop((10, 0, 56, 46))), scaled(rose.crop((30, 10, 62, 42))),
                scaled(wizard), scaled(wizard.crop((100, 0, 380, 280))), scaled(logo)] + real_pictures()
    cache_path = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                              "tesselyn", "colour-reference.txt")
    cache = load_cache(cache_path)
    ratios = []
    for picture in pictures:
        pixels = list(picture.getdata())
        mine = error(pixels, ours(args.probe, work, picture))
        best = reference(args.reference, picture, args.starts, cache)
        ratios.append(mine / best if best else 1.0)
    save_cache(cache_path, cache)
    for i in sorted(range(len(ratios)), key=lambda i: -ratios[i])[:args.worst]:
        colours = len({p[:3] for p in pictures[i].getdata() if p[3] >= 128})
        print("picture %d: %.4f, %d colours" % (i, ratios[i], colours))
    ratios.sort()
    median = ratios[len(ratios) // 2] if len(ratios) % 2 else (ratios[len(ratios) // 2 - 1] + ratios[len(ratios) // 2]) / 2
    print("real pictures: %d; error over a %d-start k-means: median %.4f, worst %.4f; within 5 %%: %d" % (
        len(ratios), args.starts, median, ratios[-1], sum(r <= 1.05 for r in ratios)))
    return 0 if ratios[-1] <= 1.05 else 1


def main():
    parser = argparse.ArgumentParser()
    tools = os.path.join(os.path.dirname(__file__), "..", "build", "tools")
    parser.add_argument("--probe", default=os.path.join(tools, "icon_probe"))
    parser.add_argument("--reference", default=os.path.join(tools, "colour_reference"),
                        help="with --against-reference: the near-optimal reduction")
    parser.add_argument("--starts", type=int, default=200, help="the reference's k-means++ starts")
    parser.add_argument("--worst", type=int, default=0, help="with --against-reference: list the N worst")
    parser.add_argument("--against-reference", action="store_true",
                        help="compare with a many-start k-means on the real pictures instead")
    args = parser.parse_args()
    if args.against_reference:
        with tempfile.TemporaryDirectory(prefix="tesselyn-colours-") as work:
            return against_reference(args, work)
    with tempfile.TemporaryDirectory(prefix="tesselyn-colours-") as work:
        kinds = corpus(work)
        print("%-18s %8s %10s %10s %12s %s" % ("pictures", "count", "ours", "ImageMagick", "Pillow best",
                                              "ratio to ImageMagick, to Pillow"))
        all_im, all_pil, methods_used = [], [], set()
        for kind, pictures in kinds.items():
            im_ratios, pil_ratios, sums = [], [], [0, 0, 0]
            for picture in pictures:
                pixels = list(picture.getdata())
                _, opaque_pixels = strip(picture)
                mine = error(pixels, ours(args.probe, work, picture))
                source = [p + (255,) for p in opaque_pixels]
                theirs = error(source, imagemagick(work, picture))
                results = {name: error(source, out) for name, out in pillow(picture).items()}
                methods_used |= set(results)
                best = min(results.values())
                im_ratios.append(mine / theirs if theirs else 1.0)
                pil_ratios.append(mine / best if best else 1.0)
                for i, v in enumerate((mine, theirs, best)):
                    sums[i] += v / len(pictures)
            if pictures:
                print("%-18s %8d %10.1f %10.1f %12.1f %.3f, %.3f" % (kind, len(pictures), sums[0], sums[1], sums[2],
                      sum(im_ratios) / len(im_ratios), sum(pil_ratios) / len(pil_ratios)))
            all_im += im_ratios
            all_pil += pil_ratios
        print("%-18s %8d %45s %.3f, %.3f" % ("all", len(all_im), "", sum(all_im) / len(all_im),
                                            sum(all_pil) / len(all_pil)))
        print("Pillow methods compared: " + ", ".join(sorted(methods_used)))


if __name__ == "__main__":
    sys.exit(main())
