#!/usr/bin/env bash
# What reading a long recording costs the headless runner, for one or more
# builds side by side:
#   taskset -c 12 tools/measure_script.sh RUNNER...   (an old build's and a new one's)
# Makes a recording of KEL_EVENTS (5000000, "a day and a night") events,
# motion nearly every frame and now and then a key, about 19 bytes a line,
# and runs each runner on it to its first frame (--frames 1), the runners
# taking turns for KEL_ROUNDS (5) rounds; prints the medians of the time
# an event (processor time, user + system) and of the peak resident memory,
# beside the runner's own with an empty script. Speed is measured here,
# never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RUNNER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-5}
events=${KEL_EVENTS:-5000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$events" 'BEGIN {
  for (i = 0; i < n; i++) {
    if (i % 16 == 15) printf "%d key +\n", int(i / 2)
    else printf "%d mouse %d %d %d\n", int(i / 2), i % 7 - 3, i % 5 - 2, int(i / 600) % 4
  } }' >"$work/recording.script"
: >"$work/empty.script"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "CPU_SECONDS PEAK_KB" of one run.
cost() {
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  awk '{ print $1 + $2, $3 }' "$work/time"
}

for ((round = 0; round < rounds; round++)); do
  index=0
  for runner in "$@"; do
    index=$((index + 1))
    cost "$runner" --tail : --script "$work/recording.script" --frames 1 >>"$work/$index.long"
    cost "$runner" --tail : --script "$work/empty.script" --frames 1 >>"$work/$index.empty"
  done
done

printf 'a recording of %d events, %d bytes\n' "$events" "$(stat -c %s "$work/recording.script")"
index=0
for runner in "$@"; do
  index=$((index + 1))
  printf '%s\n  %.1f ns an event, peak %.1f MB (the runner alone: %.1f MB)\n' "$runner" \
    "$(awk -v n="$events" '{ print $1 / n * 1e9 }' "$work/$index.long" | median)" \
    "$(awk '{ print $2 / 1024 }' "$work/$index.long" | median)" \
    "$(awk '{ print $2 / 1024 }' "$work/$index.empty" | median)"
done
