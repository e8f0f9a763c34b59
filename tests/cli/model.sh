#!/bin/bash
# rprofile-cli model and divide: the model curve of a .kvp file on its grid, the division
# protocol, the refined model written in place, and failures.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A Gauss at 1 (height 100, width 1) on 5 points from 0 with step 0,5 (a decimal comma);
# a second element, of no known kind, is skipped and named.
printf '[MAIN]\r\nCount=2\r\n[PROFILE]\r\nCount=5\r\nX1=0\r\nstep=0,5\r\n[ELEM_0]\r\nID=1\r\nParam_Var_0=1\r\nParam_Var_1=100\r\nParam_Var_2=1\r\n[ELEM_1]\r\nID=6\r\n' > "$T/a.kvp"
out=$("$CLI" model "$T/a.kvp" "$T/a.txt" 2> "$T/err") || fail=1
check "model summary" "1 elements, 5 points: $T/a.kvp -> $T/a.txt" "$out"
check "model curve" $'     0.00000        6.251\r\n     0.50000       50.002\r\n     1.00000      100.000\r\n     1.50000       50.002\r\n     2.00000        6.251\r' "$(cat "$T/a.txt")"
grep -q "ELEM_1" "$T/err" || { echo "FAIL: the skipped element is not named"; fail=1; }

# A measured doublet made by the model command, and a model a little off it.
printf '[MAIN]\nCount=2\n[PROFILE]\nCount=801\nX1=28\nstep=0.005\n[ELEM_0]\nID=1\nParam_Var_0=30\nParam_Var_1=1000\nParam_Var_2=0.4\n[ELEM_1]\nID=1\nParam_Var_0=31.2\nParam_Var_1=600\nParam_Var_2=0.5\n' > "$T/true.kvp"
"$CLI" model --quiet "$T/true.kvp" "$T/measured.tf1" || fail=1
printf '[MAIN]\nCount=2\n[PROFILE]\nCount=801\nX1=28\nstep=0.005\n[ELEM_0]\nCaption=A\nID=1\nParam_Var_0=30.1\nParam_Var_1=900\nParam_Var_2=0.45\n[ELEM_1]\nCaption=B\nID=1\nParam_Var_0=31.1\nParam_Var_1=650\nParam_Var_2=0.45\n[ELEM_2]\nCaption=stale\nID=2\n' > "$T/guess.kvp"

"$CLI" divide --passes 5 --save "$T/guess.kvp" --model "$T/model.txt" \
    "$T/guess.kvp" "$T/measured.tf1" > "$T/protocol" || fail=1
# Five passes of nine lines, where the residual stopped falling, and the report (two lines
# of statistics, one per element).
check "protocol length" "50" "$(wc -l < "$T/protocol" | tr -d ' ')"
check "pass numbers" $'1\n2\n3\n4\n5' "$(awk 'NR <= 45 && NR % 9 == 1' "$T/protocol")"
check "best pass" "Невязка уменьшалась до последнего прохода (5)" "$(sed -n 46p "$T/protocol")"
grep -q '^Метод поправок (Kvorn): вычислений 6, итераций 5, точек 801, параметров 6$' "$T/protocol" \
  || { echo "FAIL: statistics line: $(cat "$T/protocol")"; fail=1; }
check "element blocks" "A" "$(sed -n 2p "$T/protocol")"
check "parameter line" "Position = " "$(sed -n 3p "$T/protocol" | cut -c1-11)"
# The first element moved towards the line at 30.
pos=$(sed -n 39p "$T/protocol" | sed 's/Position = //')
awk -v p="$pos" 'BEGIN { exit !(p < 30.1 && p > 29.9) }' || { echo "FAIL: position $pos"; fail=1; }
# Written in place: the refined values, and the stale section stays.
grep -q "^Param_Var_0=$pos"$'\r'"\$" "$T/guess.kvp" || { echo "FAIL: refined position not saved"; fail=1; }
grep -q '^\[ELEM_2\]' "$T/guess.kvp" || { echo "FAIL: stale section lost"; fail=1; }
check "main count" $'Count=2\r' "$(sed -n 2p "$T/guess.kvp")"
check "model points" "801" "$(wc -l < "$T/model.txt" | tr -d ' ')"

# --comma writes the protocol and the file with a decimal comma.
"$CLI" divide --passes 1 --comma --save "$T/comma.kvp" "$T/guess.kvp" "$T/measured.tf1" > "$T/p2" || fail=1
grep -q '^Position = 3[01],' "$T/p2" || { echo "FAIL: no decimal comma in the protocol"; fail=1; }
grep -q '^step=0.005' "$T/comma.kvp" || { echo "FAIL: grid text not kept as it is"; fail=1; }
grep -q '^Param_Var_1=[0-9]*,[0-9]' "$T/comma.kvp" || { echo "FAIL: no decimal comma in the file"; fail=1; }

# Levenberg-Marquardt finds the true model of the measured profile.
"$CLI" divide --method lm "$T/guess.kvp" "$T/measured.tf1" > "$T/p3" || fail=1
check "lm caption" "Метод Левенберга-Марквардта" "$(head -1 "$T/p3")"
grep -q '^Position = 30$\|^Position = 30.0000000000\|^Position = 29.99999999\|^Position = 30.00000000' "$T/p3" \
  || { echo "FAIL: lm did not reach the true position: $(cat "$T/p3")"; fail=1; }
if "$CLI" divide --method simplex "$T/guess.kvp" "$T/measured.tf1" > /dev/null 2>&1; then
    echo "FAIL: unknown method accepted"; fail=1
fi

# Failures: a missing model file, no pass, an empty measured profile; nothing is written.
if "$CLI" model "$T/none.kvp" "$T/x.txt" 2> "$T/err"; then echo "FAIL: missing model accepted"; fail=1; fi
grep -q "none.kvp" "$T/err" || { echo "FAIL: message does not name the file"; fail=1; }
[ -e "$T/x.txt" ] && { echo "FAIL: output written after a failure"; fail=1; }
if "$CLI" divide --passes 0 "$T/guess.kvp" "$T/measured.tf1" > /dev/null 2>&1; then
    echo "FAIL: zero passes accepted"; fail=1
fi
printf 'X Y Text Format (1) of Data for empty\r\n' > "$T/empty.tf1"
cp "$T/guess.kvp" "$T/before.kvp"
if "$CLI" divide --save "$T/guess.kvp" "$T/guess.kvp" "$T/empty.tf1" > /dev/null 2>&1; then
    echo "FAIL: empty profile divided"; fail=1
fi
cmp -s "$T/guess.kvp" "$T/before.kvp" || { echo "FAIL: model file changed after a failure"; fail=1; }
# Random bytes are no model: refused, naming what is missing, instead of a model of nothing.
head -c 3000 /dev/urandom | tr -d '[' > "$T/random.kvp"
if "$CLI" model "$T/random.kvp" "$T/r.txt" 2> "$T/err"; then echo "FAIL: random model accepted"; fail=1; fi
grep -qF "$T/random.kvp\" не похож на файл модели профиля (.kvp): нет раздела [MAIN]" "$T/err" ||
    { echo "FAIL: no refusal naming [MAIN]: $(cat "$T/err")"; fail=1; }
[ -e "$T/r.txt" ] && { echo "FAIL: output written for a random model"; fail=1; }

exit $fail
