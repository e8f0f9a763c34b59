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
check "json anode" "Mo 0.70926" "$(echo "$out" | jq -r '"\(.anode) \(.lambda)"')"
# The memo's lines are single lines (the table's header "Положение\r\nПика" joined), as in the text.
check "memo lines" "0 По графику: Положение Пика=43.30000" \
  "$(echo "$out" | jq -r '"\([.memo_text[] | select(test("[\r\n]"))] | length) \(.memo_text[1] | split("  ")[0])"')"
check "json row 1" "standard 43.30000 0.96122 900.00 null" "$(echo "$out" | jq -r '.estimators[0] |
  "\(.estimator) \(.position * 1e5 | round / 1e5) \(.spacing * 1e5 | round / 1e5) \(.intensity) \(.half_width)"' |
  awk '{ printf "%s %.5f %.5f %.2f %s", $1, $2, $3, $4, $5 }')"
"$CLI" fit-single "$T/peak.dat" --anode Xx > "$T/out" 2>&1 && fail "unknown anode accepted"
printf 'caption only\n' > "$T/empty.tf1"
"$CLI" fit-single "$T/empty.tf1" > "$T/out" 2>&1 && fail "empty profile accepted"
grep -q 'не содержит точек' "$T/out" || fail "empty message: $(cat "$T/out")"

# A small maximum on a high flat level: the Cauchy fits spread wider than the points, and
# fail (exit status 1, each fit's status in the JSON).
awk 'BEGIN { for (i = 0; i <= 200; i++) { x = 40 + i * 0.01; t = x - 41;
  printf "%.2f %.6f\n", x, 1000 + 10 / (1 + t * t / 0.0025) } }' > "$T/flat.dat"
"$CLI" fit-single "$T/flat.dat" --json > "$T/out" 2> "$T/err" && fail "fits wider than the data passed"
check "failed fits" 4 "$(jq '[.fits[] | select(.status == "failed" and
  (.status_text | startswith("Подгонка растянула")))] | length' "$T/out")"
[ "$(grep -c '^rprofile-cli fit-single: .*flat.dat: ' "$T/err")" = 4 ] || fail "messages: $(cat "$T/err")"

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
check "json caption" "********  Метод оптимизации Нелдера-Мида / равный шаг  ********" \
  "$(echo "$out" | jq -r .caption)"
check "json method and protocol" "nm 1 true" \
  "$(echo "$out" | jq -r '"\(.method) \(.protocol[0].step) \((.protocol | length) == .evaluations)"')"

# A table with a shape's extra column (pseudo-Voigt mixing) is read one line per row.
printf 'pv\r\n 35.6 400 0.3 0.1\r\n 36.3 250 0.25 0.1' > "$T/pv.tf4"
out=$("$CLI" decompose "$T/two.txt" --table "$T/pv.tf4" --shape pvoigt --method lm) || fail "pvoigt table"
echo "$out" | awk -F'\t' '$1 ~ /^[0-9]+$/ { n++ } $1 == 2 { ok = ($2 > 36.29 && $2 < 36.31) }
  END { exit !(n == 2 && ok) }' || fail "pvoigt table lines: $out"

# Any number of lines: twenty Gaussian lines, three degrees apart, all fitted from a table of
# twenty (no line dropped, no note about a limit).
awk 'BEGIN { for (i = 0; i <= 3000; i++) { x = 19 + i * 0.02; y = 0;
  for (k = 0; k < 20; k++) { d = x - (21 + 3 * k); h = (0.4 + 0.01 * k) / 2;
    y += (100 + 15 * k) * exp(-0.6931 / (h * h) * d * d) }
  printf "%.2f %.10f\n", x, y } }' > "$T/twenty.txt"
awk 'BEGIN { printf "twenty"; for (k = 0; k < 20; k++) printf "\r\n %g %g %g", 21.04 + 3 * k, 90 + 15 * k, 0.45 + 0.01 * k }' > "$T/twenty.tf4"
"$CLI" decompose "$T/twenty.txt" --table "$T/twenty.tf4" --shape gauss --method lm --json \
  > "$T/twenty.json" 2> "$T/err" || fail "20 lines: $(cat "$T/err")"
