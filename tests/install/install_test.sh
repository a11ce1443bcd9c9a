#!/usr/bin/env bash
# Installs into a fresh prefix and checks that a desktop gets what it needs.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "install: $*" >&2; exit 1; }
[ -x "$prefix/bin/tesselyn" ] || fail "no program"
desktop=$prefix/share/applications/tesselyn.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=tesselyn %f' "$desktop" || fail "desktop entry does not start tesselyn"
grep -qx 'Icon=tesselyn' "$desktop" || fail "desktop entry names no icon"
# Icon and cursor files only: most BMP files are not the few the editor can
# import.
mime=$(sed -n 's/^MimeType=//p' "$desktop")
[ "$mime" = "image/vnd.microsoft.icon;image/x-icon;image/x-win-bitmap;" ] || fail "desktop entry offers: $mime"
png=$prefix/share/icons/hicolor/32x32/apps/tesselyn.png
[ -f "$png" ] || fail "no application icon"
head -c 8 "$png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "the application icon is not a PNG"
for side in 16 24 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${side}x${side}/apps/tesselyn.png" ] || fail "no ${side}x${side} application icon"
done
man=$prefix/share/man/man1/tesselyn.1
[ -f "$man" ] || fail "no manual page"
if command -v man > /dev/null; then
  page=$(man -l "$man" 2> /dev/null)
  for wanted in 'Ctrl+L' '^FILES' '^SEE ALSO' 'only Quit asks'; do
    grep -q "$wanted" <<< "$page" || fail "the manual page lacks \"$wanted\""
  done
fi
# The application icon shows the artwork: the PNG and the icon file agree.
if command -v python3 > /dev/null && python3 -c 'import PIL' 2> /dev/null; then
  python3 - "$png" "$prefix/share/tesselyn/tesselyn.ico" <<'PY' || fail "the PNG differs from the icon file"
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGBA")
b = Image.open(sys.argv[2]).convert("RGBA")
assert a.size == b.size == (32, 32)
for y in range(32):
    for x in range(32):
        pa, pb = a.getpixel((x, y)), b.getpixel((x, y))
        assert (pa[3] == 0 and pb[3] == 0) or pa == pb, (x, y, pa, pb)
PY
fi
# A software centre takes the icons: appstreamcli compose finds the
# component and stores its icon at 64 and 128 pixels.
if [ -x /usr/libexec/appstreamcli-compose ]; then
  composed=$(mktemp -d)
  appstreamcli compose --no-net --result-root="$composed" --prefix=/ --origin=tesselyn "$prefix" > /dev/null ||
    fail "appstreamcli compose refuses the installation"
  for side in 64 128; do
    [ -f "$composed/share/swcatalog/icons/tesselyn/${side}x${side}/org.tesselyn.tesselyn.png" ] ||
      fail "appstreamcli compose made no ${side}x${side} icon"
  done
  rm -rf "$composed"
fi
echo "install: ok"
