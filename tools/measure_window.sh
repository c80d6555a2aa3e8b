#!/usr/bin/env bash
# The window's cost on the processor-painted path, for one or more builds side
# by side:
#   tools/measure_window.sh VIEWER...     (e.g. an old build's and a new one's)
# Each viewer runs in its own Xvfb (no graphics card: the picture is painted
# on the processor) at 60 Hz with the carpet showing, in a 640 x 480 and a
# 1280 x 960 window and in fullscreen on 1920 x 1080 (Alt+Enter, so that
# older builds take it too), the viewers taking turns; for each it prints
# the viewer process's own utime + stime over 10 s as a share of one core,
# its resident memory and its threads at the end. Rounds: KEL_ROUNDS (3);
# seconds a sample: KEL_SECONDS (10). The viewer and its X server are held to
# a core each, so that neither moves between cores during a sample:
# KEL_CORES="VIEWER SERVER" (the last two cores). The viewer is moved onto
# its core, all its threads, once its window is up: started there, a viewer
# that makes a thread per core would make fewer than it does on a desktop.
# Needs Xvfb and xdotool. Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 VIEWER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-3}
seconds=${KEL_SECONDS:-10}
ticks=$(getconf CLK_TCK)
source "$(dirname "$0")/virtual_screen.sh"
choose_cores
work=$(mktemp -d)
trap 'end_measurement "$work"' EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure VIEWER SCREEN: prints "PERCENT RSS_KB THREADS".
measure() {
  local viewer=$1 screen=$2 fullscreen=$3 before after
  start_virtual_screen "$work" "$server_core" "$screen"
  KELMORANDITE_HZ=60 "$viewer" : >/dev/null 2>&1 &
  program_pid=$!
  timeout 10 xdotool search --sync --onlyvisible --name '^Kelmorandite' >/dev/null
  sleep 1
  taskset -a -p -c "$program_core" "$program_pid" >/dev/null
  if [ "$fullscreen" = fullscreen ]; then
    xdotool key alt+Return
    sleep 1
  fi
  xdotool key space # ends the help screen; the carpet is the first object
  sleep 2
  before=$(cpu_ticks "$program_pid")
  sleep "$seconds"
  after=$(cpu_ticks "$program_pid")
  echo "$(echo "($after - $before) * 100 / $ticks / $seconds" | bc -l)" \
    "$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")" \
    "$(awk '/^Threads/ { print $2 }' "/proc/$program_pid/status")"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  stop_virtual_screen
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A 1024 x 768 screen opens a 640 x 480 window, a 1280 x 1024 one 1280 x 960;
# fullscreen on 1920 x 1080 shows the picture at 1440 x 1080.
sizes=("640x480:1024x768" "1280x960:1280x1024" "1920x1080-fullscreen:1920x1080")
for ((round = 0; round < rounds; round++)); do
  for size in "${sizes[@]}"; do
    index=0
    for viewer in "$@"; do
      index=$((index + 1))
      measure "$viewer" "${size#*:}" "$([[ $size == *fullscreen* ]] && echo fullscreen || echo window)" \
        >>"$work/$index-${size%%:*}"
    done
  done
done

index=0
for viewer in "$@"; do
  index=$((index + 1))
  echo "$viewer"
  for size in "${sizes[@]}"; do
    file="$work/$index-${size%%:*}"
    printf '  %-20s %5.2f %% of one core (rounds: %s), %d MB resident, %d threads\n' "${size%%:*}" \
      "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f1 "$file" | xargs printf '%.1f ')" \
      "$(($(cut -d' ' -f2 "$file" | median | cut -d. -f1) / 1024))" "$(cut -d' ' -f3 "$file" | median | cut -d. -f1)"
  done
done
