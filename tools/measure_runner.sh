#!/usr/bin/env bash
# The headless runner's costs, for one or more builds side by side:
#   tools/measure_runner.sh RUNNER...     (e.g. an old build's and a new one's)
# For each runner, medians of interleaved rounds (the machine is shared):
#   pass   the viewer's carpet pass, a frame: --frames 20000 with the carpet
#   hash   what --hashes adds to a page copy
#   start  one run to the first viewer picture (intro skipped), beside the
#          start of an empty C program built here with cc
# Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RUNNER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-5}
frames=${KEL_FRAMES:-20000}
starts=${KEL_STARTS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0 key space\n' >"$work/carpet.script"
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Nanoseconds of one run of the command.
run_ns() {
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1 || true
  end=$(now)
  echo $((end - start))
}

# Nanoseconds of COUNT runs of the command, one after another.
runs_ns() {
  local count=$1 start end i
  shift
  start=$(now)
  for ((i = 0; i < count; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(now)
  echo $((end - start))
}

for ((round = 0; round < rounds; round++)); do
  runs_ns "$starts" "$work/empty" >>"$work/empty.start"
  index=0
  for runner in "$@"; do
    index=$((index + 1))
    carpet=(--tail : --script "$work/carpet.script" --frames "$frames")
    run_ns "$runner" "${carpet[@]}" >>"$work/$index.pass"
    run_ns "$runner" "${carpet[@]}" --hashes "$work/hashes" >>"$work/$index.hashed"
    runs_ns "$starts" "$runner" --tail : --script "$work/carpet.script" --frames 2 >>"$work/$index.start"
  done
done

empty=$(median <"$work/empty.start")
printf 'empty C program start: %.3f ms\n' "$(echo "$empty / $starts / 1000000" | bc -l)"
index=0
for runner in "$@"; do
  index=$((index + 1))
  pass=$(median <"$work/$index.pass")
  hashed=$(median <"$work/$index.hashed")
  start=$(median <"$work/$index.start")
  printf '%s\n  pass  %.1f us a frame\n  hash  %.1f us a page copy\n  start %.3f ms (%.2f x the empty program)\n' "$runner" \
    "$(echo "$pass / $frames / 1000" | bc -l)" "$(echo "($hashed - $pass) / $frames / 1000" | bc -l)" \
    "$(echo "$start / $starts / 1000000" | bc -l)" "$(echo "$start / $empty" | bc -l)"
done
