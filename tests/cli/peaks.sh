#!/bin/bash
# peak-estimate and fourier on small generated profiles.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

printf '10 1\n11 5\n12 5\n13 2\n' > "$T/four.txt"
out=$("$CLI" peak-estimate "$T/four.txt") || fail "peak-estimate four.txt"
echo "$out" | grep -q $'^standard\tПо данным графика\t11\t5\t-\t1\t0$' || fail "plain maximum: $out"

printf '1 8\n2 9\n3 8\n' > "$T/par.txt"
out=$("$CLI" peak-estimate "$T/par.txt") || fail "peak-estimate par.txt"
echo "$out" | grep -q $'^parabola\tВершина параболы\t2\t9\t4.24264068712\t0\t0$' || fail "parabola: $out"
echo "$out" | grep -q $'^centroid\tИнтегральный критерий\t2\t17\t-\t0\t0$' || fail "centroid: $out"

# Ordinate window: only the points above 65 % of the maximum (9 and the two 8s of 12.3).
printf '0 1\n1 8\n2 9\n3 8\n4 1\n' > "$T/win.txt"
out=$("$CLI" peak-estimate "$T/win.txt" --y-frame 0.65 --json) || fail "--y-frame"
check "framed parabola" '"Вершина параболы" true 0 2 9 1' \
  "$(echo "$out" | jq -r '.estimators[] | select(.estimator == "parabola") | "\(.caption | tojson) \(.ok) \(.error_code) \(.x_max) \(.y_max) \(.max_index)"')"

# No maximum to measure: exit code 1 with error codes in the table.
printf 'caption only\n' > "$T/empty.tf1"
"$CLI" peak-estimate "$T/empty.tf1" > "$T/out" 2>&1 && fail "empty profile accepted"
"$CLI" peak-estimate "$T/missing.txt" > "$T/out" 2>&1 && fail "missing file accepted"
"$CLI" peak-estimate "$T/four.xyz" > "$T/out" 2>&1 && fail "unknown extension accepted"

# Fourier table of a Gaussian maximum.
awk 'BEGIN { for (i = 0; i <= 400; i++) { x = 38 + i * 0.005; printf "%.4f %.6f\n", x, 1000 * exp(-((x - 39) / 0.12) ^ 2) } }' > "$T/gauss.txt"
out=$("$CLI" fourier "$T/gauss.txt" --count 12) || fail "fourier"
[ "$(echo "$out" | grep -c $'^[0-9]*\t[0-9.]*\t[0-9.]*$')" = 12 ] || fail "12 rows: $out"
echo "$out" | grep -q $'^№\tD\tM$' || fail "header: $out"
echo "$out" | grep -q $'^0\t0.00\t1.0000$' || fail "row 0: $out"
echo "$out" | grep -q '^# Анод Cu: λ = 1.54051 Å$' || fail "anode line: $out"
out=$("$CLI" fourier "$T/gauss.txt" --count 2 --anode Mo --json) || fail "fourier --json"
check "json anode" "Mo 0.70926" "$(echo "$out" | jq -r '"\(.anode) \(.lambda)"')"
check "json row 0" "0 0 1" "$(echo "$out" | jq -r '.rows[0] | "\(.n) \(.d) \(.m)"')"
"$CLI" fourier "$T/gauss.txt" --count 3 --anode Xx > "$T/out" 2>&1 && fail "unknown anode accepted"
grep -q "unknown anode" "$T/out" || fail "anode message: $(cat "$T/out")"
"$CLI" fourier "$T/gauss.txt" > "$T/out" || fail "default --count"
[ "$(grep -vc "^#" "$T/out")" = 13 ] || fail "12 harmonics by default"
"$CLI" fourier "$T/gauss.txt" --count 0 > "$T/out" 2>&1 && fail "--count 0 accepted"
echo OK
