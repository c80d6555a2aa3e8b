#!/usr/bin/env bash
# The browser tools' one npm package, puppeteer-core, pinned by
# package-lock.json and installed with npm ci (no browser download: it drives
# Debian's chromium) into DIR, again only when the lock file changed. Another
# folder's package.json and lock (the measurement's Lighthouse) the same way.
#   install_npm.sh DIR [PACKAGE-FOLDER]
set -euo pipefail
here=$(cd "${2:-$(dirname "$0")}" && pwd)
npm_dir=$1
mkdir -p "$npm_dir"
if ! cmp -s "$here/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
