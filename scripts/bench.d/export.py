#!/usr/bin/env python3
"""A batch export beside ImageMagick: 200 icons to 256-pixel PNG files.

    export.py --tesselyn PATH/tesselyn OUT.json [--icons N] [--runs R]
    export.py --section OUT.json      prints the report's Markdown section

Makes N (default 200) different 766-byte icons (random cells, colours and
transparency), then, R times (default 5) each and interleaved, times one
`tesselyn export --format png --scale 8 -o DIR ICONS...` and one
`convert ICON -scale 800% DIR/NAME.png` per icon, and checks that both
wrote every file. The medians and their ratio go to OUT.json.
"""
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

LIMIT = 0.1  # Tesselyn's time ÷ ImageMagick's


def icon_bytes(rng):
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 0, 0, 744, 22)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, 640, 0, 0, 0, 0)
    table = b"".join(struct.pack("BBBB", rng.randrange(256), rng.randrange(256), rng.randrange(256), 0)
                     for _ in range(16))
    cells = bytes((rng.randrange(16) << 4) | rng.randrange(16) for _ in range(512))
    mask = bytes(rng.randrange(256) if rng.random() < 0.3 else 0 for _ in range(128))
    return header + info + table + cells + mask


def make_icons(folder, count):
    rng = random.Random(30)
    paths = []
    for i in range(count):
        path = os.path.join(folder, "icon%03d.ico" % i)
        with open(path, "wb") as f:
            f.write(icon_bytes(rng))
        paths.append(path)
    return paths


def timed(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def measure(tesselyn, convert, icons, work, runs):
    ours, theirs = [], []
    for r in range(runs):
        out_a, out_b = os.path.join(work, "a%d" % r), os.path.join(work, "b%d" % r)
        os.mkdir(out_b)
        ours.append(timed(lambda: subprocess.run(
            [tesselyn, "export", "--format", "png", "--scale", "8", "-o", out_a] + icons,
            check=True, stdout=subprocess.DEVNULL)))
        theirs.append(timed(lambda: [subprocess.run(
            [convert, icon, "-scale", "800%", os.path.join(out_b, os.path.basename(icon)[:-4] + ".png")],
            check=True) for icon in icons]))
        if len(os.listdir(out_a)) != len(icons) or len(os.listdir(out_b)) != len(icons):
            sys.exit("export: a run did not write every file")
        sizes = [os.path.getsize(os.path.join(out_a, f)) for f in os.listdir(out_a)]
        their_sizes = [os.path.getsize(os.path.join(out_b, f)) for f in os.listdir(out_b)]
        shutil.rmtree(out_a)
        shutil.rmtree(out_b)
    return ours, theirs, statistics.median(sizes), statistics.median(their_sizes)


def section(data):
    ratio = data["tesselyn_s"] / data["imagemagick_s"]
    lines = [
        "## Batch export beside ImageMagick",
        "",
        "%d different 32 × 32 icons to 256-pixel PNG files, medians of %d interleaved runs: one `tesselyn export "
        "--format png --scale 8 -o DIR ICONS...` beside `convert ICON -scale 800%% OUT` per icon (%s)."
        % (data["icons"], data["runs"], data["imagemagick_version"]),
        "",
        "| program | seconds for the batch | range | per icon, ms | median PNG, bytes |",
        "|---|---|---|---|---|",
        "| Tesselyn | %.3f | %.3f–%.3f | %.2f | %d |" % (data["tesselyn_s"], min(data["tesselyn_runs"]),
                                                     max(data["tesselyn_runs"]),
                                                     1000 * data["tesselyn_s"] / data["icons"], data["tesselyn_png"]),
        "| ImageMagick | %.3f | %.3f–%.3f | %.2f | %d |" % (data["imagemagick_s"], min(data["imagemagick_runs"]),
                                                        max(data["imagemagick_runs"]),
                                                        1000 * data["imagemagick_s"] / data["icons"],
                                                        data["imagemagick_png"]),
        "",
        "Tesselyn ÷ ImageMagick: **%.3f** (goal ≤ %.1f: %s). Measured by scripts/bench.d/export.py."
        % (ratio, LIMIT, "met" if ratio <= LIMIT else "NOT met"),
    ]
    return "\n".join(lines)


def main():
    if sys.argv[1] == "--section":
        with open(sys.argv[2]) as f:
            print(section(json.load(f)))
        return
    args = sys.argv[1:]
    tesselyn = args[args.index("--tesselyn") + 1]
    out = [a for i, a in enumerate(args) if not a.startswith("--") and (i == 0 or not args[i - 1].startswith("--"))][0]
    count = int(args[args.index("--icons") + 1]) if "--icons" in args else 200
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 5
    convert = shutil.which("convert")
    if convert is None:
        sys.exit("export: ImageMagick's convert is not installed")
    version = subprocess.run([convert, "-version"], capture_output=True, text=True).stdout.split("\n")[0]
    with tempfile.TemporaryDirectory() as work:
        icons = make_icons(work, count)
        ours, theirs, our_png, their_png = measure(tesselyn, convert, icons, work, runs)
    data = {"icons": count, "runs": runs, "tesselyn_runs": ours, "imagemagick_runs": theirs,
            "tesselyn_s": statistics.median(ours), "imagemagick_s": statistics.median(theirs),
            "tesselyn_png": our_png, "imagemagick_png": their_png,
            "imagemagick_version": version.replace("Version: ", "")}
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
    print(section(data))


if __name__ == "__main__":
    main()
