#!/usr/bin/env bash
# Line coverage of the file decoders that a fuzzing corpus reaches.
#   scripts/fuzz-coverage.sh CORPUS_FOLDER...
# Builds the LoadIcon fuzz target with clang's source-based coverage (and
# TESSELYN_FUZZING, as scripts/fuzz.sh does) in build-fuzz-coverage/, runs
# each file of the folders once and prints llvm-cov's report for
# src/imagefiles. TESSELYN_TREE names another source tree to measure (an
# older version, to compare); folders are taken relative to the caller.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/fuzz-coverage.sh CORPUS_FOLDER..." >&2; exit 2; }
corpora=()
for c in "$@"; do corpora+=("$(cd "$c" && pwd)"); done
cd "${TESSELYN_TREE:-$(dirname "$0")/..}"

out=build-fuzz-coverage
cxx=${CXX_FUZZ:-clang++}
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
cov=$(command -v llvm-cov || command -v llvm-cov-14)
rm -rf "$out"
mkdir -p "$out/obj"
version=$(sed -n 's/^project(Tesselyn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
flags=(-std=c++17 -O1 -g -Isrc -Itests "-DTESSELYN_VERSION=\"$version\"" -DTESSELYN_FUZZING -fprofile-instr-generate -fcoverage-mapping)
objects=()
while IFS= read -r source; do
  object="$out/obj/$(echo "${source#src/}" | tr '/' '_').o"
  objects+=("$object")
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
done < <({ find src -name '*.cpp' -not -path 'src/platform/sdl/*' -not -path 'src/platform/web/*' -not -path 'src/system/*' -not -name 'windows_*'; echo tests/support/headless_platform.cpp; echo tests/support/png_writer.cpp; } | sort)
wait
"$cxx" "${flags[@]}" -fsanitize=fuzzer tests/fuzz/load_icon_fuzzer.cpp "${objects[@]}" -lpng -lz -o "$out/fuzzer"

LLVM_PROFILE_FILE="$out/run.profraw" "$out/fuzzer" -runs=0 "${corpora[@]}" >"$out/run.log" 2>&1
"$profdata" merge -sparse "$out/run.profraw" -o "$out/run.profdata"
"$cov" report "$out/fuzzer" -instr-profile="$out/run.profdata" src/codecs src/imagefiles
