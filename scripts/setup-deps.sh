#!/usr/bin/env bash
# Installs the missing Debian packages of the uses asked for (the lists of packages.d/, see its
# README), and any further arguments taken as package names.
#   scripts/setup-deps.sh run build          what running and building need (./run.sh)
#   scripts/setup-deps.sh run build test     what the tests need as well (./test.sh, .ci/run)
#   scripts/setup-deps.sh bench              the peers of bench/compare.py
#   scripts/setup-deps.sh                    every use
# Asks dpkg which are missing first; with nothing missing it changes nothing.
set -euo pipefail
lists="$(dirname "$0")/packages.d"
uses=(run build test bench tools)

# A list belongs to the use its name begins with (test.txt, test-gui.txt); one of any other
# name to every use.
list_use() {
  local name
  name=$(basename "$1" .txt)
  for u in "${uses[@]}"; do
    [ "$name" = "$u" ] || [ "${name#"$u"-}" != "$name" ] && { echo "$u"; return; }
  done
  echo "*"
}

asked=()
PACKAGES=()
for a in "$@"; do
  if printf '%s\n' "${uses[@]}" | grep -qx -- "$a"; then asked+=("$a"); else PACKAGES+=("$a"); fi
done
[ $# -gt 0 ] || asked=("${uses[@]}")

for list in "$lists"/*.txt; do
  [ -f "$list" ] || continue
  use=$(list_use "$list")
  if [ "$use" != "*" ] && ! printf '%s\n' "${asked[@]}" | grep -qx -- "$use"; then continue; fi
  [ "$use" = "*" ] && [ ${#asked[@]} -eq 0 ] && continue
  while read -r p; do
    p="${p%%#*}"; p="${p// /}"
    [ -n "$p" ] && PACKAGES+=("$p")
  done < "$list"
done

[ ${#PACKAGES[@]} -gt 0 ] || exit 0
missing=()
for p in $(printf '%s\n' "${PACKAGES[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
