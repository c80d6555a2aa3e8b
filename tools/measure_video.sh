#!/usr/bin/env bash
# What a video of the carpet costs the headless runner, for one or more
# builds side by side:
#   taskset -c 12,13 tools/measure_video.sh RUNNER...   (an old build's and a new one's)
# Each runner shows the carpet, turning, for KEL_FRAMES (600) frames into a
# video of each format at KEL_SIZE (1280x960), and once with no video; the
# runners take turns for KEL_ROUNDS (3) rounds. For each format it prints the
# medians of the processor time of all threads a second of video (core
# seconds per video second) and of what each frame of video adds to the
# runner's main thread: the main thread's time in a run of KEL_FRAMES less
# that in a run of a fifth as many, a frame, so that what a video costs once
# (loading the encoder, opening and ending it) does not count, less the same
# of the run without a video. The main thread is read from /proc while the
# run goes, every 10 ms. Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RUNNER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-3}
frames=${KEL_FRAMES:-600}
short=$((frames / 5))
size=${KEL_SIZE:-1280x960}
formats=(mp4 webm mkv)
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0 key space\n5 mouse 40 25 1\n' >"$work/carpet.script"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The fields after the command name, so that a name with a blank cannot shift them.
children_ticks() { local stat; stat=$(cat /proc/$$/stat); awk '{ print $14 + $15 }' <<<"${stat##*) }"; }

for ((round = 0; round < rounds; round++)); do
  index=0
  for runner in "$@"; do
    index=$((index + 1))
    for format in none "${formats[@]}"; do
      video=()
      [ "$format" = none ] || video=(--video "$work/run.$format" --video-size "$size")
      for length in "$frames" "$short"; do
        before=$(children_ticks)
        main=0
        "$runner" --tail : --script "$work/carpet.script" --frames "$length" "${video[@]}" >/dev/null 2>&1 &
        pid=$!
        while line=$(cat "/proc/$pid/task/$pid/stat" 2>/dev/null); do
          fields=${line##*) }
          read -r -a f <<<"$fields"
          main=$((f[11] + f[12]))
          sleep 0.01
        done
        wait "$pid" || { echo "$runner failed with $format" >&2; exit 1; }
        after=$(children_ticks)
        printf '%s %s ' "$((after - before))" "$main" >>"$work/$index.$format"
        rm -f "$work/run.$format"
      done
      echo >>"$work/$index.$format"
    done
  done
done

seconds=$(echo "$frames / 60" | bc -l)
index=0
for runner in "$@"; do
  index=$((index + 1))
  echo "$runner"
  # Milliseconds of the main thread a frame, from the long and the short run.
  slope() { awk -v t="$ticks" -v n="$((frames - short))" '{ print ($2 - $4) / t / n * 1000 }' "$1"; }
  plain_main=$(slope "$work/$index.none" | median)
  for format in "${formats[@]}"; do
    process=$(awk -v t="$ticks" -v s="$seconds" '{ print $1 / t / s }' "$work/$index.$format" | median)
    main=$(slope "$work/$index.$format" | awk -v p="$plain_main" '{ print $1 - p }' | median)
    printf '  %-5s %.3f core-seconds a video second, main thread %.3f ms a frame for the video\n' "$format" "$process" "$main"
  done
done
