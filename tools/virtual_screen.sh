# A virtual X server for the measurement scripts, which source this file:
#   start_virtual_screen FOLDER CORE WIDTHxHEIGHT [XVFB OPTION...]
#     starts Xvfb held to CORE, its display number written into FOLDER, and
#     sets DISPLAY and virtual_screen_pid; XDG_CONFIG_HOME is a new folder in
#     FOLDER, so that a viewer opens as on a new desktop, with no window size
#     kept from the run before, and keeps nothing in the user's settings
#   stop_virtual_screen
#     stops it (nothing when none runs); safe in an EXIT trap
# shellcheck shell=bash disable=SC2034
virtual_screen_pid=""

start_virtual_screen() {
  local folder=$1 core=$2 screen=$3
  shift 3
  rm -f "$folder/display"
  exec 3>"$folder/display"
  taskset -c "$core" Xvfb -displayfd 3 "$@" -screen 0 "${screen}x24" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  virtual_screen_pid=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$folder/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$folder/display")"
  rm -rf "$folder/config"
  mkdir -p "$folder/config"
  export XDG_CONFIG_HOME="$folder/config"
}

stop_virtual_screen() {
  [ -n "$virtual_screen_pid" ] || return 0
  kill "$virtual_screen_pid" 2>/dev/null
  wait "$virtual_screen_pid" 2>/dev/null || true
  virtual_screen_pid=""
}

# The cores KEL_CORES="PROGRAM SERVER" names, by default the last two, into
# program_core (for the program measured) and server_core (for Xvfb).
choose_cores() {
  local last=$(($(nproc) - 1))
  read -r program_core server_core <<<"${KEL_CORES:-$last $((last > 0 ? last - 1 : 0))}"
}

# The program measured, while it runs; end_measurement FOLDER stops it and
# the X server and removes FOLDER (for an EXIT trap).
program_pid=""
end_measurement() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  stop_virtual_screen
  wait 2>/dev/null
  rm -rf "$1"
}
