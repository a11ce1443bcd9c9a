#!/usr/bin/env bash
# Builds Tesselyn and runs the whole test suite.
#   scripts/run-tests.sh             the normal build, in build/
#   scripts/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELYN_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DTESSELYN_SANITIZE=ON -DTESSELYN_BENCHMARKS=OFF -DTESSELYN_WERROR=ON)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

jobs=$(nproc)
# The browser version first: its tests join the normal build's (not the
# sanitized one's; the page is not built with sanitizers).
if [ "$build" = build ] && command -v emcc >/dev/null; then
  scripts/build-web.sh
fi
cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j"$jobs"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 || status=$?

# The Windows program, cross-built and tested under Wine (with the normal
# build only: MinGW has no sanitizers).
if [ "$build" = build ]; then
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -x /usr/lib/wine/wine64 ]; then
    scripts/build-windows.sh --tests
    ctest --test-dir build-windows --output-on-failure -j"$jobs" --timeout 600 || status=$?
  else
    echo "run-tests: MinGW-w64 or Wine not installed (bash scripts/setup-debian.sh): the Windows tests are left out"
  fi
fi
exit $status
