#!/usr/bin/env bash
# One more build of the runner, warnings as errors, and its golden runs (with,
# on x86-64, the check that the hash hands the vector registers back clean,
# which every compiler and -march makes its own way):
#   tests/golden_build.sh BUILD_DIR CMAKE_OPTION...
# Only what the golden runs need is built. ./test.sh makes the -march=native
# build and the clang build this way.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR CMAKE_OPTION..." >&2; exit 2; }
build=$1
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tools/build_options.sh
source "$source_dir/tools/build_options.sh"
jobs=$(nproc)

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKEL_WERROR=ON -DKEL_SANITIZE=OFF -DKEL_NATIVE=OFF \
  -DKEL_FUZZ=OFF -DKEL_TESTS=ON -DKEL_BENCH=OFF -DKEL_WINDOW=OFF "$@" >/dev/null
cmake --build "$build" -j"$jobs" --target kelmorandite-replay
ctest --test-dir "$build" "${ctest_options[@]}" -j"$jobs" -L '^(golden|upper-state)$'
