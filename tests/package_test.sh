#!/usr/bin/env bash
# The Debian package, made as the README says, installed into a scratch root
# and used from there: its dependencies, the programs (their --version, and
# the runner's pictures the same as the build's), the desktop entry, the
# AppStream metadata, the icons and the manual pages. The same files installed
# with `cmake --install` into a prefix of their own run from there too.
#   tests/package_test.sh BUILD_DIR VERSION [ARCHITECTURE [EMULATOR...]]
# A cross build's package is of its own ARCHITECTURE (the build machine's by
# default), and its programs run under EMULATOR (qemu-aarch64 for arm64).
# Exit status 0 when every check passes, 77 (skipped) when a tool is missing.
set -u
usage="usage: package_test.sh BUILD_DIR VERSION [ARCHITECTURE [EMULATOR...]]"
build=$(realpath "${1:?$usage}")
pictures=$(realpath "$(dirname "$0")/../docs/pictures")
version=${2:?$usage}
architecture=${3:-$(dpkg --print-architecture)}
emulator=("${@:4}")
tools=(cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man identify readelf lintian "${emulator[@]:0:1}")
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/packages.sh lists what the tests need)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
pass() { echo "ok: $*"; }
run() { "${emulator[@]}" "$@"; }  # a program of the package's architecture

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/package/kelmorandite_${version}_$architecture.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "$(basename "$deb") says it is for $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done
pass "$(basename "$deb") depends on $depends"

# Debian's own checks of the package: nothing they call an error or a warning.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds fault with $(basename "$deb")"; }
pass "lintian reports no error and no warning"

# Without maintainer scripts, `apt remove` leaves nothing on dpkg's books: a
# postrm alone would keep the package as removed but not purged ("rc").
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package has more than its control and md5sums: $control"
[ -z "$(dpkg-deb -f "$deb" Conffiles)" ] || fail "the package has conffiles"
pass "the package has no maintainer scripts: apt remove leaves nothing behind"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
cd "$work" || fail "cannot enter $work"
for program in kelmorandite kelmorandite-replay; do
  answer=$(env -u LD_LIBRARY_PATH "${emulator[@]}" "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$answer" = "$program $version" ] || fail "$program --version says \"$answer\""
  if readelf -d "$root/usr/bin/$program" | grep -qE 'RPATH|RUNPATH'; then fail "$program looks for libraries in a build folder"; fi
done
pass "the installed programs answer --version with \"kelmorandite $version\" and need no build folder"

printf '0 key space\n2 key +\n8 key f1\n' >"$work/demo.script"
run "$root/usr/bin/kelmorandite-replay" --tail : --script "$work/demo.script" --hashes "$work/installed.hashes" ||
  fail "the installed runner failed"
run "$build/kelmorandite-replay" --tail : --script "$work/demo.script" --hashes "$work/built.hashes" || fail "the built runner failed"
cmp -s "$work/installed.hashes" "$work/built.hashes" || fail "the installed runner shows other pictures than the built one"
pass "the installed runner shows the built runner's pictures"

[ -f "$root/usr/lib/kelmorandite/libkelmorandite-video.so" ] || fail "the package lacks the video module"
[[ "$depends" == *"libavcodec"* ]] || fail "the package does not depend on FFmpeg's libraries: $depends"
run "$root/usr/bin/kelmorandite-replay" --tail : --script "$work/demo.script" --video "$work/installed.gif" \
  --video-size 64x48 || fail "the installed runner cannot write a video"
[ -s "$work/installed.gif" ] || fail "the installed runner wrote no video"
pass "the installed runner loads its video module from the package"

