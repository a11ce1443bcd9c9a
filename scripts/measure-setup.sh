#!/usr/bin/env bash
# Times the README's first commands on a fresh Debian 12 root made with
# mmdebstrap (needs the superuser and a Debian mirror, MIRROR):
#   scripts/measure-setup.sh           set up, build and start the editor
#   scripts/measure-setup.sh --tests   set up for the tests and run them
# Prints the packages apt-get installed, what it fetched, the root's growth
# on disk and the time of each step. The root is discarded afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
case "$mode" in
  "") run='bash scripts/setup-debian.sh && cmake -S . -B build && cmake --build build -j"$(nproc)" &&
        ./build/src/system/sdl/tesselyn --version && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 3 ./build/src/system/sdl/tesselyn || [ $? = 124 ]' ;;
  --tests) run='bash scripts/setup-debian.sh --tests && scripts/run-tests.sh' ;;
  *) echo "usage: scripts/measure-setup.sh [--tests]" >&2; exit 2 ;;
esac
mirror=${MIRROR:-http://deb.debian.org/debian}
tree=$(mktemp -d)
trap 'rm -rf --one-file-system "$tree"' EXIT
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf - | tar -xf - -C "$tree"

# The hook runs outside the root with its path as $1 and /dev, /proc and /sys
# mounted in it.
cat > "$tree/.measure" <<STEPS
set -e
cd /root/tesselyn
before=\$(du -sxm / | cut -f1)
start=\$(date +%s.%N)
bash -c '$run' > /root/run.log 2>&1 || { tail -n 40 /root/run.log; exit 1; }
end=\$(date +%s.%N)
after=\$(du -sxm / | cut -f1)
grep -E 'newly installed|^Need to get|^After this operation' /root/run.log || true
echo "measure-setup: \$(awk "BEGIN {printf \"%.0f\", \$end - \$start}") s; the root grew by \$((after - before)) MB"
STEPS
mmdebstrap --quiet --variant=apt --customize-hook="mkdir -p \"\$1/root/tesselyn\" && cp -a $tree/. \"\$1/root/tesselyn\"" \
  --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root bash /root/tesselyn/.measure' \
  bookworm /dev/null "$mirror" < /dev/null
