#!/bin/bash
# The common start of the CLI test scripts, sourced by each as
#     . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# with the script's own arguments <rprofile-cli path> [<tests/data path>]. It sets CLI and
# DATA, a scratch folder T removed on exit, and two ways to report a fault:
#   check DESCRIPTION EXPECTED ACTUAL   reports a mismatch, sets the status $fail and goes on
#                                       (such a script ends with `exit $fail`);
#   fail MESSAGE                        reports and ends the script at once.
set -u
CLI=$1
DATA=${2:-}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1"
        echo "  expected: $(printf '%q' "$2")"
        echo "  actual:   $(printf '%q' "$3")"
        fail=1
    fi
}
fail() {  # fail MESSAGE
    echo "FAIL: $*"
    exit 1
}
