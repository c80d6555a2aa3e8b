#!/usr/bin/env bash
# The page's budgets in Debian's chromium (README, "In the browser"):
#   tools/measure_page.sh [ROUNDS]      after ./web.sh and the ordinary build
# the help screen's share of a core, the carpet's frame work against the
# native runner's (and the runner under node's, built without Asyncify), and
# the first picture from the navigation's start on the loopback and at
# 9 Mbit/s with 60 ms, and Lighthouse's scores of the served page (npm's
# lighthouse, pinned in tools/lighthouse/, installed beside the measurement;
# KEL_LIGHTHOUSE=0 leaves it out). Speed is measured here, never in a test.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${KEL_SITE:-build-web/site}
native=${KEL_NATIVE_REPLAY:-build/kelmorandite-replay}
[ -f "$site/index.html" ] || { echo "measure_page.sh: no site in $site (./web.sh builds it)" >&2; exit 2; }
[ -x "$native" ] || { echo "measure_page.sh: no native runner at $native (cmake --build build)" >&2; exit 2; }
npm_dir=build-web/measure/npm
tests/web/install_npm.sh "$npm_dir"
cp tools/measure_page.mjs "$npm_dir/"
if [ "${KEL_LIGHTHOUSE:-1}" = 0 ]; then
  unset KEL_LIGHTHOUSE
else
  tests/web/install_npm.sh build-web/measure/lighthouse tools/lighthouse
  export KEL_LIGHTHOUSE=$PWD/build-web/measure/lighthouse/node_modules/.bin/lighthouse
fi
node_replay=()
[ -x "${KEL_NODE_REPLAY:-build-web/kelmorandite-replay}" ] && node_replay=("${KEL_NODE_REPLAY:-build-web/kelmorandite-replay}")
exec node "$npm_dir/measure_page.mjs" "$site" "$native" tools/serve_site.py "${1:-5}" "${node_replay[@]}"
