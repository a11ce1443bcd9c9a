#!/usr/bin/env bash
# Line coverage of the file decoders that a fuzzing corpus reaches.
#   scripts/fuzz-coverage.sh CORPUS_FOLDER...
# Builds the LoadIcon fuzzer with clang's source-based coverage (and
# TESSELYN_FUZZING, as scripts/fuzz.sh does) in build-fuzz-coverage/, runs
# each file of the folders once and prints llvm-cov's report for
# src/codecs and src/imagefiles. FUZZER names another of tests/fuzz (png_decoder, ...);
# TESSELYN_TREE names another source tree to measure (an older version, to
# compare); folders are taken relative to the caller.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/fuzz-coverage.sh CORPUS_FOLDER..." >&2; exit 2; }
corpora=()
for c in "$@"; do corpora+=("$(cd "$c" && pwd)"); done
cd "${TESSELYN_TREE:-$(dirname "$0")/..}"

out=build-fuzz-coverage
fuzzer=${FUZZER:-load_icon}_fuzzer
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
cov=$(command -v llvm-cov || command -v llvm-cov-14)
coverage="-O1 -g -fprofile-instr-generate -fcoverage-mapping"
CC=${CC_FUZZ:-clang} CXX=${CXX_FUZZ:-clang++} cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="$coverage" -DCMAKE_CXX_FLAGS_DEBUG="$coverage" -DTESSELYN_FUZZING=ON \
  -DTESSELYN_WINDOW=OFF -DTESSELYN_TESTS=OFF -DTESSELYN_BENCHMARKS=OFF >/dev/null
cmake --build "$out" -j"${FUZZ_JOBS:-$(nproc)}" --target "$fuzzer" >/dev/null

binary=$(find "$out" -type f -name "$fuzzer" | head -n 1)
rm -f "$out/run.profraw"
LLVM_PROFILE_FILE="$out/run.profraw" "$binary" -runs=0 "${corpora[@]}" >"$out/run.log" 2>&1
"$profdata" merge -sparse "$out/run.profraw" -o "$out/run.profdata"
"$cov" report "$binary" -instr-profile="$out/run.profdata" src/codecs src/imagefiles
