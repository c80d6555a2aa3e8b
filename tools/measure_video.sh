#!/usr/bin/env bash
# What a video of the carpet costs the headless runner, for one or more
# builds side by side:
#   taskset -c 12,13 tools/measure_video.sh RUNNER...   (an old build's and a new one's)
# Each runner shows the carpet, turning, for KEL_FRAMES (600) frames into a
# video of each format at KEL_SIZE (1280x960), and once with no video; the
# runners take turns for KEL_ROUNDS (3) rounds. For each format it prints the
# medians of the processor time of all threads a second of video (core
# seconds per video second) and of what each frame of video adds to the
# runner's main thread: the main thread's time in a run of KEL_FRAMES less
# that in a run of a fifth as many, a frame, so that what a video costs once
# (loading the encoder, opening and ending it) does not count, less the same
# of the run without a video. The main thread is read from /proc while the
# run goes, every 10 ms, by the shell's builtins alone, whose time does not
# count as the runner's. KEL_FORMATS ("mp4 webm mkv") chooses the formats.
# The yardstick: with KEL_YARDSTICK=1 each round also times ffmpeg's command
# line making the mp4 of the same pictures with the same settings (the
# pictures as the encoder takes them, from the first runner's lossless video
# made once), so that what the encoder itself costs stands beside the
# runner's whole. Speed is measured here, never in a test.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RUNNER..." >&2; exit 2; }
rounds=${KEL_ROUNDS:-3}
frames=${KEL_FRAMES:-600}
short=$((frames / 5))
size=${KEL_SIZE:-1280x960}
read -r -a formats <<<"${KEL_FORMATS:-mp4 webm mkv}"
yardstick=${KEL_YARDSTICK:-0}
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0 key space\n5 mouse 40 25 1\n' >"$work/carpet.script"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A descriptor that never has anything to read: waiting on it is a pause
# that starts no process.
exec {pause}<> <(:)

# The fields after the command name, so that a name with a blank cannot shift them.
children_ticks() { local stat; stat=$(cat /proc/$$/stat); awk '{ print $14 + $15 }' <<<"${stat##*) }"; }

# x264 as the runner sets it at this size: one thread up to 1280 x 960.
x264_settings=(-c:v libx264 -preset veryfast -crf 12 -profile:v high -color_primaries bt709 -color_trc bt709
  -colorspace bt709 -color_range tv -threads 1)
if [ "$yardstick" = 1 ]; then
  "$1" --tail : --script "$work/carpet.script" --frames "$frames" --video "$work/pictures.mkv" --video-size "$size" \
    >/dev/null 2>&1
  # The colour table's own conversion: swscale's area filter, BT.709, limited range.
  ffmpeg -v error -i "$work/pictures.mkv" \
    -vf scale=flags=area+accurate_rnd+full_chroma_inp:in_range=pc:out_range=tv:out_color_matrix=bt709 \
    -pix_fmt yuv420p -f rawvideo "$work/pictures.yuv"
  rm -f "$work/pictures.mkv"
fi

for ((round = 0; round < rounds; round++)); do
  if [ "$yardstick" = 1 ]; then
    before=$(children_ticks)
    ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s "$size" -r 60 -i "$work/pictures.yuv" "${x264_settings[@]}" \
      "$work/yardstick.mp4"
    after=$(children_ticks)
    echo "$((after - before))" >>"$work/yardstick"
    rm -f "$work/yardstick.mp4"
  fi
  index=0
  for runner in "$@"; do
    index=$((index + 1))
    for format in none "${formats[@]}"; do
      video=()
      [ "$format" = none ] || video=(--video "$work/run.$format" --video-size "$size")
      for length in "$frames" "$short"; do
        before=$(children_ticks)
        main=0
        "$runner" --tail : --script "$work/carpet.script" --frames "$length" "${video[@]}" >/dev/null 2>&1 &
        pid=$!
        # Builtins only: a command started here would count as the runner's time.
        while read -r line 2>/dev/null <"/proc/$pid/task/$pid/stat"; do
          fields=${line##*) }
          read -r -a f <<<"$fields"
          main=$((f[11] + f[12]))
          read -r -t 0.01 -u "$pause" || true
        done
        wait "$pid" || { echo "$runner failed with $format" >&2; exit 1; }
        after=$(children_ticks)
        printf '%s %s ' "$((after - before))" "$main" >>"$work/$index.$format"
        rm -f "$work/run.$format"
      done
      echo >>"$work/$index.$format"
    done
  done
done

seconds=$(echo "$frames / 60" | bc -l)
if [ "$yardstick" = 1 ]; then
  printf "ffmpeg's command line, the same pictures and settings (x264, one thread)\n  mp4   %.3f core-seconds a video second\n" \
    "$(awk -v t="$ticks" -v s="$seconds" '{ print $1 / t / s }' "$work/yardstick" | median)"
fi
index=0
for runner in "$@"; do
  index=$((index + 1))
  echo "$runner"
  # Milliseconds of the main thread a frame, from the long and the short run.
  slope() { awk -v t="$ticks" -v n="$((frames - short))" '{ print ($2 - $4) / t / n * 1000 }' "$1"; }
  plain_main=$(slope "$work/$index.none" | median)
  for format in "${formats[@]}"; do
    process=$(awk -v t="$ticks" -v s="$seconds" '{ print $1 / t / s }' "$work/$index.$format" | median)
    main=$(slope "$work/$index.$format" | awk -v p="$plain_main" '{ print $1 - p }' | median)
    printf '  %-5s %.3f core-seconds a video second, main thread %.3f ms a frame for the video\n' "$format" "$process" "$main"
  done
done
