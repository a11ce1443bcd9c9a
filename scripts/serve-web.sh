#!/bin/bash
# Serves the browser version (built by scripts/build-web.sh) on 127.0.0.1,
# compressed and with validators for the browser's cache.
#   scripts/serve-web.sh [PORT] [SITE]    (default 8640, build-web/site)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
port="${1:-8640}"
site="${2:-build-web/site}"
if [ ! -f "$site/tesselyn.wasm" ]; then
  echo "serve-web: no $site/tesselyn.wasm; run scripts/build-web.sh first" >&2
  exit 1
fi
# Debian's Python, which has the brotli module (python3-brotli), before any
# other on the PATH.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
exec "$python" "$here/serve-web.d/serve.py" "$site" "$port"
