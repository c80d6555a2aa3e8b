#!/usr/bin/env bash
# Builds the viewer and starts it: ./run.sh [command-line tail]
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEL_TESTS=OFF -DKEL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target kelmorandite
exec build/kelmorandite "$@"
