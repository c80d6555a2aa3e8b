#!/usr/bin/env bash
# ./run.sh and ./test.sh share build/: configured as ./run.sh configures it and
# then as ./test.sh does, the folder has tests to run (a test step that finds
# none fails), and configured back as ./run.sh does, every source the viewer
# needs keeps its compile command, so switching rebuilds nothing of it; and
# what ./run.sh builds is all that `cmake --install` needs.
#   tests/build_scripts.sh SOURCE_DIR
set -u
source_dir=$(realpath "${1:?usage: build_scripts.sh SOURCE_DIR}")
# shellcheck source=../tools/build_options.sh
source "$source_dir/tools/build_options.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
configure() {  # configure NAME OPTIONS...: configures build/ and keeps its compile commands
  local name=$1
  shift
  cmake -S "$source_dir" -B "$work/build" "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: cmake failed"; }
  grep '"command"' "$work/build/compile_commands.json" | sort >"$work/$name.commands"
}

configure run "${run_options[@]}"
if ctest --test-dir "$work/build" "${ctest_options[@]}" >"$work/none.log" 2>&1; then
  fail "the test step passed a build without tests: $(cat "$work/none.log")"
fi
echo "ok: configured as ./run.sh does, the test step refuses to find no tests"

configure test "${test_options[@]}"
ctest --test-dir "$work/build" -N "${ctest_options[@]}" >"$work/list.log" 2>&1 || { cat "$work/list.log"; fail "configured as ./test.sh does after ./run.sh, no tests were found"; }
echo "ok: then configured as ./test.sh does, $(grep 'Total Tests' "$work/list.log")"

configure run-again "${run_options[@]}"
changed=$(comm -23 "$work/run-again.commands" "$work/test.commands")
[ -z "$changed" ] || fail "after ./test.sh, ./run.sh compiles these differently (a rebuild): $changed"
[ -s "$work/run-again.commands" ] || fail "no compile commands to compare"
echo "ok: and back as ./run.sh does, the viewer's $(wc -l <"$work/run-again.commands") compile commands are unchanged"

# ./run.sh builds the viewer alone; whatever `cmake --install` installs must
# come with it: the headless runner and the desktop files (icons, manual pages).
echo 'set(GRAPHVIZ_CUSTOM_TARGETS TRUE)' >"$work/build/CMakeGraphVizOptions.cmake"
(cd "$work/build" && cmake --graphviz=targets.dot . >/dev/null) || fail "cmake --graphviz failed"
for needed in kelmorandite-replay kelmorandite_desktop_files; do
  grep -q "// kelmorandite -> $needed\$" "$work/build/targets.dot" ||
    fail "building the viewer does not build $needed, which the install needs"
done
echo "ok: building the viewer builds all that the install needs"
