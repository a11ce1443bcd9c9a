#!/usr/bin/env bash
# Builds Tesselyn and runs the whole test suite.
#   scripts/run-tests.sh             the normal build, in build/
#   scripts/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
# The normal run then checks the Debian package (scripts/check-deb.sh) where
# its tools are installed.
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

# The Debian package: built, linted and installed into a clean Debian 12 root.
if [ "$build" = build ]; then
  missing=()
  for tool in dpkg-buildpackage dh lintian hardening-check appstreamcli mmdebstrap; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    scripts/check-deb.sh || status=$?
  else
    echo "run-tests: ${missing[*]} not found (bash scripts/setup-debian.sh): the package checks are left out"
  fi
fi
exit $status
