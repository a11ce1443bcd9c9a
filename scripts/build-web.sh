#!/bin/bash
# Builds the browser version with Debian's emscripten into build-web/; the
# page is then the folder build-web/site (index.html, tesselyn.js,
# tesselyn.wasm), for any static web server (scripts/serve-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emcc finds its JavaScript optimiser's modules only here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DTESSELYN_WERROR=ON -Wno-dev >/dev/null
cmake --build build-web -j8
echo "The page: $(pwd)/build-web/site"
