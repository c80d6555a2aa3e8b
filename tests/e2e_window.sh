#!/usr/bin/env bash
# The viewer in a real X server, used as a person would use it: starts
# build/kelmorandite under Xvfb, types and moves the mouse with xdotool, looks
# at the window with ImageMagick and checks what it shows.
#   tests/e2e_window.sh VIEWER
# Exit status 0 when every check passes, 77 (skipped) when Xvfb, xdotool or
# ImageMagick is missing, 1 on the first failed check.
set -u
viewer=$(realpath "${1:?usage: e2e_window.sh VIEWER}")
for tool in Xvfb xdotool import convert xprop openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (the README's commands install xvfb, xdotool, imagemagick, x11-utils and openbox)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
second_xvfb_pid=""  # a screen of a size of its own, for one section
viewer_pid=""
desktop_pid=""
wm_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$second_xvfb_pid" ] && kill "$second_xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# No run writes into the real home folder of the machine: the viewers have a
# home of the test's own, their screenshots and videos go into the working
# folder, where the checks look for them, and each window starts without the
# settings of the one before (start_viewer, unless keep_settings is set).
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_VIDEOS_DIR
export KELMORANDITE_PICTURES="$work" KELMORANDITE_VIDEOS="$work"

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.err; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}
pass() { echo "ok: $*"; }

# In the sanitizer build: the X and OpenGL libraries that the window loads
# (and partly unloads again) keep memory to the end of the process, which the
# leak checker would blame on the program. The window's own code is checked
# for leaks by its tests on SDL's dummy driver; here only errors count.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# ---------------------------------------------------------------- no display at all
# One line in plain words that says what to do, SDL's own account only when
# asked for; a WAYLAND_DISPLAY left over from another session changes nothing.
no_display() {  # no_display NAME LINES [VARIABLE=VALUE...]
  local name=$1 lines=$2 status
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$viewer" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "($name) without a display the status is $status, not 1"
  [ "$(wc -l <"$work/$name.err")" -eq "$lines" ] || fail "($name) without a display the message is not $lines line(s)"
  head -1 "$work/$name.err" | grep -q 'DISPLAY.*kelmorandite-replay' ||
    fail "($name) the message does not say to set DISPLAY or use the headless runner"
}
no_display nodisplay 1
grep -q SDL "$work/nodisplay.err" && fail "(no display) the message speaks SDL: $(cat "$work/nodisplay.err")"
no_display stale-wayland 1 WAYLAND_DISPLAY=wayland-kelmorandite-none XDG_RUNTIME_DIR="$work"
no_display debug 2 KELMORANDITE_DEBUG=1
tail -1 "$work/debug.err" | grep -q 'SDL_Init' || fail "(KELMORANDITE_DEBUG=1) SDL's account is not given"
pass "no display: status 1 and one line: $(cat "$work/nodisplay.err")"

# ---------------------------------------------------------------- the X server
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "SKIP: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
export DISPLAY=":$(cat "$work/display")"

# ---------------------------------------------------------------- looking at the window
window=""
shot_index=0
picture_w=0 picture_h=0 picture_x=0 picture_y=0
window_w=0 window_h=0

# fit_picture: the 4:3 picture inside the window, as the window fits it.
fit_picture() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  window_w=${geometry%x*}
  window_h=${geometry#*x}
  if [ $((window_w * 3)) -ge $((window_h * 4)) ]; then
    picture_h=$window_h picture_w=$(((window_h * 4 + 1) / 3))
  else
    picture_w=$window_w picture_h=$(((window_w * 3 + 2) / 4))
  fi
  picture_x=$(((window_w - picture_w) / 2)) picture_y=$(((window_h - picture_h) / 2))
}

# start_viewer NAME [TAIL...]; standard output to $viewer_out when set, and
# the descriptor $viewer_closes (0, 1 or 2) closed when set.
start_viewer() {
  local name=$1
  shift
  local out=${viewer_out:-$work/$name.out}
  [ -n "${keep_settings:-}" ] || rm -rf "$HOME/.config/kelmorandite"
  (
    cd "$work" && exec >"$out" 2>"$work/$name.err"
    [ -z "${viewer_closes:-}" ] || eval "exec ${viewer_closes}<&-"
    exec "$viewer" "$@"
  ) &
  viewer_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelmorandite' 2>/dev/null | head -1)
  [ -n "$window" ] || fail "$name: no window titled Kelmorandite appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  fit_picture
}

# viewer_recorded NAME SCRIPT: the viewer with ":", its session recorded in
# SCRIPT, led on from the help screen until the viewer shows.
viewer_recorded() {
  export KELMORANDITE_RECORD=$2
  start_viewer "$1" ":"
  unset KELMORANDITE_RECORD
  wait_for 5 is_help >/dev/null || fail "($1) the help screen did not show"
  xdotool key space
  wait_for 3 is_viewer >/dev/null || fail "($1) the viewer did not come"
}

# stop_viewer NAME EXPECTED_STATUS SECONDS: the viewer must end by itself.
stop_viewer() {
  local name=$1 expected=$2 seconds=$3 status
  for _ in $(seq $((seconds * 10))); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$viewer_pid" 2>/dev/null && fail "$name: the viewer did not end within $seconds s"
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected"
}

shot() {  # shot: a picture of the window now; prints its file name
  shot_index=$((shot_index + 1))
  local file="$work/shot-$shot_index.png"
  import -window "$window" "png:$file" 2>/dev/null || return 1
  echo "$file"
}

# The screen rectangle of picture pixels (x, y)-(x + w, y + h) of the 640 x 350 picture.
crop_of() {
  local x=$1 y=$2 w=$3 h=$4
  local left=$((picture_x + x * picture_w / 640)) top=$((picture_y + y * picture_h / 350))
  local right=$((picture_x + (x + w) * picture_w / 640)) bottom=$((picture_y + (y + h) * picture_h / 350))
  echo "$((right - left))x$((bottom - top))+$left+$top"
}

