#!/usr/bin/env bash
# The browser build's runner against the native one over a long run: every
# object turned, zoomed and panned with every button combination for
# thousands of frames, far beyond the golden runs. Every frame's hash and
# view state must be the same.
#   agrees_with_native.sh NATIVE-REPLAY WEB-REPLAY OUTDIR
set -uo pipefail
native=$1 web=$2 out=$3
frames=3000
mkdir -p "$out"
script="$out/long-run.script"
# A key to leave the help screen, then every 10 frames a motion with the
# next button combination, and the next object every 700 frames.
awk -v frames="$frames" 'BEGIN {
  print "0 key space"
  for (f = 10; f < frames; f += 10) {
    i = f / 10
    if (f % 700 == 0) print f, "key +"
    print f, "mouse", i % 37 - 18, i % 23 - 11, i % 8
  } }' >"$script"

failed=0
for build in native web; do
  replay=${!build}
  if ! "$replay" --tail : --script "$script" --frames "$frames" \
    --hashes "$out/long-run.$build.hashes" --state "$out/long-run.$build.state" 2>"$out/long-run.$build.stderr"; then
    echo "FAIL the $build runner: $(cat "$out/long-run.$build.stderr")"
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1

for output in hashes state; do
  if ! cmp -s "$out/long-run.native.$output" "$out/long-run.web.$output"; then
    line=$(cmp "$out/long-run.native.$output" "$out/long-run.web.$output" | awk '{print $NF}')
    echo "FAIL the $output differ from line $line (frame ${line}):"
    echo "     native: $(sed -n "${line}p" "$out/long-run.native.$output")"
    echo "     web:    $(sed -n "${line}p" "$out/long-run.web.$output")"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "ok $frames frames: every picture and every view state the same in both builds"
exit "$failed"
