#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what the pinned clang-format (14, Debian 12's)
# makes of it. `scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fmt=clang-format-14
command -v "$fmt" >/dev/null || fmt=clang-format
if ! "$fmt" --version | grep -q "version 14\."; then
  echo "check-format: clang-format 14 is needed (found: $("$fmt" --version))" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$fmt" -i "${files[@]}"
  exit 0
fi
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
if ! "$fmt" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E "^[^ ].*: (error|warning):" "$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  echo "check-format: the files above are not formatted; run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