# count FILE COLOUR [CROP]: how many pixels of the colour (#RRGGBB).
count() {
  local file=$1 colour=$2 crop=${3:-}
  local args=()
  [ -n "$crop" ] && args=(-crop "$crop" +repage)
  convert "$file" "${args[@]}" -format %c histogram:info:- 2>/dev/null |
    awk -v c="$colour" 'toupper($0) ~ toupper(c) " " {n += $1} END {print n + 0}'
}

# Colour names of the default palette.
black="#000000" grey="#AAAAAA" white="#FFFFFF" light_blue="#5555FF" green="#00AA00"
status_line() { crop_of 0 0 640 14; }
object_area() { crop_of 12 17 616 303; }  # inside the frame box, above the logo
below_top_row() { crop_of 0 14 640 336; }  # all but text row 1, where start-up writes its messages

is_help() {  # light grey text on black, nothing else
  local file=$1
  [ "$(count "$file" "$grey")" -gt 2000 ] && [ "$(count "$file" "$white")" -eq 0 ] &&
    [ "$(count "$file" "$green")" -eq 0 ] && [ "$(count "$file" "$light_blue")" -eq 0 ]
}
# (The frame box's one-pixel lines blend with black where sharp scaling
# filters them, so a window of no whole multiple has fewer pure pixels.)
is_viewer() { [ "$(count "$1" "$light_blue")" -gt 1500 ]; }
# frame_whole FILE: each side of the viewer's frame box, columns 11 and 629,
# rows 16 and 334 of the picture, stands where the layout puts it, whole
# (at least half of the window pixels the side's picture pixels round to).
frame_whole() {
  local file=$1 side crop lit size
  for side in "11 16 1 319" "629 16 1 319" "11 16 619 1" "11 334 619 1"; do
    # shellcheck disable=SC2086
    crop=$(crop_of $side)
    lit=$(count "$file" "$light_blue" "$crop")
    size=${crop%%+*}
    [ "$lit" -ge $((${size%x*} * ${size#*x} / 2)) ] || return 1
  done
}
title_has() { xdotool getwindowname "$window" 2>/dev/null | grep -q -- "$1"; }
wait_title() {  # wait_title SECONDS PATTERN
  local tries=$(($1 * 10))
  for _ in $(seq "$tries"); do title_has "$2" && return 0; sleep 0.1; done
  return 1
}
# dismiss_end_screen NAME: the program has ended in text mode; a key closes
# the window that still shows its screen.
dismiss_end_screen() {
  wait_title 3 "closes the window" ||
    fail "($1) the title does not say the program has ended: $(xdotool getwindowname "$window")"
  xdotool key space
}
object_pixels() { count "$1" "$white" "$(object_area)"; }

# wait_for SECONDS PREDICATE: shots until one satisfies it; prints that shot.
wait_for() {
  local seconds=$1 predicate=$2 file
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -le $deadline ]; do
    file=$(shot) && "$predicate" "$file" && { echo "$file"; return 0; }
    sleep 0.2
  done
  return 1
}

# ---------------------------------------------------------------- a whole run with intro and credits
start_viewer full
help=$(wait_for 5 is_help) || fail "the help screen did not show"
pass "the help screen shows (light grey text on black)"
title_has "click to take the mouse" &&
  fail "on the help screen, where a click gives the mouse to nothing, the title says to click: $(xdotool getwindowname "$window")"
pass "the help screen's title does not ask for a click: $(xdotool getwindowname "$window")"

xdotool key space
key_time=$SECONDS
not_help() { ! is_help "$1"; }
wait_for 3 not_help >/dev/null || fail "a key did not lead on from the help screen"
pass "a key leads on"

in_intro() { ! is_viewer "$1" && [ "$(count "$1" "$white" "$(below_top_row)")" -gt 0 ]; }
wait_for 3 in_intro >/dev/null || fail "no intro showed after the help screen"
viewer_shot=$(wait_for 10 is_viewer) || fail "the viewer did not come after the intro"
intro_seconds=$((SECONDS - key_time))
[ "$intro_seconds" -ge 3 ] || fail "the viewer came after $intro_seconds s: the intro is paced to about 3.7 s"
pass "the intro runs (about $intro_seconds s) and the viewer comes"

is_carpet() { is_viewer "$1" && [ "$(object_pixels "$1")" -gt 20000 ]; }
carpet=$(wait_for 3 is_carpet) || fail "the viewer does not show the carpet ($(object_pixels "$viewer_shot") white pixels)"
pass "the viewer shows the carpet ($(object_pixels "$carpet") white pixels in the view)"
title_has "click to take the mouse" || fail "before the mouse is taken the title does not say how: $(xdotool getwindowname "$window")"
pass "the title says how to take the mouse: $(xdotool getwindowname "$window")"

# Xvfb's OpenGL is emulated on the processor: the window paints without it and
# keeps none of its driver's threads.
driver_threads=$(cat /proc/"$viewer_pid"/task/*/comm 2>/dev/null | grep -c llvmpipe || true)
[ "$driver_threads" -eq 0 ] || fail "the viewer keeps $driver_threads threads of the emulated OpenGL driver"
pass "no OpenGL driver threads in the viewer ($(ls /proc/"$viewer_pid"/task | wc -l) threads)"

# A left-button drag: the first click takes the mouse and is not the
# program's; then the drag turns the carpet.
xdotool mousemove --window "$window" 640 480
xdotool click 1
sleep 0.3
title_has "Ctrl+F10 releases the mouse" || fail "with the mouse taken the title is $(xdotool getwindowname "$window")"
before=$(shot)
trim_of() { convert "$1" -crop "$(object_area)" +repage -fill black +opaque "$white" -trim -format "%@" info: 2>/dev/null; }
before_box=$(trim_of "$before")
panning_status=$(convert "$before" -crop "$(status_line)" +repage -format %# info:)
xdotool mousedown 1
for _ in $(seq 12); do xdotool mousemove_relative -- 60 25; sleep 0.03; done
sleep 0.2
during=$(shot)
during_status=$(convert "$during" -crop "$(status_line)" +repage -format %# info:)
xdotool mouseup 1
sleep 0.3
after=$(shot)
after_box=$(trim_of "$after")
[ "$panning_status" != "$during_status" ] || fail "the status line did not change while the left button was held"
[ "$before_box" != "$after_box" ] || fail "the drag did not turn the carpet (its extent stayed $before_box)"
pass "a left-button drag turns the carpet ($before_box -> $after_box) and the status line names the mode"

carpet_pixels=$(object_pixels "$after")
xdotool key plus
is_sphere() { local n; n=$(object_pixels "$1"); is_viewer "$1" && [ "$n" -gt 200 ] && [ "$n" -lt 8000 ]; }
sphere=$(wait_for 3 is_sphere) || fail "\"+\" did not give the sphere ($(object_pixels "$(shot)") white pixels)"
pass "\"+\" gives the sphere ($(object_pixels "$sphere") white pixels against $carpet_pixels of the carpet)"

xdotool key F1
in_credits() { in_intro "$1"; }  # the same star field
wait_for 3 in_credits >/dev/null || fail "F1 did not bring the credits"
pass "F1 brings the credits"
stop_viewer full 0 12
pass "the program ends by itself after the credits with status 0"

# ---------------------------------------------------------------- ":" skips the intro and the credits
start_viewer skip ":"
wait_for 5 is_help >/dev/null || fail "(:) the help screen did not show"
xdotool key Return
key_time=$SECONDS
saw_intro=0
deadline=$((SECONDS + 3))
viewer_seen=""
while [ $SECONDS -le $deadline ]; do
  file=$(shot) || continue
  if is_viewer "$file"; then viewer_seen=$file; break; fi
  in_intro "$file" && saw_intro=1
  sleep 0.1
done
[ -n "$viewer_seen" ] || fail "(:) the viewer did not come within 3 s of the key"
[ "$saw_intro" -eq 0 ] || fail "(:) an intro showed"
pass "\":\" skips the intro: the viewer came $((SECONDS - key_time)) s after the key"
xdotool key F1
stop_viewer skip 0 2
[ ! -s "$work/skip.out" ] || fail "(:) the cleared text screen left text on standard output: $(cat "$work/skip.out")"
pass "\":\" skips the credits: F1 ends the program at once with status 0"

# ---------------------------------------------------------------- Ctrl+F12 records a video
if command -v ffprobe >/dev/null 2>&1; then
  # probe FILE: "WIDTHxHEIGHT RATE DURATION" of the video as a player reads it.
  probe() {
    ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate:format=duration \
      -of default=nw=1:nk=1 "$1" 2>/dev/null | paste -sd' ' | awk '{print $1 "x" $2, $3, $4}'
  }
  # told_lost VIDEO ERRORS: the frames that the message in ERRORS says were
  # left out of VIDEO because the encoder could not keep up (a busy machine).
  told_lost() {
    local lost
    lost=$(grep -o "$1, [0-9]* frames\\? lost" "$2" | grep -o '[0-9]* frame' | grep -o '[0-9]*' | tail -1)
    echo "${lost:-0}"
  }
  # plays FILE SIZE MIN MAX [LOST]: the right size, 60 frames a second, a
  # duration within MIN to MAX seconds once the LOST frames are counted in.
  plays() {
    local facts size rate duration
    facts=$(probe "$1")
    read -r size rate duration <<<"$facts"
    [ "$size" = "$2" ] && [ "$rate" = "60/1" ] &&
      awk -v d="$duration" -v lost="${5:-0}" -v lo="$3" -v hi="$4" 'BEGIN {d += lost / 60; exit !(d >= lo && d <= hi)}'
  }
  viewer_recorded video "$work/session.script"
  xdotool key ctrl+F12
  wait_title 3 "recording kelmorandite-0001.mp4" ||
    fail "(video) the title does not say that it records: $(xdotool getwindowname "$window")"
  sleep 2
  xdotool key ctrl+F12
  wait_title 5 "saved .*kelmorandite-0001.mp4" ||
    fail "(video) the title does not say where the video went: $(xdotool getwindowname "$window")"
  size="${picture_w}x${picture_h}"
  lost=$(told_lost kelmorandite-0001.mp4 "$work/video.err")
  plays "$work/kelmorandite-0001.mp4" "$size" 1.5 8 "$lost" ||
    fail "(video) kelmorandite-0001.mp4 is not a 2 s video at $size and 60 frames a second ($lost frames told lost): $(probe "$work/kelmorandite-0001.mp4")"
  pass "Ctrl+F12 records what the window shows: $(probe "$work/kelmorandite-0001.mp4")"
  xdotool key ctrl+F12  # a second video, finished by the program's end
  wait_title 3 "recording kelmorandite-0002.mp4" || fail "(video) the second video did not start"
  sleep 1
  xdotool key F1
  stop_viewer video 0 10
  plays "$work/kelmorandite-0002.mp4" "$size" 0.3 8 "$(told_lost kelmorandite-0002.mp4 "$work/video.err")" ||
    fail "(video) the video left running at the program's end does not play: $(probe "$work/kelmorandite-0002.mp4")"
  grep -q "key f1" "$work/session.script" || fail "(video) KELMORANDITE_RECORD did not record the session beside the video"
  pass "the program's end finishes the video that was running; the input recording works beside it"

  start_viewer interrupted ":"
  wait_for 5 is_help >/dev/null || fail "(video, Ctrl+C) the help screen did not show"
  xdotool key ctrl+F12
  wait_title 3 "recording kelmorandite-0003.mp4" || fail "(video, Ctrl+C) the video did not start"
  sleep 1
  kill -INT "$viewer_pid"
  stop_viewer interrupted 130 10
  plays "$work/kelmorandite-0003.mp4" "$size" 0.3 8 "$(told_lost kelmorandite-0003.mp4 "$work/interrupted.err")" ||
    fail "(video, Ctrl+C) the video does not play after Ctrl+C: $(probe "$work/kelmorandite-0003.mp4")"
  pass "Ctrl+C finishes the video so that it plays: $(probe "$work/kelmorandite-0003.mp4")"
else
  echo "skip: ffprobe is not installed, the window's video is not checked"
fi

# ---------------------------------------------------------------- no mouse
export KELMORANDITE_NO_MOUSE=1
start_viewer nomouse
unset KELMORANDITE_NO_MOUSE
wait_for 5 is_help >/dev/null || fail "(no mouse) the help screen did not show"
xdotool key a
# Started from a desktop launcher nobody sees standard output: the text
# screen stays in the window, the title saying what ends it.
wait_title 3 "closes the window" ||
  fail "(no mouse) the title does not say the program has ended: $(xdotool getwindowname "$window")"
ended=$(shot) || fail "(no mouse) the window is gone"
[ "$(count "$ended" "$grey")" -gt 200 ] || fail "(no mouse) the window does not show the text screen"
grep -q "^Mouse NOT found (Check Mouse driver)$" "$work/nomouse.out" ||
  fail "(no mouse) the text screen on standard output lacks the message: $(cat "$work/nomouse.out")"
sleep 0.5
kill -0 "$viewer_pid" 2>/dev/null || fail "(no mouse) the window closed by itself"
pass "without a mouse the text screen stays in the window (title: $(xdotool getwindowname "$window")) and is on standard output"
xdotool key space
stop_viewer nomouse 0 3
pass "a key closes it; the program's status 0 stands"

# ---------------------------------------------------------------- closed standard descriptors
# Started with standard input, output or error closed, the viewer must not
# give that number to the recording or to the X connection: the text screen
# and the messages would go into them. Each recording replays in the runner;
# the text screen on a closed standard output is lost and said so, status 4.
runner="$(dirname "$viewer")/kelmorandite-replay"
for closed in 0 1 2; do
  name="closed-$closed"
  export KELMORANDITE_RECORD="$work/$name.script"
  if [ "$closed" = 2 ]; then
    viewer_closes=$closed start_viewer "$name" ":"
    unset KELMORANDITE_RECORD
    wait_for 5 is_help >/dev/null || fail "($name) the help screen did not show"
    xdotool key space
    wait_for 3 is_viewer >/dev/null || fail "($name) the viewer did not come"
    xdotool key ctrl+F12  # its messages go to standard error
    wait_title 3 "recording kelmorandite-" || fail "($name) the video did not start"
    xdotool key ctrl+F12
    wait_title 5 "saved " || fail "($name) the video was not saved: $(xdotool getwindowname "$window")"
    xdotool key F1
    stop_viewer "$name" 0 10
    "$runner" --tail : --script "$work/$name.script" >/dev/null 2>"$work/$name-replay.err" ||
      fail "($name) the recording does not replay: $(cat "$work/$name-replay.err")"
  else
    export KELMORANDITE_NO_MOUSE=1
    viewer_closes=$closed start_viewer "$name"
    unset KELMORANDITE_RECORD KELMORANDITE_NO_MOUSE
    wait_for 5 is_help >/dev/null || fail "($name) the help screen did not show"
    xdotool key a  # the no-mouse exit writes the text screen to standard output
    dismiss_end_screen "$name"
    if [ "$closed" = 1 ]; then
      stop_viewer "$name" 4 3
      grep -q "cannot write the text screen to standard output: Bad file descriptor" "$work/$name.err" ||
        fail "($name) the text screen lost on the closed standard output was not reported: $(cat "$work/$name.err")"
    else
      stop_viewer "$name" 0 3
    fi
    "$runner" --no-mouse --script "$work/$name.script" --text "$work/$name-replay.text" >/dev/null \
      2>"$work/$name-replay.err" || fail "($name) the recording does not replay: $(cat "$work/$name-replay.err")"
    grep -q "^Mouse NOT found (Check Mouse driver)" "$work/$name-replay.text" ||
      fail "($name) the replay does not end at the no-mouse exit"
    if [ "$closed" = 0 ]; then
      grep -q "^Mouse NOT found (Check Mouse driver)$" "$work/$name.out" ||
        fail "($name) the text screen is not on standard output: $(cat "$work/$name.out")"
    fi
  fi
  grep -q "Mouse NOT found\|kelmorandite:" "$work/$name.script" && fail "($name) output went into the recording"
done
pass "with standard input, output or error closed, the recording holds nothing but the session's input"

# ---------------------------------------------------------------- a killed window
# SIGKILL while a video and a recording run leaves nothing under a final
# name, and the message at the start names the recording's hidden file, so
# that the session can still be found; the next window writing the same
# names removes what the killed one left.
record_a_video() {  # record_a_video NAME: the viewer, Ctrl+F12, until the title says it records
  viewer_recorded "$1" "$work/killed.script"
  xdotool key ctrl+F12
  wait_title 3 "recording kelmorandite-" || fail "($1) the video did not start"
}
record_a_video killed
video=$(xdotool getwindowname "$window" | grep -o 'kelmorandite-[0-9]*\.mp4' | head -1)
sleep 1
kill -KILL "$viewer_pid"
wait "$viewer_pid" 2>/dev/null
viewer_pid=""
[ -e "$work/$video" ] && fail "(killed) $video is under its name, though never finished"
[ -e "$work/killed.script" ] && fail "(killed) the recording is under its name, though never finished"
hidden=$(sed -n 's/^kelmorandite: recording the session in \(.*\), which becomes .*killed\.script when the session ends$/\1/p' \
  "$work/killed.err")
[ -n "$hidden" ] || fail "(killed) the message at the start does not name the recording's hidden file: $(cat "$work/killed.err")"
grep -q "^# Kelmorandite input" "$hidden" || fail "(killed) $hidden does not hold the recording"
compgen -G "$work/.$video.*.part" >/dev/null || fail "(killed) the killed video left no hidden file to be removed"
pass "a killed window leaves nothing under a final name; the recording is in $(basename "$hidden"), named at the start"

record_a_video again
title_has "recording $video" || fail "(killed) the next video does not take the free name $video: $(xdotool getwindowname "$window")"
xdotool key ctrl+F12
wait_title 5 "saved " || fail "(killed) the next video was not saved: $(xdotool getwindowname "$window")"
xdotool key F1
stop_viewer again 0 10
[ -s "$work/$video" ] || fail "(killed) the next video is not under $video"
"$runner" --tail : --script "$work/killed.script" >/dev/null 2>&1 || fail "(killed) the next recording does not replay"
leftovers=$(compgen -G "$work/.*.part")
[ -z "$leftovers" ] || fail "(killed) the killed window's hidden files stay: $leftovers"
pass "the next window's video and recording of the same names remove what the killed one left"

# ---------------------------------------------------------------- Alt+Enter without a window manager
# No window manager carries out the fullscreen request: the window covers the
# screen itself, and the picture is laid out for the size it really has, each
# time.
start_viewer fullscreen ":"
wait_for 5 is_help >/dev/null || fail "(fullscreen) the help screen did not show"
xdotool key Return
wait_for 5 is_viewer >/dev/null || fail "(fullscreen) the viewer did not come"
opened="${window_w}x${window_h}"
for turn in on off on off; do
  xdotool key alt+Return
  sleep 0.8
  fit_picture
  case "$turn" in
    on) [ "${window_w}x${window_h}" = "1280x1024" ] || fail "(fullscreen $turn) the window is ${window_w}x${window_h}, not the screen's 1280x1024" ;;
    off) [ "${window_w}x${window_h}" = "$opened" ] || fail "(fullscreen $turn) the window is ${window_w}x${window_h}, not $opened again" ;;
  esac
  laid_out=$(wait_for 2 frame_whole) || fail "(fullscreen $turn) the picture is not laid out for the ${window_w}x${window_h} window"
done
pass "Alt+Enter on a bare X server: the whole screen and back, twice, the picture laid out for each size"

# ---------------------------------------------------------------- a window made too small
# Below 640 x 480 one-pixel lines would drop out: the window grows back to it,
# window manager or not, and the frame box stays whole.
xdotool windowsize "$window" 400 300
sleep 0.8
fit_picture
[ "$window_w" -ge 640 ] && [ "$window_h" -ge 480 ] || fail "(small) the window stayed ${window_w}x${window_h}"
wait_for 2 frame_whole >/dev/null || fail "(small) the frame box is not whole in the ${window_w}x${window_h} window"
pass "a window made 400x300 comes back to ${window_w}x${window_h} with the frame box whole"
xdotool key F1
stop_viewer fullscreen 0 3

# ---------------------------------------------------------------- strange settings, links and sizes
# A rate too slow to pace, a mouse switched "off" with a word that means on, a
# dangling link where the first screenshot would go, and a window far larger
# than anything is painted at: the session goes on through all of it.
ln -s "$work/elsewhere.png" "$work/kelmorandite-0001.png"
export KELMORANDITE_HZ=1e-12 KELMORANDITE_NO_MOUSE=false
start_viewer hostile ":"
unset KELMORANDITE_HZ KELMORANDITE_NO_MOUSE
grep -q "KELMORANDITE_HZ=1e-12 is not 0 or a rate from 1 to 1000" "$work/hostile.err" ||
  fail "(hostile) no warning for KELMORANDITE_HZ=1e-12"
wait_for 5 is_help >/dev/null || fail "(hostile) the help screen did not show"
xdotool key space
wait_for 3 is_viewer >/dev/null || fail "(hostile) KELMORANDITE_NO_MOUSE=false took the mouse away"
xdotool key F12
for _ in $(seq 30); do [ -s "$work/kelmorandite-0002.png" ] && break; sleep 0.1; done
[ -s "$work/kelmorandite-0002.png" ] || fail "(hostile) F12 saved no kelmorandite-0002.png beside the dangling link"
[ ! -e "$work/elsewhere.png" ] || fail "(hostile) the screenshot was written through the dangling link"
[ -L "$work/kelmorandite-0001.png" ] || fail "(hostile) the dangling link was replaced"
pass "a rate too slow to pace is refused with a warning, NO_MOUSE=false keeps the mouse, F12 passes a dangling link by"
opening=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
xdotool windowsize "$window" 23200 23200
sleep 1
kill -0 "$viewer_pid" 2>/dev/null || fail "(hostile) a window of 23200 x 23200 pixels ended the session"
xdotool getwindowname "$window" | grep -q "too large to paint" ||
  fail "(hostile) the title does not say the window is too large: $(xdotool getwindowname "$window")"
xdotool windowsize "$window" "${opening%x*}" "${opening#*x}"
sleep 0.5
wait_for 3 is_viewer >/dev/null || fail "(hostile) the picture did not come back after the window was made smaller"
xdotool key F1
stop_viewer hostile 0 3
pass "a window of 23200 x 23200 pixels does not end the session, and the picture comes back"

# ---------------------------------------------------------------- outputs that cannot be written
# The recording onto a full device and the text screen onto a full standard
# output: both are reported, and the status says an output was lost.
export KELMORANDITE_NO_MOUSE=1 KELMORANDITE_RECORD=/dev/full
viewer_out=/dev/full start_viewer lost
unset KELMORANDITE_NO_MOUSE KELMORANDITE_RECORD
wait_for 5 is_help >/dev/null || fail "(lost) the help screen did not show"
xdotool key a
dismiss_end_screen lost
stop_viewer lost 4 3
grep -q "the recording is lost: cannot write /dev/full: No space left on device" "$work/lost.err" ||
  fail "(lost) the lost recording was not reported"
grep -q "cannot write the text screen to standard output: No space left on device" "$work/lost.err" ||
  fail "(lost) the lost text screen was not reported"
pass "a recording and a text screen onto a full device are reported, status 4"

# A recording FIFO whose reader quits: a failed write, not a death by SIGPIPE.
mkfifo "$work/recording.fifo"
head -c 10 "$work/recording.fifo" >/dev/null &
export KELMORANDITE_NO_MOUSE=1 KELMORANDITE_RECORD="$work/recording.fifo"
start_viewer fifo
unset KELMORANDITE_NO_MOUSE KELMORANDITE_RECORD
wait_for 5 is_help >/dev/null || fail "(fifo) the help screen did not show"
xdotool key a
dismiss_end_screen fifo
stop_viewer fifo 4 3
grep -q "the recording is lost: .*Broken pipe" "$work/fifo.err" || fail "(fifo) the reader's going was not reported"
pass "a recording FIFO whose reader quit is reported, status 4"

# A recording that cannot be opened is a lost output, status 4; a recording
# FIFO with no reader holds the start, and SIGTERM ends the wait with 143, as
# it ends any other moment of the run.
KELMORANDITE_RECORD="$work/no-such-folder/session.script" "$viewer" >"$work/unopened.out" 2>"$work/unopened.err" </dev/null
status=$?
[ "$status" -eq 4 ] || fail "(unopened) a recording that cannot be opened gives status $status, not 4"
grep -q "cannot record the session: cannot write .*no-such-folder/session.script: No such file or directory" \
  "$work/unopened.err" || fail "(unopened) the message does not say what failed"
mkfifo "$work/unread.fifo"
KELMORANDITE_RECORD="$work/unread.fifo" "$viewer" >"$work/unread.out" 2>"$work/unread.err" </dev/null &
viewer_pid=$!
sleep 0.5
kill -TERM "$viewer_pid"
stop_viewer unread 143 3
grep -q "Interrupted system call" "$work/unread.err" && fail "(unread) SIGTERM was reported as a failed recording"
pass "a recording that cannot be opened gives status 4, SIGTERM while its FIFO has no reader 143"

# ---------------------------------------------------------------- a desktop with a window manager
# A 2560 x 1440 screen under openbox, whose title bar and borders come on top
# of the window: the first window, frame and all, stands on the screen, at a
# whole multiple of 640 x 480; the window manager holds it to its least size.
kill "$xvfb_pid" 2>/dev/null
exec 3>"$work/desktop-display"
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp >"$work/xvfb-desktop.log" 2>&1 &
desktop_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/desktop-display" ] && break; sleep 0.1; done
[ -s "$work/desktop-display" ] || fail "the second Xvfb did not start: $(cat "$work/xvfb-desktop.log")"
export DISPLAY=":$(cat "$work/desktop-display")"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start: $(cat "$work/openbox.log")"

start_viewer desktop ":"
sleep 0.5
fit_picture
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
[ -n "$extents" ] || fail "(desktop) openbox gave the window no frame"
IFS=, read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
position=$(xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}')
window_x=${position%,*} window_y=${position#*,}
[ "$((window_y - frame_top))" -ge 0 ] && [ "$((window_y + window_h + frame_bottom))" -le 1440 ] &&
  [ "$((window_x - frame_left))" -ge 0 ] && [ "$((window_x + window_w + frame_right))" -le 2560 ] ||
  fail "(desktop) the ${window_w}x${window_h} window at $position with its frame ($extents) leaves the 2560x1440 screen"
[ "${window_w}x${window_h}" = "1280x960" ] || fail "(desktop) the first window is ${window_w}x${window_h}, not 1280x960"
pass "on a 2560x1440 desktop the first window is ${window_w}x${window_h} at $position, its frame ($extents) on the screen"

# Where a window goes is the window manager's choice: no position of the
# program's own, so that a second window does not open on the first. The
# icon comes in every installed size and is the carpet's, in the frame's
# light blue (openbox gives a window without one a 48 x 48 icon of its own).
hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null)
[[ "$hints" != *"specified location"* ]] || fail "(desktop) the window asks for a place of its own: $hints"
icons=$(xprop -len 100000000 -notype -id "$window" _NET_WM_ICON 2>/dev/null | grep -oE 'Icon \([0-9]+ x [0-9]+\)' | tr '\n' ' ')
[ "$icons" = "Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ] ||
  fail "(desktop) the window's icons are ${icons:-none}, not 48, 64, 128 and 256 pixels"
xprop -len 40000 -notype -f _NET_WM_ICON 32c -id "$window" _NET_WM_ICON | grep -q "$((0xFF5555FF))" ||
  fail "(desktop) the window's icon is not the carpet in its light-blue frame"
(cd "$work" && exec "$viewer" : >"$work/second.out" 2>"$work/second.err") &
second_pid=$!
second=""
for _ in $(seq 100); do
  second=$(xdotool search --onlyvisible --name '^Kelmorandite' 2>/dev/null | grep -vx "$window" | head -1)
  [ -n "$second" ] && break
  sleep 0.1
done
sleep 0.5  # its frame, and the step smaller that the frame may call for
second_position=$(xdotool getwindowgeometry "$second" 2>/dev/null | awk '/Position/ {print $2}')
kill -TERM "$second_pid"
wait "$second_pid"
second_status=$?
[ -n "$second" ] || fail "(desktop) the second viewer opened no window"
[ "$second_status" -eq 143 ] || fail "(desktop) the second viewer ended with $second_status after SIGTERM, not 143"
[ "$second_position" != "$position" ] || fail "(desktop) the second window opened on the first, at $position"
pass "the window manager places the windows (the first at $position, a second at $second_position); icons: $icons"

xdotool windowsize "$window" 400 300
sleep 0.5
fit_picture
[ "$window_w" -ge 640 ] && [ "$window_h" -ge 480 ] || fail "(desktop) the window manager let the window become ${window_w}x${window_h}"
pass "the window manager keeps the window at ${window_w}x${window_h} or more"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key space
wait_for 5 frame_whole >/dev/null || fail "(desktop) the viewer did not come, its frame box whole, in the ${window_w}x${window_h} window"
xdotool key F1
stop_viewer desktop 0 3

# ================================================================ messages on the picture; the rest when minimized
# Under the desktop above. In fullscreen a screenshot is said on the picture
# (a dark band in the rows under the frame box, which the viewer leaves
# black) and on standard error, never in the screenshot; the hint to click
# comes back after Ctrl+F10. Minimized, the viewer takes no processor time,
# and the session recorded across the minimize replays to the picture the
# window showed after it.
band_colour="#181820" ink_colour="#E8E8E8"
# band_pixels FILE: pixels of the band's colours in the picture's bottom text
# row (rows 336 to 349) of a shot of the root window.
band_pixels() {
  local position left top crop
  position=$(xdotool getwindowgeometry "$window" | awk '/Position/ {print $2}')
  left=${position%,*} top=${position#*,}
  crop=$(crop_of 0 336 640 14)
  IFS='x+' read -r crop_w crop_h crop_x crop_y <<<"$crop"
  crop="${crop_w}x${crop_h}+$((crop_x + left))+$((crop_y + top))"
  echo $(($(count "$1" "$band_colour" "$crop") + $(count "$1" "$ink_colour" "$crop")))
}
root_shot() {  # a file of its own each time: it is called in a subshell
  local file
  file=$(mktemp -p "$work" root-XXXXXX.png) && import -window root "png:$file" 2>/dev/null && echo "$file"
}
wait_band() {  # wait_band SECONDS shown|gone: prints the shot
  local deadline=$((SECONDS + $1)) file
  while [ $SECONDS -le "$deadline" ]; do
    file=$(root_shot) || continue
    if [ "$2" = shown ]; then [ "$(band_pixels "$file")" -gt 500 ] && { echo "$file"; return 0; }; fi
    if [ "$2" = gone ]; then [ "$(band_pixels "$file")" -eq 0 ] && { echo "$file"; return 0; }; fi
    sleep 0.2
  done
  return 1
}
said() { grep -q -- "^kelmorandite: $1" "$work/messages.err"; }
viewer_recorded messages "$work/rest.script"
xdotool key alt+Return
for _ in $(seq 30); do
  fit_picture
  [ "${window_w}x${window_h}" = 2560x1440 ] && break
  sleep 0.1
done
[ "${window_w}x${window_h}" = 2560x1440 ] || fail "(messages) fullscreen is ${window_w}x${window_h}, not the screen's 2560x1440"
said "fullscreen: Alt+Enter leaves it" || fail "(messages) fullscreen does not say how to leave it: $(cat "$work/messages.err")"
wait_band 5 gone >/dev/null || fail "(messages) the fullscreen hint stays on the picture"
xdotool key F12
shown=$(wait_band 2 shown) || fail "(messages) the screenshot is not said on the picture in fullscreen"
for _ in $(seq 20); do said "screenshot saved " && break; sleep 0.1; done
saved_shot=$(sed -n 's/^kelmorandite: screenshot saved //p' "$work/messages.err")
[ -s "$saved_shot" ] || fail "(messages) standard error does not name the screenshot: $(cat "$work/messages.err")"
[ "$(grep -c '^kelmorandite: screenshot saved ' "$work/messages.err")" -eq 1 ] || fail "(messages) the screenshot is said more than once"
[ "$(count "$saved_shot" "$band_colour")" -eq 0 ] && [ "$(count "$saved_shot" "$ink_colour")" -eq 0 ] ||
  fail "(messages) the band is in the screenshot $saved_shot"
wait_band 5 gone >/dev/null || fail "(messages) the screenshot's message stays on the picture"
pass "in fullscreen F12 is said on the picture ($(band_pixels "$shown") band pixels, gone after 3 s) and on standard error: $(basename "$saved_shot")"

xdotool key ctrl+F10
wait_title 2 "click to take the mouse" ||
  fail "(messages) after Ctrl+F10 the title does not say to click: $(xdotool getwindowname "$window")"
wait_band 2 shown >/dev/null || fail "(messages) after Ctrl+F10 nothing is said on the picture"
said "mouse given back: click to take the mouse" || fail "(messages) Ctrl+F10 is not said on standard error"
pass "after Ctrl+F10 the hint to click is back: $(xdotool getwindowname "$window")"
xdotool key alt+Return
sleep 0.5

# Turned by a drag, then minimized: no drawing and next to no processor time.
fit_picture
xdotool mousemove --window "$window" $((window_w / 2)) $((window_h / 2))
xdotool click 1
sleep 0.3
xdotool mousedown 1
for _ in $(seq 8); do xdotool mousemove_relative -- 40 15; sleep 0.03; done
xdotool mouseup 1
ticks_over() {  # ticks_over SECONDS: the viewer's utime + stime in clock ticks over that time
  local before
  before=$(awk '{print $14 + $15}' "/proc/$viewer_pid/stat")
  sleep "$1"
  echo $(($(awk '{print $14 + $15}' "/proc/$viewer_pid/stat") - before))
}
shown_ticks=$(ticks_over 2)
xdotool windowminimize --sync "$window"
xprop -id "$window" WM_STATE 2>/dev/null | grep -q Iconic || fail "(rest) openbox did not minimize the window"
sleep 0.5
rest_ticks=$(ticks_over 2)
# 2 % of a core (4 ticks in 2 s at 100 ticks a second), half of what the
# window costs drawing at 1280 x 960; resting takes none.
[ "$rest_ticks" -le $(($(getconf CLK_TCK) / 25)) ] || fail "(rest) minimized, the viewer took $rest_ticks clock ticks in 2 s (drawing: $shown_ticks)"
pass "minimized, the viewer takes $rest_ticks clock ticks in 2 s (shown and drawing: $shown_ticks)"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
sleep 0.5
xdotool key plus  # the sphere: without motion it holds still, picture after picture
wait_for 3 is_sphere >/dev/null || fail "(rest) the viewer did not go on after the minimize"
xdotool key F12
for _ in $(seq 20); do [ "$(grep -c '^kelmorandite: screenshot saved ' "$work/messages.err")" -eq 2 ] && break; sleep 0.1; done
after_rest=$(sed -n 's/^kelmorandite: screenshot saved //p' "$work/messages.err" | tail -1)
[ -s "$after_rest" ] && [ "$after_rest" != "$saved_shot" ] || fail "(rest) no screenshot after the minimize"
kill -TERM "$viewer_pid"
stop_viewer messages 143 5
replay="$(dirname "$viewer")/kelmorandite-replay"
"$replay" --tail : --script "$work/rest.script" --shot "end:$work/rest-replay.png" >/dev/null 2>"$work/rest-replay.err"
status=$?
[ "$status" -eq 143 ] || fail "(rest) the recording replays to status $status, not the session's 143: $(cat "$work/rest-replay.err")"
convert "$after_rest" -sample 640x350\! "$work/rest-window.png"
difference=$(compare -metric AE "$work/rest-window.png" "$work/rest-replay.png" null: 2>&1)
[ "$difference" = 0 ] || fail "(rest) the replay's last picture differs from the window's in $difference pixels"
pass "the session recorded across the minimize replays to the window's picture, pixel for pixel, and status 143"

# ---------------------------------------------------------------- files where people look for them, settings kept
# A new user's home folder: no settings, no pictures folder, no
# XDG_CONFIG_HOME and no folder chosen. F12 makes ~/Pictures/Kelmorandite/
# and saves there; the size the window is given is the next window's; a
# pictures folder that cannot be made sends the screenshot to the working
# folder, and the message says why.
tested_home=$HOME
export HOME="$work/new-home"
mkdir -p "$HOME"
unset KELMORANDITE_PICTURES KELMORANDITE_VIDEOS
keep_settings=1
files_quit() {  # files_quit NAME: on from the help screen, then F1, which ":" makes the end at once
  xdotool key space
  wait_for 5 is_viewer >/dev/null || fail "($1) the viewer did not come"
  xdotool key F1
  stop_viewer "$1" 0 3
}
start_viewer files ":"
xdotool key F12
shot_file="$HOME/Pictures/Kelmorandite/kelmorandite-0001.png"
wait_title 3 "saved $shot_file" || fail "(files) the title does not say $shot_file: $(xdotool getwindowname "$window")"
[ -s "$shot_file" ] || fail "(files) F12 saved nothing into $HOME/Pictures/Kelmorandite"
[ "$(stat -c %a "$HOME/Pictures")" = 755 ] || fail "(files) ~/Pictures was made $(stat -c %a "$HOME/Pictures"), not 755"
pass "F12 in a new home folder saves into ~/Pictures/Kelmorandite/, made for it"

xdotool windowsize "$window" 1000 750
sleep 1
fit_picture
kept_size="${window_w}x${window_h}"
files_quit files
settings_file="$HOME/.config/kelmorandite/settings"
grep -qx "window-size=$kept_size" "$settings_file" ||
  fail "(files) the settings file does not keep the size $kept_size: $(cat "$settings_file" 2>&1)"
start_viewer files-again ":"
[ "${window_w}x${window_h}" = "$kept_size" ] ||
  fail "(files) the next window opened at ${window_w}x${window_h}, not at the kept $kept_size"
files_quit files-again
pass "the window's size is kept across two starts ($kept_size, in ~/.config/kelmorandite/settings)"

export HOME="$work/odd-home"
mkdir -p "$HOME"
echo "not a folder" >"$HOME/Pictures"
start_viewer files-fallback ":"
xdotool key F12
wait_title 3 "saved $work/kelmorandite-[0-9]*\.png (cannot make $HOME/Pictures/Kelmorandite: Not a directory)" ||
  fail "(files) an unmakeable pictures folder does not fall back with the reason: $(xdotool getwindowname "$window")"
fallback_file=$(xdotool getwindowname "$window" | grep -o "$work/kelmorandite-[0-9]*\.png")
[ -s "$fallback_file" ] || fail "(files) the fallback screenshot $fallback_file is not there"
[ "$(cat "$HOME/Pictures")" = "not a folder" ] || fail "(files) the file in the pictures folder's place was changed"
files_quit files-fallback
pass "a pictures folder that cannot be made: the screenshot goes into the working folder, the title says why"
unset keep_settings
export HOME=$tested_home KELMORANDITE_PICTURES="$work" KELMORANDITE_VIDEOS="$work"

# ---------------------------------------------------------------- fullscreen at start, sharp, on 1920 x 1080
# KELMORANDITE_FULLSCREEN=1 on a screen of its own: the picture covers the
# screen at 1440 x 1080 between black bars, every page column and row within
# a fraction of a pixel of the same width (nearest neighbour gives 2 and 3,
# 3 and 4), and Alt+Enter gives the window it opened as.
sharp_fullscreen() {
  local display_file="$work/sharp-display" shot_file widths columns rows geometry
  exec 3>"$display_file"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/sharp-xvfb.log" 2>&1 &
  # Known to the clean-up, so that a failed check does not leave it running.
  second_xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || fail "(sharp) a second Xvfb did not start"
  local DISPLAY=":$(cat "$display_file")"
  export DISPLAY
  KELMORANDITE_FULLSCREEN=1 "$viewer" >"$work/sharp.out" 2>"$work/sharp.err" &
  viewer_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Kelmorandite' 2>/dev/null | head -1)
  [ -n "$window" ] || fail "(sharp) no window"
  shot_file="$work/sharp-fullscreen.png"
  for _ in $(seq 50); do
    import -window root "png:$shot_file" 2>/dev/null && is_help "$shot_file" && break
    sleep 0.2
  done
  # The fullscreen hint stands on the picture's bottom row for 3 s: measured
  # after it has gone.
  sleep 3.5
  import -window root "png:$shot_file" 2>/dev/null || fail "(sharp) no screenshot of the root window"
  is_help "$shot_file" || fail "(sharp) the help screen does not show in fullscreen"
  [ "$(count "$shot_file" "$black" "240x1080+0+0")" -eq $((240 * 1080)) ] &&
    [ "$(count "$shot_file" "$black" "240x1080+1680+0")" -eq $((240 * 1080)) ] ||
    fail "(sharp) the bars beside the 1440 x 1080 picture are not black"
  widths=$("$(dirname "$0")/../tools/shown_widths.sh" "$shot_file" 1440x1080+240+0) ||
    fail "(sharp) nothing to measure: $widths"
  read -r _ columns _ rows <<<"$widths"
  awk -v c="$columns" -v r="$rows" 'BEGIN {
    split(c, cw, /\.\./); split(r, rw, /\.\./)
    exit !(cw[1] >= 2.0 && cw[2] <= 2.5 && cw[2] - cw[1] <= 0.5 && rw[1] >= 2.8 && rw[2] <= 3.4 && rw[2] - rw[1] <= 0.5)
  }' || fail "(sharp) the page's columns and rows are uneven in fullscreen: $widths"
  xdotool key alt+Return
  sleep 0.8
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  [ "$geometry" = 1280x960 ] || fail "(sharp) Alt+Enter gave a ${geometry} window, not the 1280x960 it opened as"
  kill -TERM "$viewer_pid"
  wait "$viewer_pid"
  viewer_pid=""
  kill "$second_xvfb_pid"
  wait "$second_xvfb_pid" 2>/dev/null
  second_xvfb_pid=""
  pass "KELMORANDITE_FULLSCREEN=1 on 1920 x 1080: sharp, $widths screen pixels; Alt+Enter gives the 1280x960 window"
}
sharp_fullscreen

echo "PASS: the viewer in a real X server"
