#!/usr/bin/env bash
# The browser test with its one npm package: puppeteer-core, pinned by
# package-lock.json and installed with npm ci (no browser download: it drives
# Debian's chromium) into OUTDIR/npm, again only when the lock file changed.
#   run_browser_test.sh SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$4
npm_dir="$out/npm"
mkdir -p "$npm_dir"
if ! cmp -s "$here/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp "$here/browser_test.mjs" "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/browser_test.mjs" "$1" "$2" "$3" "$out"
