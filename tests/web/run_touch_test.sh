#!/usr/bin/env bash
# The touch test, with its npm package installed into OUTDIR/npm; its
# screenshots go beside the browser test's, into SHOTDIR:
#   run_touch_test.sh SITE NATIVE-REPLAY OUTDIR SHOTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$3
npm_dir="$out/npm"
"$here/install_npm.sh" "$npm_dir"
cp "$here/touch_test.mjs" "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/touch_test.mjs" "$1" "$2" "$out" "$4"