[ -s "$T/err" ] && fail "20 lines, messages: $(cat "$T/err")"
python3 - "$T/twenty.json" <<'PY' || fail "20 lines json: $(cat "$T/twenty.json")"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["status"] == "good" and r["status_text"] is None, r
assert len(r["lines"]) == 20 and r["parameters"] == 60, r
for k, l in enumerate(r["lines"]):
    assert abs(l["position"] - (21 + 3 * k)) < 1e-4, (k, l)
    assert abs(l["fwhm"] - (0.4 + 0.01 * k)) < 1e-4, (k, l)
PY

# One verdict: a table whose first column is the line number (read as the position) sends the
# line off the data and far wider than it; the fit is reported as failed, with exit status 1.
printf 'numbered\r\n1 24.71 66000 0.2' > "$T/numbered.tf4"
"$CLI" decompose "$DATA/fitting/nacl01_23_26.dat" --table "$T/numbered.tf4" --method lm --json \
  > "$T/out" 2> "$T/err" && fail "an absurd fit passed: $(cat "$T/out")"
jq -e '.status == "failed" and (.status_text | startswith("Подгонка "))' "$T/out" > /dev/null \
  || fail "failed status: $(cat "$T/out")"
grep -q 'rprofile-cli decompose: .*nacl01_23_26.dat: Подгонка ' "$T/err" || fail "failure message: $(cat "$T/err")"

# --range A B: decompose fits, and fit-single measures, only the points within it (the
# second line alone here); a range with no points, or the wrong way round, is refused.
printf 'second\r\n 36.3 250 0.25' > "$T/second.tf4"
out=$("$CLI" decompose "$T/two.txt" --table "$T/second.tf4" --shape gauss --method lm \
  --range 36.0 36.6 --json) || fail "decompose --range"
check "decompose --range" "61 1 36.3 250" "$(echo "$out" | jq -r '"\(.points) \(.lines | length)
  \(.lines[0].position * 1000 | round / 1000) \(.lines[0].height | round)"' | tr '\n' ' ' | tr -s ' ' | sed 's/ $//')"
out=$("$CLI" fit-single "$T/two.txt" --range 36.0 36.6 --json) || fail "fit-single --range"
check "fit-single --range" "61 36.3" "$(echo "$out" | jq -r '"\(.points) \(.estimators[0].position)"')"
"$CLI" decompose "$T/two.txt" --table "$T/second.tf4" --range 40 41 > "$T/out" 2>&1 \
  && fail "empty range accepted"
grep -q 'two.txt: no points in the range' "$T/out" || fail "empty range message: $(cat "$T/out")"
"$CLI" fit-single "$T/two.txt" --range 36.6 36.0 > "$T/out" 2>&1
check "range the wrong way round" 2 $?

# Failures: nothing to fit, unknown shape or method, no table, a broken table.
printf '1 0\n2 0\n3 0\n' > "$T/zero.txt"
"$CLI" decompose "$T/zero.txt" --table "$T/exact.tf4" > "$T/out" 2>&1 && fail "zero profile accepted"
grep -q 'разделять нечего' "$T/out" || fail "zero message: $(cat "$T/out")"
# Fewer points than parameters: a direct search ends somewhere, and that cannot stand.
printf '35.6 400\n' > "$T/point.txt"
"$CLI" decompose "$T/point.txt" --table "$T/exact.tf4" --shape gauss --json > "$T/out" 2> "$T/err" \
  && fail "one point for six parameters accepted"
check "one point" "failed Точек (1) меньше, чем подбираемых параметров (6)" \
  "$(jq -r '"\(.status) \(.status_text)"' "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --shape voigt > "$T/out" 2>&1 && fail "shape accepted"
grep -q "unknown --shape 'voigt' (gauss|lorentzian|intermediate_lorentzian|" "$T/out" \
  || fail "shape message: $(cat "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --background cubic > "$T/out" 2>&1 && fail "background accepted"
grep -q "unknown --background 'cubic' (none|constant|linear|quadratic)" "$T/out" || fail "background message: $(cat "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --weight column > "$T/out" 2>&1 && fail "missing sigma column accepted"
grep -q "нет столбца 3" "$T/out" || fail "sigma column message: $(cat "$T/out")"
"$CLI" decompose "$T/two.txt" --table "$T/exact.tf4" --method simplex > "$T/out" 2>&1 && fail "method accepted"
"$CLI" decompose "$T/two.txt" > "$T/out" 2>&1 && fail "missing --table accepted"
printf 'bad\r\n 35.6 x 0.3' > "$T/bad.tf4"
"$CLI" decompose "$T/two.txt" --table "$T/bad.tf4" > "$T/out" 2>&1 && fail "broken table accepted"
grep -q 'Invalid numeric input' "$T/out" || fail "table message: $(cat "$T/out")"

