#!/usr/bin/env bash
# Whether the window's Ctrl+F12 video keeps every frame, for one or more
# builds side by side:
#   tools/measure_window_video.sh VIEWER...   (e.g. an old build's and a new one's)
# Each viewer runs under Xvfb (1280 x 1024: a 1280 x 960 window) at 60 Hz with
# the carpet showing, held to KEL_VIEWER_CORES (the last core; "12,13" for
# two), and records KEL_SECONDS (10) seconds of video; it prints the viewer's
# own report of the video (frames lost, if any) and the frames the file holds.
# Rounds: KEL_ROUNDS (1). Needs Xvfb, xdotool and ffprobe. Speed is measured
# here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 VIEWER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-1}
seconds=${KEL_SECONDS:-10}
source "$(dirname "$0")/virtual_screen.sh"
choose_cores
viewer_cores=${KEL_VIEWER_CORES:-$program_core}
work=$(mktemp -d)
trap 'end_measurement "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
unset WAYLAND_DISPLAY

for ((round = 0; round < rounds; round++)); do
  for viewer in "$@"; do
    program=$(realpath "$viewer") # the viewer runs in a folder of its own, for its video
    start_virtual_screen "$work" "$server_core" 1280x1024
    mkdir -p "$work/run" && rm -f "$work/run"/*
    (cd "$work/run" && KELMORANDITE_HZ=60 KELMORANDITE_VIDEOS="$work/run" exec taskset -c "$viewer_cores" "$program") >/dev/null 2>"$work/stderr" &
    program_pid=$!
    timeout 10 xdotool search --sync --onlyvisible --name '^Kelmorandite' >/dev/null
    sleep 1
    xdotool key space # ends the help screen; the carpet is the first object
    sleep 1
    xdotool key ctrl+F12
    sleep "$seconds"
    xdotool key ctrl+F12
    sleep 3
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    stop_virtual_screen
    echo "$viewer"
    grep -h "video saved" "$work/stderr" | sed 's/^/  /' || echo "  no video saved"
    for video in "$work/run"/*.mp4; do
      [ -f "$video" ] || continue
      printf '  %s frames in the file (%s s at 60 a second)\n' \
        "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$video")" \
        "$seconds"
    done
  done
done
