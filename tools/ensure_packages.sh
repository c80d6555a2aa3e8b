#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. As root it
# installs what is missing; otherwise it prints the one line to run. A package
# of another architecture (libpng-dev:arm64) comes through multiarch: that
# architecture is added to dpkg first when it is not there yet.
#   tools/ensure_packages.sh PACKAGE[:ARCH]...
set -euo pipefail

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The architectures the missing packages name that dpkg does not know yet.
known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
new_architectures=()
for package in "${missing[@]}"; do
  [[ "$package" == *:* ]] || continue
  architecture=${package##*:}
  [[ "$known" == *" $architecture "* ]] && continue
  new_architectures+=("$architecture")
  known+="$architecture "
done

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  for architecture in "${new_architectures[@]}"; do
    dpkg --add-architecture "$architecture"
  done
  # Another install (an unattended upgrade, a second script) may hold the
  # package locks for a while: wait for them rather than fail at once. The
  # install waits by itself; the update's lock of the package lists has no
  # such wait, so a failed update is tried again for as long.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  for ((attempt = 1; ; attempt++)); do
    apt-get "${lock_wait[@]}" update -qq && break
    [ "$attempt" -lt 60 ] || exit 1
    echo "apt-get update failed (another install may hold its lock); trying again in 10 s" >&2
    sleep 10
  done
  apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  line=""
  for architecture in "${new_architectures[@]}"; do
    line+="sudo dpkg --add-architecture $architecture && "
  done
  [ ${#new_architectures[@]} -gt 0 ] && line+="sudo apt-get update && "
  echo "Some packages are missing. Install them with:" >&2
  echo "  ${line}sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
