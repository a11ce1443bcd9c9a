#!/usr/bin/env bash
# The program answers --help, -h and --version on its own, with no display
# to open a window on; with anything more they are file names again.
set -euo pipefail
program=$1
fail() { echo "options: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

out=$("$program" --version) || fail "--version exits with $?"
[ "$out" = "Tesselyn 1.27" ] || fail "--version printed: $out"

for option in --help -h; do
  out=$("$program" "$option") || fail "$option exits with $?"
  for wanted in "Usage: tesselyn [NAME]" "Ctrl+S" "man tesselyn" "arrow on the top bar"; do
    grep -qF -- "$wanted" <<< "$out" || fail "$option does not say \"$wanted\""
  done
  [ "$(wc -l <<< "$out")" -le 24 ] || fail "$option is longer than a screen"
done

# Not the only argument, or not exactly the word: the window is wanted, and
# without a display it cannot open.
for args in "--version x" "--Version" "-help" "--help=1"; do
  set +e
  # shellcheck disable=SC2086
  out=$("$program" $args 2> /dev/null)
  status=$?
  set -e
  [ "$status" -ne 0 ] || fail "\"$args\" was answered without a window"
  [ -z "$out" ] || fail "\"$args\" printed: $out"
done
echo "options: ok"
