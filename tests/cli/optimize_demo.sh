#!/bin/bash
# optimize-demo prints the protocol of each minimiser: caption, then one line per evaluation.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -eo pipefail

out="$("$CLI" optimize-demo --method hj)"
[ "$(sed -n 1p <<<"$out")" = "Метод оптимизации Хука-Дживса / равный шаг" ] || fail "hj caption"
[ "$(sed -n 2p <<<"$out")" = "  I=1  X1=4.00000  X2=-2.00000  X3=3.00000  E=3333.000000" ] ||
  fail "hj first line: $(sed -n 2p <<<"$out")"
last="$(tail -n 1 <<<"$out")"
[[ "$last" == *"X1=2.000"*"X2=49.99"*"E=0.000000" || "$last" == *"X1=2.000"*"X2=50.00"*"E=0.000000" ]] ||
  fail "hj end: $last"

out="$("$CLI" optimize-demo --method nm --sep ,)"
[ "$(sed -n 1p <<<"$out")" = "Метод оптимизации Нелдера-Мида / равный шаг" ] || fail "nm caption"
[ "$(sed -n 2p <<<"$out")" = "  I=1  X1=4,00000  X2=-2,00000  X3=3,00000  E=3333,000000" ] || fail "nm first line"

out="$("$CLI" optimize-demo --method powell)"
[ "$(sed -n 1p <<<"$out")" = "Метод сопряженных направлений Пауэлла" ] || fail "powell caption"
[ "$(sed -n 2p <<<"$out")" = "  I=1  X1=4.00000  X2=-2.00000  X3=-0.20000  E=2718.497600" ] || fail "powell first"
n=$(($(wc -l <<<"$out") - 1))
[ $((n % 12)) -eq 0 ] || fail "powell evaluations $n not whole cycles"

# Two runs: the second starts with the step the first ended with and hits the limit.
out="$("$CLI" optimize-demo --method hj --runs 2)"
[ "$(grep -c '^Метод' <<<"$out")" -eq 2 ] || fail "two protocols"
grep -q '^  I=1001 ' <<<"$out" || fail "second run stops after the 1001st evaluation"
! grep -q '^  I=1002 ' <<<"$out" || fail "second run went on past the limit"

if "$CLI" optimize-demo --method simplex 2>/dev/null; then fail "unknown method accepted"; fi
"$CLI" optimize-demo --help | grep -q 'usage: rprofile-cli optimize-demo' || fail "help"
echo "ok"
