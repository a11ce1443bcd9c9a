#!/usr/bin/env bash
# Instructions per call of PaintStep (one painted cell, solid and transparent)
# and of an idle pass of the main loop, counted by callgrind over the fixed
# 1000-iteration runs of bench_interaction. Build with optimisation first:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j8
# Usage: scripts/callgrind-interaction.sh [build-dir]
set -euo pipefail
build=${1:-build-release}
bench="$build/bench/bench_interaction"
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # benchmark name, function whose body is counted
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" --toggle-collect="$2" \
    "$bench" --benchmark_filter="^$1/fixed1000/" >/dev/null 2>"$out/$1.log"
  local total
  total=$(callgrind_annotate "$out/$1.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  printf '%-28s %10d instructions per call\n' "$1" $((total / 1000))
}

count BM_PaintOneCell 'PaintStep(Editor&)'
count BM_PaintOneTransparentCell 'PaintStep(Editor&)'
count BM_IdlePass 'LoopPass(Editor&)'
