#!/usr/bin/env python3
"""Measures a save onto a huge file: an icon saved over a hard-linked sparse
file of SIZE GiB (so it is written in place), through the editor's own save
(save_tool of the test build). Prints the wall time and the peak memory of
the save, and checks that both names then hold the 766-byte icon.

  scripts/measure-big-save.py [--tool build/tests/save_tool] [--gib 3] [--runs 3]
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time


def one_run(tool, gib, folder):
    big = os.path.join(folder, "big.ico")
    with open(big, "wb") as f:
        f.truncate(gib << 30)
    os.link(big, os.path.join(folder, "other.ico"))
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(folder, "state"))
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    started = time.monotonic()
    done = subprocess.run([tool, big, "5"], capture_output=True, text=True, env=env, timeout=600)
    elapsed = time.monotonic() - started
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss  # KiB, the largest child so far
    sizes = {os.path.getsize(big), os.path.getsize(os.path.join(folder, "other.ico"))}
    os.unlink(big)
    os.unlink(os.path.join(folder, "other.ico"))
    return done.stdout.strip(), elapsed, max(peak, before), sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default="build/tests/save_tool")
    parser.add_argument("--gib", type=int, default=3)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not os.path.exists(args.tool):
        print("no %s: build the tests first" % args.tool)
        return 1
    folder = tempfile.mkdtemp(prefix="tesselyn-big-save-")
    try:
        times = []
        for run in range(args.runs):
            message, elapsed, peak, sizes = one_run(args.tool, args.gib, folder)
            times.append(elapsed)
            print("run %d: %r in %.3f s, peak memory %.1f MB, files now %s bytes"
                  % (run + 1, message, elapsed, peak / 1024, sorted(sizes)))
            if message != "Save complete" or sizes != {766}:
                print("the save did not replace the file with the icon")
                return 1
        times.sort()
        print("%d GiB sparse, hard-linked: median %.3f s, peak memory %.1f MB (the whole process)"
              % (args.gib, times[len(times) // 2], peak / 1024))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
