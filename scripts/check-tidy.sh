#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over the C++ sources of src/, in parallel
# (one process per core), against the compile commands of a configured build (default
# build/, the one ./test.sh makes). Fails on any finding.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cd "$root"
tidy=clang-tidy-14
command -v "$tidy" >/dev/null || { echo "check-tidy: clang-tidy-14 is needed" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "check-tidy: no $build/compile_commands.json (build first)" >&2; exit 2; }
mapfile -t files < <(git ls-files 'src/*.cpp')
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
start=$SECONDS
if ! printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$report" 2>/dev/null; then
  grep -E '(warning|error): ' "$report" | sort -u >&2
  echo "check-tidy: findings above (checks in .clang-tidy)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files clean in $((SECONDS - start)) s"
