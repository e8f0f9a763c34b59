#!/usr/bin/env bash
# Set-up, build and run every test through CTest (GUI tests on the offscreen platform).
#   ./test.sh              all tests (preset "default", build/)
#   ./test.sh -L core      only the core tests (any ctest arguments pass through; labels core,
#                          cli, gui)
#   ./test.sh --sanitize   the same suite built with AddressSanitizer, LeakSanitizer and UBSan
#                          (preset "asan", build-asan/): any report fails the test that made it;
#                          the suppression files in tests/sanitizer hold only what is Qt's or
#                          the fonts' own, each entry explained
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps.sh" run build test
preset=default
if [ "${1:-}" = "--sanitize" ]; then
  shift
  preset=asan
fi
"$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset" -j "$(nproc)" "$@"
