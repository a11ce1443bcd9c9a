#!/usr/bin/env bash
# Measures the SDL window programs under Xvfb: time from launch to the mapped
# window (ms, median and best of several launches), resident memory (MB, from
# /proc after start-up settles), and CPU time and wake-ups of all threads over
# 10 s of idling (from /proc). Prints a small table. It is scripts/bench's
# window measurement (scripts/bench.d/windows.py) without the peers.
#
#   scripts/measure-window.sh [BUILD_DIR] [--runs N] [--idle SECONDS] [--screen WxH]
#
# The Xvfb screen is 1024x768 (scale 1) unless --screen says otherwise; at
# 1280x960 and above the window opens at scale 2, with a surface four times
# the size.
# BUILD_DIR defaults to build/ (configure it with -DCMAKE_BUILD_TYPE=RelWithDebInfo
# or Release for meaningful figures). Both the editor (tesselyn) and the window
# probe are measured; a program that ends by itself during the idle time is
# reported as such.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
runs=7
idle=10
screen=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done

for tool in Xvfb xauth python3; do
  command -v "$tool" >/dev/null || { echo "measure-window: $tool is not installed" >&2; exit 1; }
done
programs=()
for p in "$build/src/system/sdl/tesselyn" "$build/src/system/sdl/tesselyn_window_probe"; do
  [ -x "$p" ] && programs+=("$p")
done
[ ${#programs[@]} -gt 0 ] || { echo "measure-window: no SDL programs in $build (build it first)" >&2; exit 1; }

# The same measurement as scripts/bench, for our programs alone.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
named=()
for p in "${programs[@]}"; do named+=("$(basename "$p")=$(realpath "$p")"); done
python3 scripts/bench.d/windows.py "$out/windows.json" --runs "$runs" --idle-runs 1 --idle "$idle" --screen "$screen" \
  "${named[@]}"
python3 - "$out/windows.json" <<'PYTHON'
import json, sys

data = json.load(open(sys.argv[1]))
print("screen %s, %d launches, %g s idle" % (data["screen"], data["runs"], data["idle_seconds"]))
print("%-24s %12s %10s %12s %8s %14s %9s" % ("program", "launch ms", "best ms", "resident MB", "threads",
                                             "idle CPU ms", "wake-ups"))
for p in data["programs"]:
    launches = p["launch_ms"]
    def median(key, fmt):
        v = p.get(key + "_median")
        return fmt % v if v is not None else "-"
    print("%-24s %12s %10s %12s %8s %14s %9s" % (
        p["name"], median("launch_ms", "%.1f"), "%.1f" % min(launches) if launches else "-",
        median("rss_mb", "%.1f"), median("threads", "%d"), median("idle_cpu_ms", "%.2f"),
        median("idle_wakeups", "%d")))
    for failure in p.get("failures", []):
        print("  %s: %s" % (p["name"], failure))
PYTHON
