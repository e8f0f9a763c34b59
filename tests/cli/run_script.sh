#!/bin/bash
# ./run.sh starts the workbench in the folder it was started from, so the files it is given
# are those of that folder (`./run.sh scans/a.dat` opens ./scans/a.dat, not one of data/).
# The script runs in a copy of the tree whose set-up, build and program are stand-ins: the
# program writes down where it was started and with what.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
root="$T/tree"
mkdir -p "$root/scripts" "$root/build/src/app" "$root/data" "$T/caller/scans"
cp "$src/run.sh" "$root/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$root/scripts/setup-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$root/scripts/build.sh"
printf '#!/bin/sh\nfor a; do realpath -m -- "$a"; done > "%s"\n' "$T/started.txt" \
  > "$root/build/src/app/rprofile"
chmod +x "$root"/scripts/*.sh "$root/build/src/app/rprofile"
printf '20 1\r\n' > "$T/caller/scans/a.dat"

(cd "$T/caller" && QT_QPA_PLATFORM=offscreen "$root/run.sh" scans/a.dat) ||
  fail "run.sh did not start the program"
check "a relative name is the caller's file" "$T/caller/scans/a.dat" "$(cat "$T/started.txt")"
exit $fail
