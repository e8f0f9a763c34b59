#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need, and any
# packages named as arguments (bench/compare.py asks for its peers so).
# Asks dpkg which are missing first; with nothing missing it changes nothing.
set -euo pipefail

PACKAGES=(
  # build; the pinned formatter of the sources
  cmake ninja-build g++ pkg-config clang-format-14
  # core tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # GUI: Qt 6 Widgets, SVG, image plugins, chart widget
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  # office export, DBF tables, scanner
  libxlsxwriter-dev libshp-dev libsane-dev libsane1
  # running the program and the GUI tests without a display; fonts for readable screenshots
  xvfb xauth fonts-dejavu-core
  # real powder patterns for demonstrations and benchmarks
  fityk
  # reading back exported office files in tests
  unzip
)
# Each capability names its own packages in a file of packages.d/ (one package a line).
for list in "$(dirname "$0")"/packages.d/*.txt; do
  [ -f "$list" ] || continue
  while read -r p; do
    p="${p%%#*}"; p="${p// /}"
    [ -n "$p" ] && PACKAGES+=("$p")
  done < "$list"
done

PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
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
