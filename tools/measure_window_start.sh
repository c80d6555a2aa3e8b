#!/usr/bin/env bash
# The window's start, for one or more builds side by side, against the least
# an SDL2 program does to show a picture:
#   tools/measure_window_start.sh VIEWER...   (e.g. an old build's and a new one's)
# Under Xvfb (1280 x 1024, so that the windows open at 1280 x 960), once
# without a window manager and once with openbox, the yardstick
# (kelmorandite-minimal-window) and each viewer take turns for KEL_ROUNDS (9)
# rounds; kelmorandite-first-picture times each from its start to its first
# picture on the screen. Prints the medians and each viewer's ratio to the
# yardstick. The programs run on one core and the X server on another:
# KEL_CORES="PROGRAMS SERVER" (the last two). The tools come from the folder
# of the first viewer (KEL_TOOLS to name another). Needs Xvfb, openbox and
# xprop. Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 VIEWER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-9}
tools=${KEL_TOOLS:-$(dirname "$1")}
source "$(dirname "$0")/virtual_screen.sh"
choose_cores
work=$(mktemp -d)
wm_pid=""
stop_window_manager() {
  [ -n "$wm_pid" ] || return 0
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
}
trap 'stop_window_manager; stop_virtual_screen; rm -rf "$work"' EXIT
# The viewers' settings stay in the measurement's own folder.
export HOME="$work" XDG_CONFIG_HOME="$work/config"
unset WAYLAND_DISPLAY

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

programs=("$tools/kelmorandite-minimal-window" "$@")
for manager in none openbox; do
  # A black root window, so that nothing is light grey before a program's picture.
  start_virtual_screen "$work" "$server_core" 1280x1024 -br
  if [ "$manager" = openbox ]; then
    taskset -c "$server_core" openbox >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
    sleep 0.5
  fi
  for ((round = 0; round < rounds; round++)); do
    index=0
    for program in "${programs[@]}"; do
      index=$((index + 1))
      taskset -c "$program_core" "$tools/kelmorandite-first-picture" "$program" >>"$work/$manager.$index"
      sleep 0.2  # the window gone, the screen black again
    done
  done
  stop_window_manager
  stop_virtual_screen
done

for manager in none openbox; do
  echo "window manager: $manager"
  yardstick=$(median <"$work/$manager.1")
  printf '  %-40s %6.1f ms\n' "the yardstick (minimal SDL2 program)" "$yardstick"
  index=1
  for viewer in "$@"; do
    index=$((index + 1))
    ms=$(median <"$work/$manager.$index")
    printf '  %-40s %6.1f ms  (%.2f x the yardstick)\n' "$viewer" "$ms" "$(echo "$ms / $yardstick" | bc -l)"
  done
done
