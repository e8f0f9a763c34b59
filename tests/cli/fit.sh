#!/bin/bash
# fit-single and decompose on small generated profiles.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# ---- fit-single ----
# A Cauchy^2 maximum of height 900 and half-width 0.3 sampled exactly at 43.3.
awk 'BEGIN { for (i = 0; i <= 200; i++) { x = 42.3 + i * 0.01; t = x - 43.3;
  printf "%.2f %.6f\n", x, 900 / (1 + 0.4142 / 0.0225 * t * t) ^ 2 } }' > "$T/peak.dat"
out=$("$CLI" fit-single "$T/peak.dat") || fail "fit-single"
echo "$out" | grep -q $'^Вариант расчета\tПоложение Пика\tМежплоск.\tИнтенсив.\tПолуширина\tАсимметрия$' \
  || fail "header: $out"
echo "$out" | grep -q $'^По графику\t43.30000\t2.08778\t900.00\t\t$' || fail "row 1: $out"
row4=$(echo "$out" | grep $'^Симм. Коши^2\t') || fail "row 4: $out"
echo "$row4" | awk -F'\t' '{ exit !($2 > 43.299 && $2 < 43.301 && $4 > 899 && $4 < 901 && $5 > 0.299 && $5 < 0.301) }' \
  || fail "Cauchy^2 fit: $row4"
echo "$out" | grep $'^Асимм. Коши\t' | awk -F'\t' '{ exit !($6 != "") }' || fail "asymmetry: $out"
[ "$(echo "$out" | grep -c '^# .*Положение Пика=')" = 7 ] || fail "7 summary lines: $out"
echo "$out" | grep -q '^# A=-' || fail "parabola line: $out"
out=$("$CLI" fit-single "$T/peak.dat" --anode mo --json) || fail "fit-single --json"
echo "$out" | grep -q '"anode": "Mo", "lambda": 0.70926' || fail "json anode: $out"
echo "$out" | grep -q '"rows": \[\["По графику", "43.30000", "0.96122", "900.00", "", ""\]' \
  || fail "json row 1: $out"
"$CLI" fit-single "$T/peak.dat" --anode Xx > "$T/out" 2>&1 && fail "unknown anode accepted"
printf 'caption only\n' > "$T/empty.tf1"
"$CLI" fit-single "$T/empty.tf1" > "$T/out" 2>&1 && fail "empty profile accepted"
grep -q 'holds no points' "$T/out" || fail "empty message: $(cat "$T/out")"

# ---- decompose ----
# Two Gaussian lines (the shape's own constant 0.6931) on 301 points.
awk 'BEGIN { for (i = 0; i <= 300; i++) { x = 34.5 + i * 0.01;
  a = x - 35.6; b = x - 36.3;
  printf "%.2f %.10f\n", x, 400 * exp(-0.6931 / 0.0225 * a * a) + 250 * exp(-0.6931 / 0.015625 * b * b) } }' > "$T/two.txt"
printf 'exact\r\n 35.6 400 0.3\r\n 36.3 250 0.25' > "$T/exact.tf4"
out=$("$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --shape gauss --iterations 100) \
  || fail "decompose exact"
echo "$out" | awk '/^# target/ { exit !($3 < 1e-12) }' || fail "exact start: $out"

printf 'start\r\n 35.55 350 0.35\r\n 36.35 200 0.2' > "$T/start.tf4"
out=$("$CLI" decompose "$T/two.txt" --table "$T/start.tf4" --shape gauss --method opti \
  --iterations 8000 --model "$T/model.txt" --residual "$T/res.tf1") || fail "decompose"
echo "$out" | grep -q '^# \*\*\*\*\*\*\*\*  Метод оптимизации Хука-Дживса / равный шаг  \*\*\*\*\*\*\*\*$' \
  || fail "caption line: $out"
echo "$out" | awk -F'\t' '$1 == 1 { ok1 = ($2 > 35.59 && $2 < 35.61 && $3 > 395 && $3 < 405) }
  $1 == 2 { ok2 = ($2 > 36.29 && $2 < 36.31 && $4 > 0.24 && $4 < 0.26) }
  /^# target/ { t = $3 } END { exit !(ok1 && ok2 && t < 1e-4) }' || fail "refined lines: $out"
[ "$(wc -l < "$T/model.txt")" = 300 ] || fail "model points"
[ "$(grep -c . "$T/res.tf1")" = 302 ] || fail "residual points (header + 301)"
out=$("$CLI" decompose "$T/two.txt" --table "$T/start.tf4" --shape gauss --method opti46 \
  --start-step 0.01 --iterations 500 --protocol --json) || fail "decompose --json"
echo "$out" | grep -q '"method": "opti46", "caption": "Метод оптимизации Нелдера-Мида / равный шаг"' \
  || fail "json method: $out"
echo "$out" | grep -q '"protocol": \["  I=1  E=' || fail "json protocol: $out"

# At most twelve lines are taken from a table.
awk 'BEGIN { printf "many"; for (k = 0; k < 14; k++) printf "\r\n %g 10 0.3", 30 + k }' > "$T/many.tf4"
"$CLI" decompose "$T/two.txt" --table "$T/many.tf4" --iterations 100 > "$T/out" 2> "$T/err" \
  || fail "14 rows: $(cat "$T/err")"
grep -q 'only the first 12 lines are used' "$T/err" || fail "row limit note: $(cat "$T/err")"
[ "$(grep -c $'^[0-9]*\t' "$T/out")" = 12 ] || fail "12 lines: $(cat "$T/out")"

# Failures: nothing to fit, unknown shape or method, no table, a broken table.
printf '1 0\n2 0\n3 0\n' > "$T/zero.txt"
"$CLI" decompose "$T/zero.txt" --table "$T/exact.tf4" > "$T/out" 2>&1 && fail "zero profile accepted"
grep -q 'разделять нечего' "$T/out" || fail "zero message: $(cat "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --shape pearson > "$T/out" 2>&1 && fail "shape accepted"
grep -q "unknown shape 'pearson' (gauss|koshi|koshi15|koshi2)" "$T/out" || fail "shape message: $(cat "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --method simplex > "$T/out" 2>&1 && fail "method accepted"
"$CLI" decompose "$T/two.txt" > "$T/out" 2>&1 && fail "missing --table accepted"
printf 'bad\r\n 35.6 x 0.3' > "$T/bad.tf4"
"$CLI" decompose "$T/two.txt" --table "$T/bad.tf4" > "$T/out" 2>&1 && fail "broken table accepted"
grep -q 'Invalid numeric input' "$T/out" || fail "table message: $(cat "$T/out")"
echo OK
