#!/usr/bin/env bash
# The same benchmarks of two or more builds, taking turns on a shared machine:
#   tools/compare_benchmarks.sh FILTER BENCH...   (e.g. an old build's and a new one's)
# Runs each build's kelmorandite-bench with --benchmark_filter=FILTER, three
# repetitions a round, five rounds in turn, and prints for each build and
# benchmark the fastest real time in nanoseconds: the least disturbed by the
# machine's other work. Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 FILTER BENCH..." >&2; exit 2; }
filter=$1
shift
rounds=${KEL_ROUNDS:-5}
for ((round = 0; round < rounds; round++)); do
  for bench in "$@"; do
    "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
      grep -v -e '_mean"' -e '_median"' -e '_stddev"' -e '_cv"' | tail -n +2 |
      awk -F, -v bench="$bench" '{ print bench, $1, $3 }'
  done
done | awk '{ key = $1 " " $2; if (!(key in best) || $3 < best[key]) best[key] = $3 }
            END { for (key in best) printf "%s %.0f\n", key, best[key] }' | sort
