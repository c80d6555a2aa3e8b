#!/usr/bin/env bash
# A browser test (browser_test.mjs unless another is named), with its npm
# package installed into OUTDIR/npm:
#   run_browser_test.sh SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR [TEST.mjs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$4
test=${5:-browser_test.mjs}
npm_dir="$out/npm"
"$here/install_npm.sh" "$npm_dir"
cp "$here/$test" "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/$test" "$1" "$2" "$3" "$out"
