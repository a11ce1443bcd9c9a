#!/bin/bash
# Builds the browser version with Debian's emscripten into build-web/; the
# page is then the folder build-web/site (index.html, tesselyn.js,
# tesselyn.wasm), for any static web server (scripts/serve-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emcc finds its JavaScript optimiser's modules only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# zlib: Debian's source of the version the window build links (zlib1g-dev),
# fetched once into the cache (deb-src entries: scripts/setup-debian.sh) and
# compiled with emcc into build-web/zlib (where src/CMakeLists.txt looks),
# so both builds run the same zlib.
zlib_version=$(dpkg-query -W -f='${Version}' zlib1g-dev 2>/dev/null) || {
  echo "build-web.sh: zlib1g-dev is not installed (scripts/setup-debian.sh)" >&2
  exit 1
}
zlib_cache="${XDG_CACHE_HOME:-$HOME/.cache}/tesselyn/zlib-${zlib_version#*:}"
zlib_out="$(pwd)/build-web/zlib"
# As small as the editor's own code, and optimised with it at the link.
zlib_flags="-Oz -flto"
zlib_stamp="$zlib_version $zlib_flags"
if [ "$(cat "$zlib_out/version" 2>/dev/null)" != "$zlib_stamp" ]; then
  if [ ! -d "$zlib_cache/source" ]; then
    # The same version where the archive has its source; else the nearest
    # one it has (a mirror may lack a security update's source).
    fetched=""
    for v in "$zlib_version" $(apt-cache showsrc zlib 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV); do
      rm -rf "$zlib_cache" && mkdir -p "$zlib_cache"
      if (cd "$zlib_cache" && apt-get source -qq "zlib=$v" >/dev/null 2>&1); then
        fetched=$v
        break
      fi
    done
    if [ -z "$fetched" ]; then
      echo "build-web.sh: apt-get source zlib failed (scripts/setup-debian.sh adds the deb-src entries)" >&2
      exit 1
    fi
    [ "$fetched" = "$zlib_version" ] || echo "build-web.sh: zlib source $fetched, zlib1g-dev $zlib_version" >&2
    mv "$zlib_cache"/zlib-*/ "$zlib_cache/source"
  fi
  rm -rf "$zlib_out" && mkdir -p "$zlib_out/include"
  for f in adler32 crc32 deflate inflate inftrees inffast trees zutil; do
    emcc $zlib_flags -c "$zlib_cache/source/$f.c" -o "$zlib_out/$f.o"
  done
  emar rcs "$zlib_out/libz.a" "$zlib_out"/*.o
  cp "$zlib_cache/source/zlib.h" "$zlib_cache/source/zconf.h" "$zlib_out/include/"
  echo "$zlib_stamp" >"$zlib_out/version"
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DTESSELYN_WERROR=ON -Wno-dev >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}"
echo "The page: $(pwd)/build-web/site"
