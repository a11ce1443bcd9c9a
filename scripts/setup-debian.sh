#!/usr/bin/env bash
# Installs what Tesselyn needs on Debian 12. Safe to run again: apt-get only
# adds what is missing.
#   bash scripts/setup-debian.sh           building and running the editor
#   bash scripts/setup-debian.sh --tests   also the test suite's toolchain (the
#                                          browser and Windows builds, Wine,
#                                          Chromium, Firefox, the package tools)
set -euo pipefail

case "${1:-}" in
  "") tests=no ;;
  --tests) tests=yes ;;
  *) echo "usage: bash scripts/setup-debian.sh [--tests]" >&2; exit 2 ;;
esac

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev)
if [ "$tests" = yes ]; then
  packages+=(
    clang libclang-rt-14-dev llvm libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool xclip imagemagick python3 python3-pil python3-brotli icoutils icnsutils
    optipng pngcheck python3-gi gir1.2-gdkpixbuf-2.0
    acl attr strace fusefat dosfstools
    valgrind emscripten chromium firefox-esr dpkg-dev
    libxtst6 libx11-6
    mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 x11-utils
    debhelper devscripts lintian appstream appstream-compose mmdebstrap
  )
  # Node and npm may come from elsewhere (emscripten pulls in Debian's node
  # where there is none); Debian's npm only goes with Debian's node.
  if ! command -v npm >/dev/null && ! command -v node >/dev/null; then
    packages+=(npm)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

# With the tests: source entries beside the binary ones, for the browser
# build's `apt-get source zlib` (scripts/build-web.sh) and the Windows
# build's SDL2 and libpng (scripts/build-windows.sh).
sources=/etc/apt/sources.list.d/debian.sources
updated=no
if [ "$tests" = no ]; then
  :
elif grep -rqs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  :
elif [ -f "$sources" ]; then
  sed 's/^Types: deb$/Types: deb-src/' "$sources" | $sudo_cmd tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  updated=yes
elif [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo_cmd tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  updated=yes
fi
[ "$updated" = no ] || $sudo_cmd apt-get update -q

if [ ${#missing[@]} -gt 0 ]; then
  [ "$updated" = yes ] || $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
