#!/bin/bash
# Serves the browser version (built by scripts/build-web.sh) on 127.0.0.1.
#   scripts/serve-web.sh [PORT]     (default 8640)
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web/site
port="${1:-8640}"
if [ ! -f "$site/tesselyn.wasm" ]; then
  echo "serve-web: no $site/tesselyn.wasm; run scripts/build-web.sh first" >&2
  exit 1
fi
echo "Tesselyn: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
