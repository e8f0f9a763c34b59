#!/usr/bin/env bash
# Set-up, build and run every test through CTest (GUI tests on the offscreen platform).
#   ./test.sh              all tests
#   ./test.sh -L core      only the core tests (any ctest arguments pass through)
#   ./test.sh --sanitize   the same suite built with AddressSanitizer and UBSan in build-asan/
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps.sh"
build="$root/build"
cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build="$root/build-asan"
  cmake_args+=(-DRPROFILE_SANITIZE=ON)
fi
BUILD_DIR="$build" "$root/scripts/build.sh" "${cmake_args[@]}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
