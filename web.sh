#!/usr/bin/env bash
# Builds the site into build-web/site/: ./web.sh
# Builds it and serves it on 127.0.0.1 (default port 8080): ./web.sh --serve [PORT]
# with the headers the README gives for a real server, and brotli or gzip.
#
# The site is the page (index.html, page.css, page.js), kelmorandite.js and
# kelmorandite.wasm (Emscripten), the manifest with its icons and the
# service worker. A native build in build-web/host makes the build-time tools
# first (or the one named by KEL_HOST_BUILD, which must hold them).
set -euo pipefail
cd "$(dirname "$0")"

serve=0 port=8080
case "${1:-}" in
  "") ;;
  --serve)
    serve=1
    if [ $# -ge 2 ]; then
      port=$2
      [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || {
        echo "web.sh: the port must be a number from 1 to 65535, not \"$port\"" >&2
        exit 2
      }
    fi
    [ $# -le 2 ] || { echo "usage: ./web.sh [--serve [PORT]]" >&2; exit 2; }
    ;;
  *)
    echo "usage: ./web.sh [--serve [PORT]]" >&2
    exit 2
    ;;
esac

source tools/packages.sh
tools/ensure_packages.sh "${web_packages[@]}"
jobs=$(nproc)

host=${KEL_HOST_BUILD:-build-web/host}
if [ -z "${KEL_HOST_BUILD:-}" ]; then
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DKEL_TESTS=OFF -DKEL_BENCH=OFF >/dev/null
  cmake --build "$host" -j"$jobs" --target font_converter make_icon kelmorandite-replay
fi
host=$(cd "$host" && pwd)

# Emscripten's optimizer finds its JavaScript parser among Debian's modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKEL_WERROR=ON -DKEL_HOST_BUILD="$host" >/dev/null
cmake --build build-web -j"$jobs"
echo "The site: $(pwd)/build-web/site/"

if [ "$serve" = 1 ]; then
  # Brotli is a bonus: without python3-brotli the server says so and serves gzip.
  tools/ensure_packages.sh "${serve_packages[@]}" || true
  # Debian's python3, whose modules the package lists install.
  python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  echo "Serving it (Ctrl+C ends):"
  exec "$python" tools/serve_site.py build-web/site "$port"
fi
