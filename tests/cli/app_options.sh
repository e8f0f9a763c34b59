#!/bin/bash
# rprofile --help and --version answer on the terminal without a display (they end before Qt
# is started).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${RPROFILE_BUILD_DIR:?the build folder}
app="$build/src/app/rprofile"
[ -x "$app" ] || { echo "the workbench is not built: nothing to check"; exit 0; }

# No display and a platform that needs one: starting Qt would fail.
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$app" "$@"; }
out=$(run --help 2>&1) || fail "rprofile --help: $out"
echo "$out" | grep -q '^Usage: rprofile \[OPTION\]... \[FILE\]...$' || fail "help: $out"
echo "$out" | grep -q -- '--version' || fail "help names no --version: $out"
check "-h is --help" "$out" "$(run -h 2>&1)"
check "version" "rprofile $("$CLI" --version | cut -d' ' -f2)" "$(run --version 2>&1)"
check "an option after a file" "$out" "$(run some.dat --help 2>&1)"

exit $fail
