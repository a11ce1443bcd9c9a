#!/usr/bin/env bash
# Builds Tesselyn and runs the whole test suite.
#   scripts/run-tests.sh             the normal build, in build/
#   scripts/run-tests.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
# The normal run also builds the browser version (its tests join the normal
# build's), cross-builds the Windows program and tests it under Wine, and
# checks the Debian package (scripts/check-deb.sh) where their tools are
# installed. Each configuration is built once; the package is built without
# the headless tests the normal build has just run. JOBS sets the parallel
# jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELYN_WERROR=ON)
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-asan
    options=(-DCMAKE_BUILD_TYPE=Debug -DTESSELYN_SANITIZE=ON -DTESSELYN_BENCHMARKS=OFF -DTESSELYN_WERROR=ON)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ;;
  *) echo "usage: scripts/run-tests.sh [--sanitize]" >&2; exit 2 ;;
esac

export JOBS=${JOBS:-$(nproc)}
started=$SECONDS
step() { echo "run-tests: $* (at $((SECONDS - started)) s)"; }
status=0

# The browser version first: its tests join the normal build's (the page is
# not built with sanitizers).
if [ "$build" = build ] && command -v emcc >/dev/null; then
  scripts/build-web.sh
  step "the browser version built"
fi
cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j"$JOBS"
step "$build built"
ctest --test-dir "$build" --output-on-failure -j"$JOBS" --timeout 600 || status=$?
step "$build tested"

if [ "$build" = build ]; then
  # The Debian package: built, linted and installed into a clean Debian 12
  # root, beside the Windows build (it mostly waits for its mirror).
  missing=()
  for tool in dpkg-buildpackage dh lintian hardening-check appstreamcli mmdebstrap; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  deb_pid=""
  if [ ${#missing[@]} -eq 0 ]; then
    deb_log=$(mktemp --suffix=-check-deb.log)
    scripts/check-deb.sh --without-tests > "$deb_log" 2>&1 &
    deb_pid=$!
  else
    echo "run-tests: ${missing[*]} not found (bash scripts/setup-debian.sh --tests): the package checks are left out"
  fi

  # The Windows program, cross-built and tested under Wine (MinGW has no
  # sanitizers).
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -x /usr/lib/wine/wine64 ]; then
    scripts/build-windows.sh --tests
    step "the Windows program built"
    ctest --test-dir build-windows --output-on-failure -j"$JOBS" --timeout 600 || status=$?
    step "the Windows program tested"
  else
    echo "run-tests: MinGW-w64 or Wine not installed (bash scripts/setup-debian.sh --tests): the Windows tests are left out"
  fi

  if [ -n "$deb_pid" ]; then
    deb_status=0
    wait "$deb_pid" || deb_status=$?
    cat "$deb_log"
    rm -f "$deb_log"
    [ "$deb_status" -eq 0 ] || status=$deb_status
    step "the Debian package checked"
  fi
fi
exit $status
