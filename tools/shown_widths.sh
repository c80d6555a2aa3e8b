#!/usr/bin/env bash
# How wide the page's columns and rows come out in a screenshot of the
# picture, measured from its pixels:
#   tools/shown_widths.sh SHOT.png WIDTHxHEIGHT+X+Y [FULL]
# The rectangle is where the 640 x 350 picture is shown; FULL is the red
# value of the lit pixels (170: the help screen's light grey). Along each
# screen row that shows one page row all but alone (and each screen column
# likewise), where little of the rows above and below blends in (less than
# a tenth, which counts as dark), each run of lit pixels (blended ones in
# part) covers a whole number of page columns: its coverage over that
# number is one column's width (and likewise for rows). Prints
#   columns MIN..MAX rows MIN..MAX
# in screen pixels; sharp scaling keeps each pair within one pixel.
# Needs ImageMagick.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 SHOT.png WIDTHxHEIGHT+X+Y [FULL]" >&2; exit 2; }
shot=$1 crop=$2 full=${3:-170}
size=${crop%%+*}
width=${size%x*} height=${size#*x}
convert "$shot" -crop "$crop" +repage -channel R -separate -depth 8 gray:- |
  od -An -v -tu1 -w"$width" |
  awk -v width="$width" -v height="$height" -v full="$full" '
    # A run whose pixels are never mostly lit is a neighbour blended in.
    function run_ends(coverage, peak, scale, which,   pixels, each) {
      pixels = int(coverage / scale + 0.5)
      if (pixels < 1 || peak < 0.5) return
      each = coverage / pixels
      if (!(which in low) || each < low[which]) low[which] = each
      if (!(which in high) || each > high[which]) high[which] = each
    }
    # The screen pixels that show one of the page'"'"'s `count` rows (columns),
    # shown in `shown` pixels, all but alone: the one that shows the most of
    # each, where that is nine tenths or more. Sharp pre-scales by whole
    # numbers to `prescaled` and filters from there.
    function plain_pixels(shown, count, picture, chosen,   prescaled, scale, at, below, share, page, i) {
      prescaled = (shown % picture == 0 || shown < count) ? shown : count * int(shown / count)
      scale = prescaled / count
      for (i = 0; i < shown; i++) {
        at = (i + 0.5) * prescaled / shown - 0.5
        if (at < 0) at = 0
        below = int(at)
        page = int(below / scale)
        share = (int((below + 1) / scale) == page || below + 1 >= prescaled) ? 1 : 1 - (at - below)
        if (share < 0.5) { page++; share = 1 - share }
        if (share > best[page]) { best[page] = share; where[page] = i }
      }
      for (page in where) if (best[page] >= 0.9) chosen[where[page]] = 1
      delete best; delete where
    }
    BEGIN {
      sx = width / 640; sy = height / 350
      # Below a tenth lit: the most a neighbour blends into the pixels chosen.
      dark = full / 10
      plain_pixels(height, 350, 480, across_at)
      plain_pixels(width, 640, 640, columns_at)
      for (x in columns_at) down_at[x + 1] = 1
    }
    {
      y = NR - 1
      if (y in across_at) {
        across = 0; peak = 0
        for (x = 1; x <= NF; x++) {
          if ($x > dark) {
            across += $x / full
            if ($x / full > peak) peak = $x / full
          } else if (across > 0) {
            run_ends(across, peak, sx, "columns"); across = 0; peak = 0
          }
        }
        if (across > 0) run_ends(across, peak, sx, "columns")
      }
      for (x in down_at) {
        if ($x > dark) {
          down[x] += $x / full
          if ($x / full > down_peak[x]) down_peak[x] = $x / full
        } else if (down[x] > 0) {
          run_ends(down[x], down_peak[x], sy, "rows"); down[x] = 0; down_peak[x] = 0
        }
      }
    }
    END {
      for (x in down) if (down[x] > 0) run_ends(down[x], down_peak[x], sy, "rows")
      if (!("columns" in low) || !("rows" in low)) { print "nothing lit to measure"; exit 1 }
      printf "columns %.2f..%.2f rows %.2f..%.2f\n", low["columns"], high["columns"], low["rows"], high["rows"]
    }'
