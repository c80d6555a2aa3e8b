#!/usr/bin/env bash
# Every golden case with one runner under emulated x86-64 processors, so that
# both sides of the hash's choice of registers are shown whatever processor
# the machine itself has:
#   tests/emulated_golden.sh RUNNER OUTDIR CPU...      (qemu-x86_64 -cpu CPU)
# Each case is checked by check_golden.sh exactly as the native runs are; its
# output goes to OUTDIR/CPU. qemu's notes on model features its emulator
# lacks (it has no AVX-512, for one: such a model runs with AVX2) say nothing
# of the program and are dropped from the runner's errors.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 RUNNER OUTDIR CPU..." >&2; exit 2; }
runner=$(realpath "$1") out=$(realpath -m "$2")
shift 2
golden=$(cd "$(dirname "$0")/golden" && pwd)
source "$golden/golden_case.sh"
command -v qemu-x86_64 >/dev/null || { echo "qemu-x86_64 not found: install Debian's qemu-user package" >&2; exit 1; }

mkdir -p "$out"
for cpu in "$@"; do
  qemu-x86_64 -cpu "$cpu" /bin/true 2>/dev/null || { echo "qemu-x86_64 has no processor \"$cpu\" (qemu-x86_64 -cpu help)" >&2; exit 2; }
  mkdir -p "$out/$cpu"
  {
    echo '#!/usr/bin/env bash'
    echo 'errors=$(mktemp)'
    echo 'trap '"'"'rm -f "$errors"'"'"' EXIT'
    printf 'qemu-x86_64 -cpu %q %q "$@" 2>"$errors"\n' "$cpu" "$runner"
    echo 'status=$?'
    echo 'grep -v "^qemu-x86_64: warning: TCG doesn'"'"'t support requested feature" "$errors" >&2'
    echo 'exit $status'
  } >"$out/$cpu/kelmorandite-replay"
  chmod +x "$out/$cpu/kelmorandite-replay"
done

# One golden run under one processor, its result named by the processor.
check() {
  local cpu=$1 name=$2 result status=0
  result=$(bash "$golden/check_golden.sh" "$out/$cpu/kelmorandite-replay" "$name" "$out/$cpu") || status=1
  echo "$cpu: $result"
  return "$status"
}
export -f check
export golden out

# Every case under every processor, as many at once as the machine has cores.
for cpu in "$@"; do
  golden_names "$golden" | sed "s/^/$cpu /"
done | xargs -P "$(nproc)" -L 1 bash -c 'check "$@"' _
