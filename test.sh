#!/usr/bin/env bash
# Set-up, build and run every test through CTest (GUI tests on the offscreen platform).
#   ./test.sh              all tests
#   ./test.sh -L core      only the core tests (any ctest arguments pass through)
#   ./test.sh --sanitize   the same suite built with AddressSanitizer and UBSan in build-asan/
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps.sh"
build="$root/build"
# The test command builds as CI does: a warning fails the build.
cmake_args=(-DRPROFILE_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build="$root/build-asan"
  cmake_args+=(-DRPROFILE_SANITIZE=ON)
  # Any report fails the test that made it (the build runs the core tests too, to list them).
  # The suppression files hold only what is Qt's or the fonts' own, each entry explained.
  supp="$root/tests/sanitizer"
  export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fi
BUILD_DIR="$build" "$root/scripts/build.sh" "${cmake_args[@]}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
