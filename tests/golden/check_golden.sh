#!/usr/bin/env bash
# One golden run, checked with zero tolerance:
#   check_golden.sh REPLAY NAME OUTDIR
# Runs tests/golden/NAME.script through the headless runner and compares the
# hash of every shown picture, the run's hash, the final text screen and the
# exit status with the references. On a mismatch it names the first
# differing frame and writes the actual picture of that frame, and of each
# reference picture's frame, into OUTDIR beside a copy of the expected one.
# It never makes a reference: that is tools/make_golden.sh's job.
set -uo pipefail
replay=$1 name=$2 out=$3
dir=$(cd "$(dirname "$0")" && pwd)
source "$dir/golden_case.sh"
golden_case "$dir" "$name" || { echo "no case \"$name\" in $dir/cases.txt"; exit 1; }

missing=()
for reference in "$name.hashes" "$name.text"; do
  [ -f "$dir/$reference" ] || missing+=("$reference")
done
for frame in "${case_png_frames[@]}"; do
  [ -f "$dir/$name-$frame.png" ] || missing+=("$name-$frame.png")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL $name: missing reference ${missing[*]} in tests/golden/"
  echo "     make it with: tools/make_golden.sh $name   (then look at the pictures before committing)"
  exit 1
fi

mkdir -p "$out"
actual_hashes="$out/$name.hashes" actual_text="$out/$name.text"
rm -f "$out/$name".* "$out/$name"-*.png
"$replay" "${case_options[@]}" --script "$dir/$name.script" --hashes "$actual_hashes" --text "$actual_text" \
  2>"$out/$name.stderr"
status=$?

failed=0
if [ "$status" != "$case_status" ]; then
  echo "FAIL $name: exit status $status, expected $case_status"
  cat "$out/$name.stderr"
  failed=1
fi

if ! cmp -s "$actual_hashes" "$dir/$name.hashes"; then
  failed=1
  # The first line that differs names the frame (or the end of the run).
  line_no=$(awk -v A="$actual_hashes" -v E="$dir/$name.hashes" 'BEGIN {
    for (i = 1; ; i++) {
      ra = (getline la < A); re = (getline le < E)
      if (ra <= 0 && re <= 0) exit
      if (ra <= 0 || re <= 0 || la != le) { print i; exit }
    } }')
  actual_line=$(sed -n "${line_no}p" "$actual_hashes")
  expected_line=$(sed -n "${line_no}p" "$dir/$name.hashes")
  frame=${expected_line%% *}
  [[ "$frame" =~ ^[0-9]+$ ]] || frame=${actual_line%% *}
  echo "FAIL $name: first difference at line $line_no of the hashes"
  echo "     expected: ${expected_line:-<the run had ended>}"
  echo "     actual:   ${actual_line:-<the run had ended>}"
  shots=()
  if [[ "$frame" =~ ^[0-9]+$ ]]; then
    echo "     first differing frame: $frame; actual picture: $out/$name-$frame.actual.png"
    shots+=(--shot "$frame:$out/$name-$frame.actual.png")
  fi
  for png in "${case_png_frames[@]}"; do
    cp "$dir/$name-$png.png" "$out/$name-$png.expected.png"
    shots+=(--shot "$png:$out/$name-$png.actual.png")
    echo "     reference picture of frame $png: $out/$name-$png.expected.png beside $out/$name-$png.actual.png"
  done
  if [ ${#shots[@]} -gt 0 ]; then
    shot_errors=$("$replay" "${case_options[@]}" --script "$dir/$name.script" "${shots[@]}" 2>&1 >/dev/null)
    [[ "$shot_errors" == *"writes no pictures"* ]] &&
      echo "     (this build of the runner writes no pictures: the native runner makes them)"
  fi
fi

if ! cmp -s "$actual_text" "$dir/$name.text"; then
  failed=1
  echo "FAIL $name: the text screen at the end differs (expected < > actual):"
  diff "$dir/$name.text" "$actual_text" | head -20
fi

[ "$failed" = 0 ] && echo "ok $name: $(($(wc -l <"$actual_hashes") - 1)) frames and the run hash match"
exit "$failed"
