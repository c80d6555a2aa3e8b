#!/usr/bin/env bash
# 64-bit ARM on a machine of another processor: the runner, the video and
# picture modules and the window cross-built for aarch64
# (cmake/aarch64-linux-gnu.cmake), then, under qemu-aarch64,
#   - every golden run, checked with zero tolerance as natively,
#   - a lossless video of one golden case, whose decoded frames must equal
#     those of the build machine's own runner,
#   - the arm64 Debian package, checked as the build machine's is.
#   tests/aarch64_build.sh NATIVE_BUILD_DIR [AARCH64_BUILD_DIR]
# NATIVE_BUILD_DIR holds the build machine's runner and its modules (build/
# of ./test.sh); AARCH64_BUILD_DIR is build-aarch64/ unless named.
set -euo pipefail
if [ "$(dpkg --print-architecture)" = arm64 ]; then
  echo "skipped: the build machine is 64-bit ARM itself, and every other step ran on it"
  exit 0
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath "${1:?usage: aarch64_build.sh NATIVE_BUILD_DIR [AARCH64_BUILD_DIR]}")
arm=$(realpath -m "${2:-$source_dir/build-aarch64}")
emulator=(qemu-aarch64)
video_case=every-mouse-mode-changes-the-view
# shellcheck source=../tools/build_options.sh
source "$source_dir/tools/build_options.sh"
# shellcheck source=golden/golden_case.sh
source "$source_dir/tests/golden/golden_case.sh"
golden=$source_dir/tests/golden

fail() { echo "FAIL: $*" >&2; exit 1; }

build_for_aarch64() {
  # Without tests and benchmarks, everything is what the package holds: the
  # runner, the window, the two modules (and the build-time tools they need).
  cmake -S "$source_dir" -B "$arm" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/aarch64-linux-gnu.cmake" \
    "${shared_options[@]}" -DKEL_WERROR=ON -DKEL_TESTS=OFF -DKEL_BENCH=OFF >/dev/null
  cmake --build "$arm" -j"$(nproc)"
}

run_golden_cases() {
  # check_golden.sh starts the runner as one command.
  local runner=$arm/kelmorandite-replay-emulated name failed=0
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${emulator[*]}" "$arm/kelmorandite-replay" >"$runner"
  chmod +x "$runner"
  for name in $(golden_names "$golden"); do
    bash "$golden/check_golden.sh" "$runner" "$name" "$arm/golden" || failed=1
  done
  [ "$failed" = 0 ] || fail "golden runs of the aarch64 runner"
}

frames_of() {  # frames_of FILE.mkv: one line per decoded frame, with its MD5
  ffmpeg -v error -i "$1" -f framemd5 - || fail "ffmpeg cannot decode $1"
}

compare_videos() {
  local out=$arm/video
  mkdir -p "$out"
  rm -f "$out/$video_case".*
  golden_case "$golden" "$video_case" || fail "no golden case $video_case"
  local run=("${case_options[@]}" --script "$golden/$video_case.script")
  "$native/kelmorandite-replay" "${run[@]}" --video "$out/$video_case.native.mkv" ||
    fail "the build machine's runner wrote no video"
  "${emulator[@]}" "$arm/kelmorandite-replay" "${run[@]}" --video "$out/$video_case.aarch64.mkv" ||
    fail "the aarch64 runner wrote no video"
  frames_of "$out/$video_case.native.mkv" >"$out/$video_case.native.framemd5"
  frames_of "$out/$video_case.aarch64.mkv" >"$out/$video_case.aarch64.framemd5"
  local frames
  frames=$(grep -cv '^#' "$out/$video_case.native.framemd5") || fail "the build machine's video has no frames"
  cmp -s "$out/$video_case.native.framemd5" "$out/$video_case.aarch64.framemd5" ||
    fail "the aarch64 video's frames differ from the build machine's: diff $out/$video_case.{native,aarch64}.framemd5"
  echo "ok $video_case.mkv: $frames decoded frames equal the build machine's"
}

check_package() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$arm/CMakeCache.txt")
  bash "$source_dir/tests/package_test.sh" "$arm" "$version" arm64 "${emulator[@]}" ||
    fail "the arm64 package (status $?)"
}

build_for_aarch64
run_golden_cases
compare_videos
check_package
