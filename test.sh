#!/usr/bin/env bash
# Builds everything and passes every test: ./test.sh
#   1. the ordinary build, warnings as errors: all tests (the soak of a
#      million frames included) and a short benchmark run
#   2. the browser build (Emscripten): the golden runs through its runner
#      under node, a long run against the native runner, and the site in
#      headless chromium
#   3. the address and undefined-behaviour sanitizer build: all tests but the soak
#   4. a -march=native build: the golden runs, which must match bit for bit
#   5. a clang build of the runner: the golden runs (and on x86-64 the
#      files with processor-specific paths built for every x86-64 level)
#   6. the fuzz targets (clang), 20 s each
#   7. the 64-bit ARM build (cross-compiled, run under qemu-aarch64): the
#      golden runs, a video whose frames equal the native runner's, and the
#      arm64 Debian package
# and on x86-64, after step 1: the files with processor-specific paths built
# for every x86-64 level, and the golden runs of the ordinary runner under
# emulated processor models: one without AVX2 and one with AVX-512 (which
# qemu, lacking AVX-512, runs with AVX2).
# and, before all of it, that the sources keep the layout of .clang-format
# and that every folder's includes keep the layers of ARCHITECTURE.md.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
source tools/build_options.sh
tools/ensure_packages.sh "${test_packages[@]}" "${fuzz_packages[@]}" "${browser_packages[@]}" \
  "${x86_emulation_packages[@]}"
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

step "source format (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

step "includes keep the layers (ARCHITECTURE.md)"
tools/check_includes.sh

step "ordinary build"
cmake -S . -B build "${test_options[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build "${ctest_options[@]}" -j"$jobs" --timeout 600
step "benchmarks run"
build/kelmorandite-bench --benchmark_min_time=0.01 >/dev/null

# --- x86-64 processors: every level built, both sides of the hash's choice run
if [ "$(uname -m)" = x86_64 ]; then
  step "x86-64 levels: the hash and the display for every -march, warnings as errors"
  cmake --build build -j"$jobs" --target kel_x86_levels

  step "emulated x86-64 processors: the golden runs under qemu as Westmere (no AVX2) and Skylake-Server (AVX2)"
  tests/emulated_golden.sh build/kelmorandite-replay build/golden-emulated Westmere:sse2 Skylake-Server:avx2
fi
# --- end of the x86-64 processors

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
tests/golden_build.sh build-native -DKEL_NATIVE=ON

step "clang build: golden runs (and on x86-64 the processor-specific files at every level)"
tests/golden_build.sh build-clang -DCMAKE_CXX_COMPILER=clang++
if [ "$(uname -m)" = x86_64 ]; then
  cmake --build build-clang -j"$jobs" --target kel_x86_levels
fi

step "fuzzing, 20 s a target"
./fuzz.sh 20

step "64-bit ARM build (qemu-aarch64): golden runs, a video, the arm64 package"
tests/aarch64_build.sh build

step "all passed"
