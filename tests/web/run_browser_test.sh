#!/usr/bin/env bash
# The browser test, with its npm package installed into OUTDIR/npm:
#   run_browser_test.sh SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$4
npm_dir="$out/npm"
"$here/install_npm.sh" "$npm_dir"
cp "$here/browser_test.mjs" "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/browser_test.mjs" "$1" "$2" "$3" "$out"
