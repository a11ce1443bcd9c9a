#!/usr/bin/env bash
# Installs the package into a clean Debian 12 root made by mmdebstrap, starts
# the program there under Xvfb and waits for its first screen, the same
# pixels as the headless platform's with the pointer at the same place; then
# removes the package and checks that the root is as it was before.
#   deb_install_test.sh PACKAGE.deb REPLAY_SESSION_TOOL
# Needs mmdebstrap, the superuser (or unprivileged user namespaces) and a
# Debian mirror (MIRROR, default http://deb.debian.org/debian).
set -euo pipefail
deb=$(realpath "$1")
replay=$(realpath "$2")
mirror=${MIRROR:-http://deb.debian.org/debian}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)

# What is still mounted below the scratch folder (the root's /dev, /proc and
# /sys when mmdebstrap could not unmount them), deepest first. mountinfo
# writes a blank, tab and backslash as octal escapes.
mounts_left() {
  local escaped
  escaped=$(printf '%s' "$work" | sed 's/\\/\\134/g; s/ /\\040/g; s/\t/\\011/g')
  W="$escaped/" awk 'index($5, ENVIRON["W"]) == 1 {print substr($5, length(ENVIRON["W"]) + 1)}' /proc/self/mountinfo |
    sort -r
}
# Unmounts those, each tried again while a process still holds it and at
# last detached; the folder is deleted only once nothing is mounted in it,
# and never across into another file system.
clean_up() {
  local status=$? left m
  for try in 1 2 3 4 5 6; do
    left=$(mounts_left)
    [ -n "$left" ] || break
    while IFS= read -r m; do
      if [ "$try" -lt 6 ]; then umount "$work/$m" 2>/dev/null || true; else umount --lazy "$work/$m" || true; fi
    done <<< "$left"
    [ -z "$(mounts_left)" ] || sleep 1
  done
  left=$(mounts_left)
  if [ -n "$left" ]; then
    echo "deb install: could not unmount these in $work, which is left as it is:" $left >&2
    status=1
  elif ! rm -rf --one-file-system "$work"; then
    echo "deb install: could not delete all of $work" >&2
    status=1
  fi
  exit "$status"
}
trap clean_up EXIT

# The headless platform's first screen with the pointer at (100, 330), a
# black place where the pointer covers nothing else.
(cd "$work" && printf 'mouse 100 330 0\nscreen %s\n' "$work/expected.rgb" > session && "$replay" session > /dev/null)

# The hook runs outside the root with the root's path as $1 and its /dev,
# /proc and /sys mounted.
mmdebstrap --quiet --variant=apt --include=xvfb,xdotool \
  --customize-hook="bash $here/deb_install_steps.sh \"\$1\" $deb $work/expected.rgb $work" \
  bookworm "$work/root" "$mirror" < /dev/null
echo "deb install: ok"
