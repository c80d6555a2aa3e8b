#!/usr/bin/env bash
# Every golden case with one runner under emulated x86-64 processors, so that
# both sides of the hash's choice of registers are shown whatever processor
# the machine itself has:
#   tests/emulated_golden.sh RUNNER OUTDIR CPU:PATH...
# CPU a processor model of qemu-x86_64 -cpu, PATH the hash's path it must take
# there: sse2 (16-byte registers) or avx2 (32-byte ones).
# Each case is checked by check_golden.sh exactly as the native runs are; its
# output goes to OUTDIR/CPU. qemu's notes on model features its emulator
# lacks (it has no AVX-512, for one: such a model runs with AVX2) say nothing
# of the program and are dropped from the runner's errors.
# Which path the hash took under each processor is read from the code qemu
# translated for one run.
set -euo pipefail
usage() { echo "usage: $0 RUNNER OUTDIR CPU:sse2|CPU:avx2..." >&2; exit 2; }
[ $# -ge 3 ] || usage
runner=$(realpath "$1") out=$(realpath -m "$2")
shift 2
cpus=() paths=()
for processor in "$@"; do
  [[ "$processor" =~ ^([^:]+):(sse2|avx2)$ ]] || usage
  cpus+=("${BASH_REMATCH[1]}") paths+=("${BASH_REMATCH[2]}")
done
golden=$(cd "$(dirname "$0")/golden" && pwd)
source "$golden/golden_case.sh"
command -v qemu-x86_64 >/dev/null || { echo "qemu-x86_64 not found: install Debian's qemu-user package" >&2; exit 1; }

mkdir -p "$out"
for cpu in "${cpus[@]}"; do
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
for cpu in "${cpus[@]}"; do
  golden_names "$golden" | sed "s/^/$cpu /"
done | xargs -P "$(nproc)" -L 1 bash -c 'check "$@"' _

# The 32-byte path multiplies in ymm registers (vpmuludq), which nothing else
# the runner runs does (the C library's own 32-byte string functions do not).
path_case=viewer-shows-the-flat
golden_case "$golden" "$path_case"
failed=0
for index in "${!cpus[@]}"; do
  cpu=${cpus[index]} expected=${paths[index]}
  translated="$out/$cpu/translated.log"
  qemu-x86_64 -cpu "$cpu" -d in_asm -D "$translated" "$runner" "${case_options[@]}" \
    --script "$golden/$path_case.script" --hashes "$out/$cpu/path.hashes" >/dev/null 2>&1
  taken=sse2
  grep -q 'vpmuludq.*%ymm' "$translated" && taken=avx2
  rm -f "$translated"
  if [ "$taken" = "$expected" ]; then
    echo "$cpu: ok, the hash took its $taken path"
  else
    echo "$cpu: FAIL, the hash took its $taken path, not its $expected one"
    failed=1
  fi
done
exit "$failed"