# ---- least squares: statistics and standard errors as JSON numbers ----
# Six Cauchy lines and a linear background on SiC + Zn, 34.5-45 degrees: the peer program's
# Levenberg-Marquardt from the same start ends at WSSR 52340.93131.
printf 'six\r\n 35.65 100 0.5\r\n 36.35 200 0.3\r\n 38.95 180 0.25\r\n 42.9 60 1.0\r\n 43.2 800 0.25\r\n 43.32 300 0.25' > "$T/six.tf4"
"$CLI" decompose "$DATA/fitting/SiC_Zn_34.5_45.dat" --table "$T/six.tf4" --shape koshi --method lm \
  --background linear --background-start 40,0 --json > "$T/six.json" || fail "decompose --method lm"
"$CLI" decompose "$DATA/fitting/SiC_Zn_34.5_45.dat" --table "$T/six.tf4" --method lm \
  --background linear --background-start 40 > "$T/out" 2>&1 && fail "one coefficient for a line accepted"
grep -q "needs 2 coefficients" "$T/out" || fail "background start message: $(cat "$T/out")"
python3 - "$T/six.json" <<'PY' || fail "lm json: $(cat "$T/six.json")"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["method"] == "lm" and r["converged"], r
assert isinstance(r["evaluations"], int) and r["evaluations"] > 0
assert r["wssr"] <= 1.001 * 52340.93131, r["wssr"]
assert abs(r["chi2_red"] - r["wssr"] / (526 - 20)) < 1e-6 * r["wssr"]
assert 0 < r["rp"] < 0.1 and 0 < r["rwp"] < 0.1
assert len(r["lines"]) == 6 and len(r["background"]) == 2 and len(r["sigma_background"]) == 2
for l in r["lines"]:
    for k in ("position", "height", "fwhm", "area", "sigma_position", "sigma_height",
              "sigma_fwhm", "sigma_area", "width", "sigma_width"):
        assert isinstance(l[k], float), (k, l)
    assert l["height"] >= 0 and l["fwhm"] > 0 and l["sigma_area"] > 0
    assert isinstance(l["at_bound"], list), l
zn = r["lines"][4]
assert abs(zn["position"] - 43.19404) < 2e-4 and abs(zn["sigma_position"] - 0.00145) < 1e-4, zn
PY

# The same lines with their standard deviations in a third column (sigma = sqrt(y)) give the
# weights "sqrt".
awk '{ printf "%s %s %.12g\n", $1, $2, ($2 > 1 ? sqrt($2) : 1) }' "$DATA/fitting/SiC_Zn_34.5_45.dat" > "$T/sigma.dat"
"$CLI" decompose "$DATA/fitting/SiC_Zn_34.5_45.dat" --table "$T/six.tf4" --shape koshi --method lm \
  --background linear --weight sqrt --json > "$T/sqrt.json" || fail "decompose --weight sqrt"
"$CLI" decompose "$T/sigma.dat" --table "$T/six.tf4" --shape koshi --method lm --background linear \
  --weight column --json > "$T/column.json" || fail "decompose --weight column"
python3 - "$T/sqrt.json" "$T/column.json" <<'PY' || fail "weights: $(cat "$T/sqrt.json" "$T/column.json")"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
assert abs(a["wssr"] - b["wssr"]) < 1e-6 * a["wssr"], (a["wssr"], b["wssr"])
assert a["wssr"] < 2000  # chi-square near the number of points with sigma = sqrt(y)
PY

# fit-single with Levenberg-Marquardt: the statistics of each of its four fits.
"$CLI" fit-single "$T/peak.dat" --method lm --json > "$T/single.json" || fail "fit-single --method lm"
python3 - "$T/single.json" <<'PY' || fail "fit-single json: $(cat "$T/single.json")"
import json, sys
r = json.load(open(sys.argv[1]))
assert len(r["fits"]) == 4
for f in r["fits"]:
    assert f["method"] == "lm"
    for k in ("wssr", "chi2_red", "rp", "rwp", "position", "sigma_position", "fwhm", "area"):
        assert isinstance(f[k], (int, float)), (k, f)
# The first fit is the data's own shape: it fits exactly.
assert r["fits"][0]["rwp"] < 1e-9 and abs(r["fits"][0]["position"] - 43.3) < 1e-9
PY
echo OK
