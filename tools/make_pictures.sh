#!/usr/bin/env bash
# Makes the README's pictures with the headless runner:
#   tools/make_pictures.sh [BUILD_DIR]     (default build/)
# Each picture is the shown page at a chosen page copy, as an indexed PNG,
# scaled 2x by ImageMagick when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runner="$build/kelmorandite-replay"
out=docs/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # NAME TAIL FRAME SCRIPT
  local name=$1 tail=$2 frame=$3 script=$4
  printf '%b' "$script" >"$work/$name.script"
  "$runner" --tail "$tail" --script "$work/$name.script" --frames "$frame" --shot "$frame:$out/$name.png"
  if command -v convert >/dev/null; then convert "$out/$name.png" -filter point -resize 200% "$out/$name.png"; fi
}

# The viewer, the intro skipped; a little turn with the left button so that
# each object shows its depth.
turn='3 mouse 60 -40 1\n4 mouse 0 0 0\n'
shot carpet ":" 40 "0 key a\n$turn"
shot sphere ":" 40 "0 key a\n$turn 10 key +\n"
shot flat ":" 40 "0 key a\n$turn 10 key +\n15 key +\n"
# The intro's three phases: the maker's name, PRESENTS, the title.
shot intro-maker "" 60 "0 key a\n"
shot intro-presents "" 120 "0 key a\n"
shot intro-title "" 200 "0 key a\n"
# The credits after F1 in the viewer (the intro makes 219 page copies).
shot credits-title "" $((240 + 120)) "0 key a\n240 key f1\n"
shot credits-programming "" $((240 + 200)) "0 key a\n240 key f1\n"
# The whole intro as a small animated GIF, made by the runner itself.
printf '0 key a\n' >"$work/intro.script"
"$runner" --script "$work/intro.script" --frames 219 --video "$out/intro.gif" --video-size 640x480
echo "pictures in $out/"
