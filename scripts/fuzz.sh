#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/: the LoadIcon fuzzer, run from
# the seed files, and the session fuzzer, run for half as long.
#   scripts/fuzz.sh [SECONDS]     run the LoadIcon fuzzer for SECONDS (default 60)
# Exits non-zero on any crash, leak, hang or sanitizer report; the input that
# caused it is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
out=build-fuzz
cxx=${CXX_FUZZ:-clang++}
jobs=${FUZZ_JOBS:-$(nproc)}  # compile jobs
mkdir -p "$out/obj" "$out/corpus" "$out/artifacts"

# TESSELYN_FUZZING lets mutated data past the files' checksums (PNG chunk
# CRCs and the zlib Adler-32), so that it reaches the decoders behind them.
version=$(sed -n 's/^project(Tesselyn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all -Isrc -Itests "-DTESSELYN_VERSION=\"$version\""
       -DTESSELYN_FUZZING)

# The editor's code without the window, the browser and the Windows files
# layer; a file is built again when it or any header is newer than its object.
objects=()
pids=()
failed=0
while IFS= read -r source; do
  object="$out/obj/$(echo "${source#src/}" | tr '/' '_').o"
  objects+=("$object")
  if [ -f "$object" ] && [ ! "$source" -nt "$object" ] && [ -z "$(find src -name '*.h' -newer "$object" -print -quit)" ]; then
    continue
  fi
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done < <({ find src -name '*.cpp' -not -path 'src/platform/sdl/*' -not -path 'src/platform/web/*' -not -path 'src/system/*' -not -name 'windows_*'; echo tests/support/headless_platform.cpp; echo tests/support/png_writer.cpp; } | sort)
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: the editor's code did not build" >&2
  exit 1
fi
for fuzzer in load_icon_fuzzer session_fuzzer; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "tests/fuzz/$fuzzer.cpp" "${objects[@]}" -lpng -lz -o "$out/$fuzzer"
done

python3 tests/fuzz/make_seeds.py "$out/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# run FUZZER SECONDS LOG MAX_LEN CORPUS...: fails the script on any report.
run() {
  local fuzzer=$1 time=$2 log=$3 max_len=$4 status=0
  shift 4
  "$out/$fuzzer" -max_total_time="$time" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$@" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)
  if [ -z "$runs" ]; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo 0)
  fi
  tail -n 20 "$log"
  local per_minute=$(( time > 0 ? runs * 60 / time : runs ))
  echo "fuzz.sh: $fuzzer: $runs executions in $time s (about $per_minute per minute), exit status $status"
  if [ "$status" -ne 0 ] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz.sh: FAILED, see $log and $out/artifacts/" >&2
    exit 1
  fi
}

mkdir -p "$out/corpus-session"
run load_icon_fuzzer "$seconds" "$out/fuzz.log" 8192 "$out/corpus" "$out/seeds"
run session_fuzzer $(( (seconds + 1) / 2 )) "$out/session.log" 4096 "$out/corpus-session"
