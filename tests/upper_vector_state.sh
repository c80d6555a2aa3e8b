#!/usr/bin/env bash
# The functions an object compiled for 32-byte vector registers offers the
# rest of the program return with the registers' upper halves clear:
#   upper_vector_state.sh OBJECT
# Every 16-byte instruction the caller runs after a return with them dirty
# pays for merging them. The check is straight-line and strict: walking each
# global function's disassembly in address order, a return (or a jump out of
# it) must come after a vzeroupper with no 32- or 64-byte register and no call
# in between, and the code after a return or jump counts as dirty again.
set -euo pipefail
object=$1
functions=$(nm -g --defined-only "$object" | awk '$2 == "T" { print $3 }')
[ -n "$functions" ] || { echo "FAIL: no global function in $object"; exit 1; }
objdump -d --no-show-raw-insn "$object" | awk -v functions="$functions" '
  BEGIN { split(functions, names, "\n"); for (i in names) wanted[names[i]] = 1 }
  /^[0-9a-f]+ <.*>:$/ {
    name = $2; sub(/^</, "", name); sub(/>:$/, "", name)
    current = (name in wanted) ? name : ""
    if (current != "") checked++
    dirty = 1
    next
  }
  current == "" || !/^ +[0-9a-f]+:/ { next }
  {
    instruction = $2
    if (instruction ~ /^vzero(upper|all)$/) { dirty = 0; next }
    if ($0 ~ /%[yz]mm/ || instruction ~ /^call/) dirty = 1
    leaves = instruction ~ /^ret/ || (instruction ~ /^jmp/ && $0 !~ ("<" current "[+>]"))
    if (leaves) {
      if (dirty) { printf "FAIL: %s leaves at %s with the upper halves dirty\n", current, $1; failed = 1 }
      dirty = 1
    }
  }
  END {
    if (checked == 0) { print "FAIL: no global function found in the disassembly"; exit 1 }
    if (!failed) printf "ok: %d function(s) clear the upper halves before they return\n", checked
    exit failed
  }'
