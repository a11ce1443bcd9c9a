#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; tests/fuzz) in build-fuzz/ and runs them side
# by side from the seed files: LoadIcon for SECONDS, the session for half as
# long, each decoder (PNG, bitmap, RLE, palette files, zlib) for a quarter.
#   scripts/fuzz.sh [SECONDS]     default 60
# Exits non-zero on any crash, leak, hang or sanitizer report; the input that
# caused it is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
out=build-fuzz
command -v "${CXX_FUZZ:-clang++}" >/dev/null ||
  { echo "fuzz.sh: ${CXX_FUZZ:-clang++} not found (bash scripts/setup-debian.sh --tests installs clang)" >&2; exit 1; }
jobs=${FUZZ_JOBS:-${JOBS:-$(nproc)}}

# TESSELYN_FUZZING lets mutated data past the files' checksums (PNG chunk
# CRCs and the zlib Adler-32), so that it reaches the decoders behind them.
CC=${CC_FUZZ:-clang} CXX=${CXX_FUZZ:-clang++} cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTESSELYN_FUZZING=ON -DTESSELYN_SANITIZE=ON \
  -DTESSELYN_WINDOW=OFF -DTESSELYN_TESTS=OFF -DTESSELYN_BENCHMARKS=OFF -DTESSELYN_WERROR=ON >/dev/null
cmake --build "$out" -j"$jobs" --target fuzzers
python3 tests/fuzz/make_seeds.py "$out/seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# run FUZZER SECONDS MAX_LEN: its own corpus and log, started from the seed
# files (the session from its corpus alone: files make slow sessions).
run() {
  local fuzzer=$1 time=$2 max_len=$3 seeds=("$out/seeds")
  [ "$fuzzer" != session ] || seeds=()
  mkdir -p "$out/corpus/$fuzzer" "$out/artifacts"
  "$out/tests/fuzz/${fuzzer}_fuzzer" -max_total_time="$time" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$fuzzer-" "$out/corpus/$fuzzer" "${seeds[@]}" \
    >"$out/$fuzzer.log" 2>&1
}

quarter=$(( (seconds + 3) / 4 ))
names=(load_icon session png_decoder dib_decoder rle_decoder palette_file zlib)
times=("$seconds" $(( (seconds + 1) / 2 )) "$quarter" "$quarter" "$quarter" "$quarter" "$quarter")
lengths=(8192 4096 8192 8192 4096 4096 4096)
pids=()
for i in "${!names[@]}"; do
  run "${names[$i]}" "${times[$i]}" "${lengths[$i]}" &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  fuzzer=${names[$i]} log="$out/${names[$i]}.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1 || true)
  echo "fuzz.sh: $fuzzer: ${runs:-0} executions in ${times[$i]} s, exit status $status"
  if [ "$status" -ne 0 ] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    tail -n 30 "$log"
    echo "fuzz.sh: $fuzzer FAILED, see $log and $out/artifacts/" >&2
    failed=1
  fi
done
exit $failed
