#!/bin/sh
# Saves of the Windows files layer onto a full disk, under Wine: a small
# tmpfs in a mount namespace of this test's own, reached as Z:.
#   windows_full_disk.sh WINE_RUN TESTS_PLATFORM_EXE
# Needs the superuser (for the mount); exits 77 (skipped) without.
set -eu
wine_run=$1
tests=$2
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "needs the superuser and unshare to mount a small file system: skipped"
  exit 77
fi
work=$(mktemp -d /tmp/tesselyn-full-disk-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/disk"
# Wine's server opens files for its programs, so it must run in the same
# mount namespace: a Wine folder of this test's own starts one there.
unshare -m sh -c '
  mount -t tmpfs -o size=64k tesselyn-full "$1/disk" || exit 77
  TESSELYN_WINE_PRIVATE="$1/wine" TESSELYN_FULL_DISK="Z:$(echo "$1/disk" | tr / \\\\)" \
    "$2" "$3" --gtest_filter="WindowsFullDisk.*"
  status=$?
  WINEPREFIX="$1/wine" /usr/lib/wine/wineserver -k 2>/dev/null
  exit $status' full-disk "$work" "$wine_run" "$tests"
