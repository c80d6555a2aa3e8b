#!/usr/bin/env bash
# Shows that two builds of the headless runner show the same pictures, frame
# for frame, in every golden case, whatever their hashes:
#   tools/compare_pictures.sh OLD_RUNNER NEW_RUNNER [OUTDIR]
# Each runner writes the picture after every page copy and at the end as an
# indexed PNG; the two sets must match byte for byte (one encoder, so equal
# files are equal pixels), and the runs must end with the same exit status
# and text screen. Prints one line a case and fails on the first difference.
set -uo pipefail
old=$1 new=$2
out=${3:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/tests/golden
source "$dir/golden_case.sh"

# The frames a run makes: one line a page copy in its --hashes output.
frames_of() {
  local runner=$1 name=$2 hashes
  hashes=$(mktemp)
  "$runner" "${case_options[@]}" --script "$dir/$name.script" --hashes "$hashes" >/dev/null 2>&1
  grep -vc '^run ' "$hashes"
  rm -f "$hashes"
}

run_with_shots() {
  local runner=$1 name=$2 frames=$3 into=$4 shots=()
  mkdir -p "$into"
  for ((frame = 1; frame <= frames; frame++)); do shots+=(--shot "$frame:$into/$frame.png"); done
  "$runner" "${case_options[@]}" --script "$dir/$name.script" --text "$into/text" \
    "${shots[@]}" --shot "end:$into/end.png" >/dev/null 2>&1
  echo $? >"$into/status"
}

failed=0
total=0
while read -r name; do
  golden_case "$dir" "$name"
  frames=$(frames_of "$old" "$name")
  new_frames=$(frames_of "$new" "$name")
  if [ "$frames" != "$new_frames" ]; then
    echo "DIFFER $name: $frames frames before, $new_frames after"
    failed=1
    continue
  fi
  run_with_shots "$old" "$name" "$frames" "$out/$name/old"
  run_with_shots "$new" "$name" "$frames" "$out/$name/new"
  if diff -r -q "$out/$name/old" "$out/$name/new" >/dev/null; then
    echo "same $name: $frames frames and the end, text screen and exit status"
    total=$((total + frames))
  else
    echo "DIFFER $name:"
    diff -r -q "$out/$name/old" "$out/$name/new" | head -5
    failed=1
  fi
done < <(golden_names "$dir")
[ "$failed" = 0 ] && echo "all golden cases show the same pictures: $total frames"
exit "$failed"
