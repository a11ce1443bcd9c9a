#!/usr/bin/env python3
"""Both builds' zlib calls give the same answers for a table of streams.

    zlib_builds.py --native PATH/zlib_runner --web PATH/zlib_runner.js --node NODE

The streams are made here with Python's zlib, then broken in the ways that
matter (cut short, a byte changed, a wrong checksum or header, a bound one
byte too small); the packing side compares deflate at several levels.
Exit status: 0 the builds agree, 1 they differ, 77 skipped (no browser
build or no node).
"""
import argparse
import os
import shutil
import random
import subprocess
import sys
import zlib


def inputs():
    rnd = random.Random(17)
    rows = bytes((x * 7 + y) % 17 for y in range(32) for x in range(33))
    return [b"", b"a", b"tesselyn " * 40, bytes(rnd.randrange(256) for _ in range(600)), rows,
            bytes(1056)]


def lines():
    out = []
    for data in inputs():
        for level in (0, 1, 6, 9):
            for strategy in range(4):
                out.append("deflate %d %d %s" % (level, strategy, data.hex()))
        for level in (0, 1, 9):
            z = zlib.compress(data, level)
            out.append("inflate %d %s" % (len(data), z.hex()))
            if data:
                out.append("inflate %d %s" % (len(data) - 1, z.hex()))  # bound one byte too small
            for cut in (1, 4, 5, len(z) // 2, len(z) - 2):
                if 0 < cut < len(z):
                    out.append("inflate %d %s" % (len(data), z[:len(z) - cut].hex()))
            for at in (0, 1, 2, 3, len(z) // 2, len(z) - 1):
                if at < len(z):
                    broken = bytearray(z)
                    broken[at] ^= 0x10
                    out.append("inflate %d %s" % (len(data) + 10, bytes(broken).hex()))
            out.append("inflate %d %s" % (len(data), (z + b"trailing").hex()))
    return out


def run(args, text):
    result = subprocess.run(args, input=text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr.decode(errors="replace")[-2000:]))
    return result.stdout.decode().splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--node", required=True)
    args = parser.parse_args()
    if not os.path.isfile(args.web):
        print("skipped: no %s (scripts/build-web.sh builds it)" % args.web)
        return 77
    if shutil.which(args.node) is None:
        print("skipped: node is not installed")
        return 77
    table = lines()
    text = "\n".join(table) + "\n"
    native = run([args.native], text)
    web = run([args.node, args.web], text)
    if len(native) != len(table) or len(web) != len(table):
        sys.exit("answers: %d native, %d in the browser build, for %d lines" % (len(native), len(web), len(table)))
    differ = [(line, n, w) for line, n, w in zip(table, native, web) if n != w]
    for line, n, w in differ[:5]:
        print("differ: %s\n  native: %s\n  web:    %s" % (line[:80], n[:80], w[:80]))
    refused = sum(a == "refused" for a in native)
    print("%d lines, %d refused, %d differ" % (len(table), refused, len(differ)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
