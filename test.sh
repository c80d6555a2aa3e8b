#!/usr/bin/env bash
# Builds everything and passes every test: ./test.sh
#   1. the ordinary build, warnings as errors: all tests (the soak of a
#      million frames included) and a short benchmark run
#   2. the browser build (Emscripten): the golden runs through its runner
#      under node, a long run against the native runner, and the site in
#      headless chromium
#   3. the address and undefined-behaviour sanitizer build: all tests but the soak
#   4. a -march=native build: the golden runs, which must match bit for bit
#   5. the fuzz targets (clang), 20 s each
#   6. the 64-bit ARM build (cross-compiled, run under qemu-aarch64): the
#      golden runs, a video whose frames equal the native runner's, and the
#      arm64 Debian package
# and, before all of it, that the sources keep the layout of .clang-format.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
source tools/build_options.sh
tools/ensure_packages.sh "${test_packages[@]}" "${fuzz_packages[@]}" "${browser_packages[@]}"
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

step "source format (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

step "ordinary build"
cmake -S . -B build "${test_options[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build "${ctest_options[@]}" -j"$jobs" --timeout 600
step "benchmarks run"
build/kelmorandite-bench --benchmark_min_time=0.01 >/dev/null

step "browser build: the golden runs under node, the page in chromium"
# The ordinary build lends its build-time tools and its runner.
KEL_HOST_BUILD=build ./web.sh >/dev/null
ctest --test-dir build-web --output-on-failure -j"$jobs" --timeout 600 --no-tests=error

step "sanitizer build (address, undefined)"
cmake -S . -B build-sanitize "${shared_options[@]}" -DKEL_WERROR=ON -DKEL_SANITIZE=ON -DKEL_TESTS=ON -DKEL_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize "${ctest_options[@]}" -j"$jobs" --timeout 900 -LE soak

step "native build (fused multiply-add within reach): golden runs"
cmake -S . -B build-native -DCMAKE_BUILD_TYPE=Release -DKEL_WERROR=ON -DKEL_SANITIZE=OFF -DKEL_NATIVE=ON -DKEL_FUZZ=OFF \
  -DKEL_TESTS=ON -DKEL_BENCH=OFF -DKEL_WINDOW=OFF >/dev/null
# Only the runner is needed for the golden runs.
cmake --build build-native -j"$jobs" --target kelmorandite-replay
ctest --test-dir build-native "${ctest_options[@]}" -j"$jobs" -L golden

step "fuzzing, 20 s a target"
./fuzz.sh 20

step "64-bit ARM build (qemu-aarch64): golden runs, a video, the arm64 package"
tests/aarch64_build.sh build

step "all passed"
