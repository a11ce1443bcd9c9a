#!/usr/bin/env bash
# Times the README's first commands on a fresh Debian 12 root made with
# mmdebstrap (needs the superuser and a Debian mirror, MIRROR):
#   scripts/measure-setup.sh           set up, build and start the editor
#   scripts/measure-setup.sh --tests   set up for the tests and run them
# Prints what apt-get installed and fetched, the root's growth on disk and
# the time of each step. The root is discarded afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "")
    steps=('bash scripts/setup-debian.sh'
           'cmake -S . -B build && cmake --build build -j"$(nproc)"'
           './build/src/system/sdl/tesselyn --version &&
            { SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 3 ./build/src/system/sdl/tesselyn || [ $? = 124 ]; }') ;;
  --tests) steps=('bash scripts/setup-debian.sh --tests' 'scripts/run-tests.sh') ;;
  *) echo "usage: scripts/measure-setup.sh [--tests]" >&2; exit 2 ;;
esac
mirror=${MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
tree=$work/tesselyn
mkdir "$tree"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf - | tar -xf - -C "$tree"

# npm in the root trusts what npm trusts here (a network behind a proxy of
# its own names its certificate in NODE_EXTRA_CA_CERTS).
extra_ca=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
  cp "$NODE_EXTRA_CA_CERTS" "$work/extra-ca.crt"
  extra_ca="export NODE_EXTRA_CA_CERTS=/root/extra-ca.crt"
fi

# Run inside the root: each step timed, its log's tail shown if it fails.
{
  echo 'cd /root/tesselyn'
  echo "$extra_ca"
  echo 'before=$(du -sxm / | cut -f1)'
  for step in "${steps[@]}"; do
    printf 'start=$(date +%%s)\n'
    printf 'bash -c %q > /root/step.log 2>&1 || { tail -n 40 /root/step.log; echo "measure-setup: failed: %s"; exit 1; }\n' \
      "$step" "${step%% *}"
    printf 'grep -E "newly installed|^Need to get|^After this operation|GTest not found" /root/step.log || true\n'
    printf 'echo "measure-setup: %s: $(( $(date +%%s) - start )) s"\n' "$(head -n 1 <<< "$step")"
  done
  echo 'echo "measure-setup: the root grew by $(( $(du -sxm / | cut -f1) - before )) MB"'
} > "$work/measure"

# The hooks run outside the root with its path as $1 and /dev, /proc and
# /sys mounted in it.
mmdebstrap --quiet --variant=apt --customize-hook="cp -a $work/. \"\$1/root/\"" \
  --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root bash /root/measure' \
  bookworm /dev/null "$mirror" < /dev/null
