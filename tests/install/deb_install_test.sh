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
trap 'rm -rf "$work"' EXIT

# The headless platform's first screen with the pointer at (100, 330), a
# black place where the pointer covers nothing else.
(cd "$work" && printf 'mouse 100 330 0\nscreen %s\n' "$work/expected.rgb" > session && "$replay" session > /dev/null)

# The hook runs outside the root with the root's path as $1 and its /dev,
# /proc and /sys mounted.
mmdebstrap --quiet --variant=apt --include=xvfb,xdotool \
  --customize-hook="bash $here/deb_install_steps.sh \"\$1\" $deb $work/expected.rgb $work" \
  bookworm "$work/root" "$mirror" < /dev/null
echo "deb install: ok"
