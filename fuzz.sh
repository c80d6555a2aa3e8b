#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time:
#   ./fuzz.sh [SECONDS] [--save-corpus]
# SECONDS per target (default 60). Each target starts from the saved corpus
# in fuzz/corpus/TARGET and grows a working corpus in build-fuzz/corpus/.
# With --save-corpus the working corpus is merged, minimised, back into
# fuzz/corpus/ (the ordinary tests replay it). A finding stops the script
# with its input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/ensure_packages.sh "${fuzz_packages[@]}"

seconds=60
save=0
for argument in "$@"; do
  case "$argument" in
    --save-corpus) save=1 ;;
    ''|*[!0-9]*) echo "usage: ./fuzz.sh [SECONDS] [--save-corpus]" >&2; exit 2 ;;
    *) seconds=$argument ;;
  esac
done

build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_FUZZ=ON -DKEL_SANITIZE=ON \
  -DKEL_TESTS=OFF -DKEL_BENCH=OFF -DKEL_WINDOW=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_script_reader fuzz_display fuzz_whole_run

mkdir -p "$build/findings"
for target in script_reader display whole_run; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "fuzz/corpus/$target"
  dictionary=()
  [ -f "fuzz/$target.dict" ] && dictionary=(-dict="fuzz/$target.dict")
  # Short inputs keep the saved corpus small: a script of a few dozen lines,
  # some fifty display calls, a session of a few hundred operations.
  case "$target" in
    script_reader) max_len=512 ;;
    *) max_len=1024 ;;
  esac
  printf '\n=== fuzzing %s for %s s\n' "$target" "$seconds"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target-" "${dictionary[@]}" "$corpus" "fuzz/corpus/$target" 2>"$build/fuzz_$target.log" \
    || { tail -40 "$build/fuzz_$target.log" >&2; echo "fuzz_$target found a fault: see $build/findings/" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz_$target.log" || true
  if [ "$save" = 1 ]; then
    merged="$build/merged/$target"
    rm -rf "$merged" && mkdir -p "$merged"
    "$build/fuzz/fuzz_$target" -merge=1 -max_len="$max_len" -timeout=30 "$merged" "fuzz/corpus/$target" "$corpus" 2>>"$build/fuzz_$target.log"
    rm -f "fuzz/corpus/$target"/* && cp "$merged"/* "fuzz/corpus/$target"/
    echo "saved $(ls "fuzz/corpus/$target" | wc -l) inputs to fuzz/corpus/$target"
  fi
done
printf '\n=== fuzzing found nothing\n'
