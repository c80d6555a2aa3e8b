#!/usr/bin/env bash
# Makes the references of the golden runs: tools/make_golden.sh [NAME...]
# (all cases of tests/golden/cases.txt without a NAME). Builds the headless
# runner in the ordinary build, runs each case and writes NAME.hashes,
# NAME.text and the NAME-FRAME.png pictures into tests/golden/. The golden
# test never does this: a reference is made here, looked at, and committed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=tests/golden
source "$dir/golden_case.sh"
build=${KEL_GOLDEN_BUILD:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kelmorandite-replay
replay="$build/kelmorandite-replay"

names=("$@")
[ ${#names[@]} -eq 0 ] && mapfile -t names < <(golden_names "$dir")
for name in "${names[@]}"; do
  golden_case "$dir" "$name" || { echo "no case \"$name\" in $dir/cases.txt" >&2; exit 2; }
  shots=()
  for frame in "${case_png_frames[@]}"; do shots+=(--shot "$frame:$dir/$name-$frame.png"); done
  rm -f "$dir/$name"-*.png
  set +e
  "$replay" "${case_options[@]}" --script "$dir/$name.script" --hashes "$dir/$name.hashes" \
    --text "$dir/$name.text" "${shots[@]}"
  status=$?
  set -e
  if [ "$status" != "$case_status" ]; then
    echo "$name: exit status $status, but the table expects $case_status; references not kept" >&2
    rm -f "$dir/$name.hashes" "$dir/$name.text" "$dir/$name"-*.png
    exit 1
  fi
  echo "$name: $(($(wc -l <"$dir/$name.hashes") - 1)) frames, $(tail -1 "$dir/$name.hashes")" \
    "${case_png_frames[*]:+, pictures of frames ${case_png_frames[*]}}"
done
echo "Look at the pictures before committing them."
