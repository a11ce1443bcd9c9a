#!/usr/bin/env bash
# The long soak: 200,000 random events (or $1) against the editor built with
# AddressSanitizer and UndefinedBehaviorSanitizer. CI runs a shorter one as
# part of the test suite.
#   scripts/soak.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-200000}
seed=${2:-20261222}
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSELYN_SANITIZE=ON -DTESSELYN_BENCHMARKS=OFF > /dev/null
cmake --build build-asan -j"$(nproc)" --target tests_soak
TESSELYN_SOAK_EVENTS=$events TESSELYN_SOAK_SEED=$seed \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-asan/tests/tests_soak
