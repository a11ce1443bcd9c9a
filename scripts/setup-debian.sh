#!/usr/bin/env bash
# Installs what Tesselyn needs to build, run and test on Debian 12.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick python3 python3-pil icoutils
  acl attr strace fusefat dosfstools
  valgrind emscripten chromium
  libxtst6 libx11-6
  mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev x11-utils
)
# Node and npm may come from elsewhere (emscripten pulls in Debian's node
# where there is none); Debian's npm only goes with Debian's node.
if ! command -v npm >/dev/null && ! command -v node >/dev/null; then
  packages+=(npm)
fi

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

# Libraries that Debian packages for Linux only (SDL2 for the Windows build)
# come from their Debian source packages: apt-get source needs deb-src
# entries for the same archive. Added once, beside the deb entries.
source_lists_added=no
if ! grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo_cmd tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    source_lists_added=yes
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      $sudo_cmd tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    source_lists_added=yes
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || [ "$source_lists_added" = yes ]; then
  $sudo_cmd apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
