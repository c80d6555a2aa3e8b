#!/usr/bin/env bash
# Builds the viewer and starts it: ./run.sh [command-line tail]
# The viewer runs in the folder this was started from (a recording named
# without a folder lands there); what the build says goes to standard error, and
# nothing when there was nothing to build, since standard output carries the
# program's own text screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tools/packages.sh"
source "$here/tools/build_options.sh"
"$here/tools/ensure_packages.sh" "${build_packages[@]}"
cmake -S "$here" -B "$here/build" "${run_options[@]}" >/dev/null
quiet_build() {  # keeps the lines that say something was made, or went wrong
  grep -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory' || true
}
cmake --build "$here/build" -j"$(nproc)" --target kelmorandite 2>&1 | quiet_build >&2
exec "$here/build/kelmorandite" "$@"
