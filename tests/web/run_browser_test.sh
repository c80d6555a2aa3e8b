#!/usr/bin/env bash
# A browser test, with its npm package installed into OUTDIR/npm:
#   run_browser_test.sh SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR   (browser_test.mjs)
#   run_browser_test.sh TEST.mjs ARGUMENTS... OUTDIR            (another test of this folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test=browser_test.mjs
case "$1" in *.mjs) test=$1; shift ;; esac
out=${!#}
npm_dir="$out/npm"
"$here/install_npm.sh" "$npm_dir"
cp "$here"/*.mjs "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/$test" "$@"
