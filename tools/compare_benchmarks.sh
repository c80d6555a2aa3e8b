#!/usr/bin/env bash
# The same benchmarks of two or more builds, taking turns on a shared machine:
#   tools/compare_benchmarks.sh FILTER BENCH...   (e.g. an old build's and a new one's)
# Runs each build's kelmorandite-bench with --benchmark_filter=FILTER, three
# repetitions a round, five rounds in turn (KEL_ROUNDS), and prints for each
# build and benchmark the fastest real time in nanoseconds: the least
# disturbed by the machine's other work. Pin it to one core with taskset.
# Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 FILTER BENCH..." >&2; exit 2; }
filter=$1
shift
rounds=${KEL_ROUNDS:-5}
for ((round = 0; round < rounds; round++)); do
  for bench in "$@"; do
    # JSON, not CSV: the CSV writer refuses benchmarks with different counters.
    "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_format=json 2>/dev/null |
      python3 -c '
import json, sys
scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
for run in json.load(sys.stdin)["benchmarks"]:
    if run.get("run_type", "iteration") == "iteration":
        print(sys.argv[1], run["name"], run["real_time"] * scale[run["time_unit"]])
' "$bench"
  done
done | awk '{ key = $1 " " $2; if (!(key in best) || $3 < best[key]) best[key] = $3 }
            END { for (key in best) printf "%s %.0f\n", key, best[key] }' | sort
