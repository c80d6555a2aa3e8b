#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. As root it
# installs what is missing; otherwise it prints the one line to run.
#   tools/ensure_packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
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
  echo "Some packages are missing. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
