#!/usr/bin/env bash
# The steps of deb_install_test.sh inside the fresh root (mmdebstrap's hook):
#   deb_install_steps.sh ROOT PACKAGE.deb EXPECTED.rgb SCRATCH-FOLDER
set -euo pipefail
root=$1
deb=$2
expected=$3
scratch=$4
here=$(dirname "$(realpath "$0")")
fail() { echo "deb install: $*" >&2; exit 1; }
inside() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

# Every file and folder, with what changes by itself left out: apt's and
# dpkg's own records and backups, caches, logs, the scratch folders.
listing() {
  inside find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -name '*-old' \) -prune -o -print | sort
}
listing > "$scratch/before"

cp "$deb" "$root/tmp/tesselyn.deb"
inside apt-get install -y -q /tmp/tesselyn.deb > "$scratch/install.log" 2>&1 || {
  cat "$scratch/install.log" >&2
  fail "apt-get could not install the package"
}
[ "$(inside tesselyn --version)" = "Tesselyn $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] ||
  fail "tesselyn --version printed: $(inside tesselyn --version)"

# Xvfb takes the first display number free both in the root and on the
# machine (their abstract sockets are shared) and keeps its screen in a file.
# Only who can reach the root's folder reaches its socket, so it needs no
# cookie.
mkdir -p "$root/tmp/fb"
chroot "$root" Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir /tmp/fb -nolisten tcp -noreset -ac \
  3> "$root/tmp/display" > /dev/null 2>&1 &
xvfb=$!
program=""
stop() {
  [ -z "$program" ] || kill "$program" 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
  wait 2> /dev/null || true
}
trap stop EXIT
for _ in $(seq 100); do grep -q . "$root/tmp/display" && break; sleep 0.1; done
number=$(cat "$root/tmp/display")
[ -n "$number" ] || fail "Xvfb did not start"
display() { inside env DISPLAY=":$number" "$@"; }

display SDL_AUDIODRIVER=dummy tesselyn > "$root/tmp/program.log" 2>&1 &
program=$!
display timeout 20 xdotool search --sync --name 'Tesselyn$' > /dev/null ||
  fail "no window titled Tesselyn: $(cat "$root/tmp/program.log")"
display xdotool mousemove 100 330
python3 "$here/first_screen.py" "$root/tmp/fb/Xvfb_screen0" "$expected" || fail "the first screen is not the expected one"
stop
trap - EXIT

if ! { inside apt-get purge -y -q tesselyn && inside apt-get autoremove --purge -y -q; } > "$scratch/remove.log" 2>&1; then
  cat "$scratch/remove.log" >&2
  fail "apt-get could not remove the package"
fi
rm -f "$root/tmp/tesselyn.deb"
listing > "$scratch/after"
diff "$scratch/before" "$scratch/after" > "$scratch/left" || {
  sed 's/^/  /' "$scratch/left" >&2
  fail "installing and removing the package changed these files"
}