# libpng and zlib come with the picture module, at the first picture: a start
# of the runner loads the C library and its mathematics (and the dynamic
# loader, which is there in any case) and nothing else.
needed=$(readelf -d "$root/usr/bin/kelmorandite-replay" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -v '^ld-linux' | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 libm.so.6 " ] || fail "the installed runner needs more than the C library at its start: $needed"
[ -f "$root/usr/lib/kelmorandite/libkelmorandite-png.so" ] || fail "the package lacks the picture module"
run "$root/usr/bin/kelmorandite-replay" --tail : --script "$work/demo.script" --shot "3:$work/installed.png" ||
  fail "the installed runner cannot write a picture"
run "$build/kelmorandite-replay" --tail : --script "$work/demo.script" --shot "3:$work/built.png" || fail "the built runner failed"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed runner's picture differs from the built one's"
pass "the installed runner needs only $needed at its start and loads its picture module from the package"

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
grep -qx 'Exec=kelmorandite' "$root"/usr/share/applications/*.desktop || fail "the desktop entry does not start kelmorandite"
# A launcher cannot give a command tail or a variable: the entry's actions do.
grep -qx 'Exec=env KELMORANDITE_FULLSCREEN=1 kelmorandite' "$root"/usr/share/applications/*.desktop ||
  fail "the desktop entry has no action that starts in fullscreen"
grep -qx 'Exec=kelmorandite :' "$root"/usr/share/applications/*.desktop ||
  fail "the desktop entry has no action that skips the intro and the credits"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
# The screenshots are the README's pictures, published under the homepage.
metainfo=$(cat "$root"/usr/share/metainfo/*.metainfo.xml)
shots=$(grep -oE '<image type="source"[^>]*>[^<]+' <<<"$metainfo" | sed 's/.*>//')
[ -n "$shots" ] || fail "the AppStream metadata has no screenshots"
for url in $shots; do
  [[ "$url" == https://example.org/kelmorandite/pictures/* ]] || fail "screenshot $url is not under the homepage"
  [ -f "$pictures/${url##*/}" ] || fail "screenshot $url is none of the README's pictures"
done
pass "the desktop entry and the AppStream metadata validate; the screenshots are the README's pictures"

for size in 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kelmorandite.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon"
  # The carpet lights a good part of the icon's middle at every size.
  lit=$(convert "$icon" -gravity center -crop 50%x50%+0+0 +repage -fill white +opaque black -format '%[fx:mean]' info:)
  awk -v m="$lit" 'BEGIN { exit !(m > 0.2) }' || fail "the ${size}x${size} icon's middle is nearly black ($lit lit)"
done
pass "the icons are there in 48, 64, 128 and 256 pixels"

for page in kelmorandite kelmorandite-replay; do
  file=$root/usr/share/man/man6/$page.6.gz
  [ -s "$file" ] || fail "no manual page $page(6)"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$work/man.err") || fail "man cannot show $page(6)"
  [ ! -s "$work/man.err" ] || fail "man warns about $page(6): $(cat "$work/man.err")"
  [[ "$shown" == *"${page^^}(6)"* ]] || fail "$page(6) does not show its name"
done
pass "man shows both manual pages without a warning"

# Each option the runner's usage names is told in its --help, and each that
# --help names is in the manual page; so is each environment variable of the
# viewer's --help.
page_text() { LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man6/$1.6.gz"; }
replay_help=$(run "$root/usr/bin/kelmorandite-replay" --help) || fail "kelmorandite-replay --help failed"
replay_page=$(page_text kelmorandite-replay)
for option in $(grep -oE -- '--[a-z-]+' <<<"$replay_help" | sort -u); do
  case $option in --help | --version) ;; *) grep -qE -- "^  $option " <<<"$replay_help" || fail "--help does not say what $option does" ;; esac
  [[ "$replay_page" == *"$option"* ]] || fail "kelmorandite-replay(6) never mentions $option"
done
viewer_help=$(run "$root/usr/bin/kelmorandite" --help) || fail "kelmorandite --help failed"
viewer_page=$(page_text kelmorandite)
for variable in $(grep -oE 'KELMORANDITE_[A-Z_]+' <<<"$viewer_help" | sort -u); do
  [[ "$viewer_page" == *"$variable"* ]] || fail "kelmorandite(6) never mentions $variable"
done
pass "the manual pages tell every option and environment variable that --help names"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
answer=$(run "$work/prefix/bin/kelmorandite" --version) || fail "the program installed with cmake --install does not start"
[ "$answer" = "kelmorandite $version" ] || fail "installed with cmake --install, --version says \"$answer\""
[ -s "$work/prefix/share/icons/hicolor/48x48/apps/kelmorandite.png" ] || fail "cmake --install left out the icons"
pass "cmake --install --prefix gives a program that runs from there"
echo "PASS: the Debian package and the install"
