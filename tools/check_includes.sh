#!/usr/bin/env bash
# Holds every folder's includes to the layers of ARCHITECTURE.md: a folder
# includes only itself and the folders below it, and the headers of SDL,
# Emscripten, FFmpeg and libpng appear only in their backends. Any other
# include fails the check: tools/check_includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The services of the host itself: the files directly in host/, not its backends.
host='host/[a-z0-9_]+\.h'
machine='machine/[a-z0-9_]+\.h'
backends_below_frontends="host/headless/[a-z0-9_]+\.h|host/video/[a-z0-9_]+\.h|$host|$machine"
common="frontends/common/[a-z0-9_]+\.h|app/[a-z0-9_]+\.h|$backends_below_frontends"

# folder (a pattern of the file's path) : what its quoted includes may name.
# The first folder that matches a file is its own; the last ones may use all.
rules=(
  "machine/[^/]+:$machine"
  "scene/[^/]+:scene/[a-z0-9_]+\.h|$machine"
  "screens/[^/]+:screens/[a-z0-9_]+\.h|scene/[a-z0-9_]+\.h|$machine"
  "app/[^/]+:app/[a-z0-9_]+\.h|screens/[a-z0-9_]+\.h|scene/[a-z0-9_]+\.h|$machine"
  "host/[^/]+:$host|$machine"
  "host/headless/.+:host/headless/[a-z0-9_]+\.h|$host|$machine"
  "host/video/.+:host/video/[a-z0-9_/]+\.h|$host|$machine"
  "host/sdl/.+:host/sdl/[a-z0-9_]+\.h|host/headless/[a-z0-9_]+\.h|host/video/[a-z0-9_]+\.h|$host|$machine"
  "host/web/.+:host/web/[a-z0-9_]+\.h|host/video/[a-z0-9_]+\.h|$host|$machine"
  "frontends/common/[^/]+:$common"
  "frontends/runner/[^/]+:frontends/runner/[a-z0-9_]+\.h|$common"
  "frontends/window/[^/]+:frontends/window/[a-z0-9_]+\.h|host/sdl/[a-z0-9_]+\.h|$common"
  "frontends/page/[^/]+:frontends/page/[a-z0-9_]+\.h|host/web/[a-z0-9_]+\.h|$common"
  "(tools|tests|bench|fuzz)/.+:.+"
)

# library header (a pattern of what is in the angle brackets) : where it may appear.
libraries=(
  "SDL[a-z_]*\.h|X11/.+:host/sdl/.+|tests/.+|bench/.+"
  "emscripten(/.+)?\.h:host/web/.+"
  "lib(avcodec|avformat|avutil|swscale)/.+:host/video/ffmpeg/.+|tests/.+|bench/.+"
  "png\.h:host/headless/.+|bench/.+"
)

failures=0
fail() {
  echo "tools/check_includes.sh: $*" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  [[ -f $file ]] || continue
  allowed=
  for rule in "${rules[@]}"; do
    if [[ $file =~ ^(${rule%%:*})$ ]]; then
      allowed=${rule#*:}
      break
    fi
  done
  if [[ -z $allowed ]]; then
    fail "$file is in a folder that ARCHITECTURE.md does not place"
    continue
  fi
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      included=${BASH_REMATCH[1]}
      [[ $included =~ ^(${allowed})$ ]] || fail "$file:$line_number includes \"$included\", which its folder may not use"
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      included=${BASH_REMATCH[1]}
      for library in "${libraries[@]}"; do
        if [[ $included =~ ^(${library%%:*})$ && ! $file =~ ^(${library#*:})$ ]]; then
          fail "$file:$line_number includes <$included>, which belongs to another backend"
        fi
      done
    fi
  done <"$file"
done < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u)

if ((failures > 0)); then
  echo "tools/check_includes.sh: $failures include(s) against the layers of ARCHITECTURE.md" >&2
  exit 1
fi
