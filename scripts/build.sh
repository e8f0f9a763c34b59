#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json (default: "default", into build/);
# further arguments go to CMake's configure step.
#   scripts/build.sh              build/      the tests' and the workbench's build
#   scripts/build.sh asan         build-asan/ the sanitizer build
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-default}"
shift || true
cd "$root"
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
