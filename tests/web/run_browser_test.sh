#!/usr/bin/env bash
# A browser test, with its npm package installed into NPM-DIR:
#   run_browser_test.sh TEST.mjs NPM-DIR ARGUMENTS...
# (browser_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR,
#  touch_test.mjs SITE NATIVE-REPLAY OUTDIR SHOTDIR,
#  gamepad_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR,
#  scaling_test.mjs SITE OUTDIR)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test=$1 npm_dir=$2
shift 2
"$here/install_npm.sh" "$npm_dir"
# The tests share browser_tools.mjs.
cp "$here"/*.mjs "$npm_dir/"
export KEL_SERVE_SITE="$here/../../tools/serve_site.py"
exec node "$npm_dir/$test" "$@"
