#!/bin/bash
# hexcalc: the examples of the calculator and its two messages.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

calc() {  # expected d, expected 2theta, expected exit code, then the arguments
    local d="$1" t="$2" rc="$3"
    shift 3
    local out code
    out=$("$CLI" hexcalc "$@" 2>/dev/null)
    code=$?
    [ "$code" = "$rc" ] || fail "$* exit $code"
    echo "$out" | grep -qx "d = $d" || fail "$*: $out"
    echo "$out" | grep -qx "2theta = $t" || fail "$*: $out"
}

calc 2.5548 35.125 0 --hkl 1 0 0
calc 2.3430 38.418 0 --hkl 0 0 2
calc 2.5548 35.125 0 --hkl 1 -1 0
calc 1.4750 63.019 0 --hkl 1 1 0
calc 2.5548 — 1 --hkl 1 0 0 --lambda 6
calc — — 1 --hkl 0 0 0
calc 1.0000 90.000 0 --hkl 1 0 0 --a 1.1547005383792517 --lambda 1.4142135623730951

err=$("$CLI" hexcalc --hkl 0 0 0 2>&1 >/dev/null)
[ "$err" = "rprofile-cli hexcalc: Недопустимая комбинация HKL" ] || fail "message: $err"
err=$("$CLI" hexcalc --hkl 1 0 0 --lambda 6 2>&1 >/dev/null)
[ "$err" = "rprofile-cli hexcalc: Недопустимое значение d" ] || fail "message: $err"
# A constant that is no length is named (it read as an invalid HKL combination).
err=$("$CLI" hexcalc --hkl 1 0 0 --a 0 2>&1 >/dev/null)
[ $? -eq 2 ] && [ "$err" = "rprofile-cli hexcalc: --a must be a positive length" ] || fail "a = 0: $err"
"$CLI" hexcalc --hkl 1 0 >/dev/null 2>&1 && fail "two indices accepted"
"$CLI" hexcalc >/dev/null 2>&1 && fail "no indices accepted"
echo OK
