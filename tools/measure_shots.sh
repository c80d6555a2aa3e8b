#!/usr/bin/env bash
# What a picture costs the headless runner, for one or more builds side by side:
#   tools/measure_shots.sh RUNNER...     (e.g. an old build's and a new one's)
# Each runner shows the carpet for KEL_FRAMES (500) frames, once with a
# --shot after every page copy and once with none, the runners taking turns
# for KEL_ROUNDS (5) rounds; it prints the median of what the shots add, a
# shot: the processor time (user + system) and the wall time, and the size
# of a picture. The pictures go to a fresh folder in KEL_SHOT_DIR (the
# current folder: a disk, not a memory file system, so that waiting for the
# disk counts). Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RUNNER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-5}
frames=${KEL_FRAMES:-500}
work=$(mktemp -d -p "${KEL_SHOT_DIR:-.}" measure-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '0 key space\n5 mouse 40 25 1\n' >"$work/carpet.script"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "CPU_SECONDS WALL_SECONDS" of one run of the command.
cost() {
  local TIMEFORMAT='%3U %3S %3R'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2, $3 }'
}

for ((round = 0; round < rounds; round++)); do
  index=0
  for runner in "$@"; do
    index=$((index + 1))
    rm -rf "$work/shots" && mkdir "$work/shots"
    shots=()
    for ((frame = 1; frame <= frames; frame++)); do shots+=(--shot "$frame:$work/shots/$frame.png"); done
    run=("$runner" --tail : --script "$work/carpet.script" --frames "$frames")
    read -r plain_cpu plain_wall < <(cost "${run[@]}")
    read -r shot_cpu shot_wall < <(cost "${run[@]}" "${shots[@]}")
    echo "($shot_cpu - $plain_cpu) * 1000 / $frames" | bc -l >>"$work/$index.cpu"
    echo "($shot_wall - $plain_wall) * 1000 / $frames" | bc -l >>"$work/$index.wall"
    du -b -c "$work"/shots/*.png | tail -1 | awk -v n="$frames" '{ print $1 / n }' >>"$work/$index.size"
  done
done

index=0
for runner in "$@"; do
  index=$((index + 1))
  printf '%s\n  a shot: %.3f ms processor, %.3f ms wall, %.0f bytes\n' "$runner" \
    "$(median <"$work/$index.cpu")" "$(median <"$work/$index.wall")" "$(median <"$work/$index.size")"
done
