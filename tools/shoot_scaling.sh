#!/usr/bin/env bash
# Screenshots of the viewer in fullscreen by each scaling choice, with the
# widths of the page's columns and rows measured from them:
#   tools/shoot_scaling.sh BUILD OUTDIR
# For screens of 1366 x 768 and 1920 x 1080 and each of sharp, integer and
# nearest, BUILD/kelmorandite starts in fullscreen (KELMORANDITE_FULLSCREEN=1)
# under an Xvfb of that size; once its help screen shows, the root window is
# taken into OUTDIR/fullscreen-WIDTHxHEIGHT-CHOICE.png and
# tools/shown_widths.sh measures it. Prints one line a shot. Needs Xvfb,
# xdotool and ImageMagick.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD OUTDIR" >&2; exit 2; }
viewer=$(realpath "$1/kelmorandite")
out=$2
tools=$(dirname "$(realpath "$0")")
[ -x "$viewer" ] || { echo "$0: no viewer at $viewer" >&2; exit 2; }
mkdir -p "$out"
source "$tools/virtual_screen.sh"
choose_cores
work=$(mktemp -d)
trap 'end_measurement "$work"' EXIT

# shown_rect SCREEN CHOICE: where the window shows the picture, as
# WIDTHxHEIGHT+X+Y: the largest 4:3 rectangle, or for integer the largest
# whole multiple of 640 x 480, centred.
shown_rect() {
  local screen=$1 choice=$2 w=${1%x*} h=${1#*x} pw ph scale
  if [ "$choice" = integer ]; then
    scale=$((w / 640 < h / 480 ? w / 640 : h / 480))
    pw=$((640 * scale)) ph=$((480 * scale))
  elif [ $((w * 3)) -ge $((h * 4)) ]; then
    ph=$h pw=$(((h * 4 + 1) / 3))
  else
    pw=$w ph=$(((w * 3 + 2) / 4))
  fi
  echo "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))"
}

lit() { convert "$1" -format '%[fx:mean]' info: | awk '{ exit !($1 > 0.002) }'; }

printf '%-10s %-8s %-22s %s\n' screen choice shown widths
for screen in 1366x768 1920x1080; do
  for choice in sharp integer nearest; do
    start_virtual_screen "$work" "$server_core" "$screen"
    KELMORANDITE_FULLSCREEN=1 KELMORANDITE_SCALING=$choice "$viewer" >"$work/viewer.out" 2>"$work/viewer.err" &
    program_pid=$!
    timeout 10 xdotool search --sync --onlyvisible --name '^Kelmorandite' >/dev/null
    file="$out/fullscreen-$screen-$choice.png"
    for _ in $(seq 50); do
      import -window root "png:$file" && lit "$file" && break
      sleep 0.2
    done
    sleep 0.5 # fullscreen taken, the help screen waits for a key
    import -window root "png:$file"
    rect=$(shown_rect "$screen" "$choice")
    printf '%-10s %-8s %-22s %s\n' "$screen" "$choice" "$rect" "$("$tools/shown_widths.sh" "$file" "$rect")"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    stop_virtual_screen
  done
done
echo "shots in $out"
