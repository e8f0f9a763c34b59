#!/bin/bash
# fourier with a background and a standard, warren-averbach and williamson-hall on lines made
# of Gaussians in s = 2 sin(theta)/lambda, whose coefficients are known in closed form.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# gauss FILE S0 SIGMA BACKGROUND: a Gaussian of unit area in s about s0, on 2theta (Cu Ka1)
# over s0 +- 8 sigma in 1201 points, plus a flat background.
gauss() {
    awk -v s0="$2" -v sg="$3" -v bg="$4" 'BEGIN {
        pi = atan2(0, -1); l = 1.54051
        for (i = 0; i <= 1200; i++) {
            s = s0 - 8 * sg + 16 * sg * i / 1200; t = 2 * atan2(s * l / 2, sqrt(1 - (s * l / 2) ^ 2)) * 180 / pi
            printf "%.8f %.8f\r\n", t, bg + exp(-(s - s0) ^ 2 / (2 * sg * sg)) / (sg * sqrt(2 * pi)) }
    }' > "$1"
}
# near A B TOL: |A - B| <= TOL
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

# Fourier: a background of about 4 % of the height is left in by default (and said so),
# the line through the ends or the same flat array takes it off; a standard divides out.
gauss "$T/line.txt" 0.444 0.002 8
gauss "$T/clean.txt" 0.444 0.002 0
printf '30 8\r\n50 8\r\n' > "$T/flat.txt"
m1() { "$CLI" fourier "$@" --json | jq '.rows[1].m'; }
clean=$(m1 "$T/clean.txt")
none=$(m1 "$T/line.txt")
linear=$(m1 "$T/line.txt" --background linear)
array=$(m1 "$T/line.txt" --background "$T/flat.txt")
near "$linear" "$clean" 1e-6 || { echo "FAIL: linear background $linear vs $clean"; fail=1; }
near "$array" "$clean" 1e-6 || { echo "FAIL: array background $array vs $clean"; fail=1; }
near "$none" "$clean" 0.1 && { echo "FAIL: the background left in changes nothing ($none)"; fail=1; }
out=$("$CLI" fourier "$T/line.txt")
check "default 12 harmonics" 13 "$(echo "$out" | grep -vc '^#')"
echo "$out" | grep -q '^# Внимание: края интервала' || { echo "FAIL: no notice of the background"; fail=1; }
check "background in JSON" '"linear"' "$("$CLI" fourier "$T/line.txt" --background linear --json | jq -c .background)"

# Stokes: sample sigma 0.0025 = the line 0.0015 convolved with the standard 0.002.
gauss "$T/sample.txt" 0.444 0.0025 0
gauss "$T/standard.txt" 0.47 0.002 0
json=$("$CLI" fourier "$T/sample.txt" --standard "$T/standard.txt" --count 6 --json)
for n in 1 2 3; do
    L=$(echo "$json" | jq ".rows[$n].d"); M=$(echo "$json" | jq ".rows[$n].m")
    want=$(awk -v L="$L" 'BEGIN { pi = atan2(0, -1); print exp(-2 * pi * pi * 0.0015 ^ 2 * L * L) }')
    near "$M" "$want" 0.003 || { echo "FAIL: Stokes at n = $n: $M vs $want"; fail=1; }
done
check "standard in JSON" "\"$T/standard.txt\"" "$(echo "$json" | jq -c .standard)"

# Warren-Averbach: the same size breadth in s for both orders, a strain breadth growing with
# s: sigma^2 = 0.0015^2 + (s e)^2 with e = 0.002 at s1 = 0.4277 and s2 = 0.8554.
gauss "$T/111.txt" 0.4277 "$(awk 'BEGIN { print sqrt(0.0015^2 + (0.4277 * 0.002)^2) }')" 0
gauss "$T/222.txt" 0.8554 "$(awk 'BEGIN { print sqrt(0.0015^2 + (0.8554 * 0.002)^2) }')" 0
json=$("$CLI" warren-averbach "$T/111.txt" "$T/222.txt" --hkl 1 1 1 --background none --count 8 --json) ||
    { echo "FAIL: warren-averbach"; fail=1; }
check "orders" "[2,2,2] 2" "$(echo "$json" | jq -c '.hkl2, .order' | xargs)"
check "keys" "true" "$(echo "$json" | jq '[has("l"), has("size"), has("strain"), has("l_area"), has("distribution")] | all')"
check "no strain at L = 0" "null" "$(echo "$json" | jq '.strain[0]')"
for k in 2 4; do
    e=$(echo "$json" | jq ".strain[$k]")
    near "$e" 0.002 0.00004 || { echo "FAIL: strain at $k: $e"; fail=1; }
done
"$CLI" warren-averbach "$T/111.txt" "$T/222.txt" --hkl 1 1 1 > "$T/wa.txt" || fail=1
grep -q '^# <L>_area = ' "$T/wa.txt" || { echo "FAIL: text output"; cat "$T/wa.txt"; fail=1; }
"$CLI" warren-averbach "$T/111.txt" "$T/standard.txt" --hkl 1 1 1 > /dev/null 2> "$T/err" &&
    { echo "FAIL: lines that are not two orders accepted"; fail=1; }
grep -q 'не похожи на два порядка' "$T/err" || { echo "FAIL: message"; cat "$T/err"; fail=1; }
"$CLI" warren-averbach "$T/111.txt" "$T/222.txt" > /dev/null 2>&1 && { echo "FAIL: no --hkl accepted"; fail=1; }
# Without --anode the wavelength is the anode of FIRST's (Co here, as fourier and fit-single
# take it), else Cu.
sed 's/1.5405980/1.788965/; s/1.5444260/1.792850/' "$DATA/steps/ratio.xrdml" > "$T/co1.xrdml"
sed 's/1.5405980/1.788965/; s/1.5444260/1.792850/; s/<startPosition>44/<startPosition>98/;
  s/<endPosition>46/<endPosition>102/' "$DATA/steps/ratio.xrdml" > "$T/co2.xrdml"
check "anode of the file" "Co 1.78892" \
  "$("$CLI" warren-averbach "$T/co1.xrdml" "$T/co2.xrdml" --hkl 1 1 1 --count 3 --json | jq -r '"\(.anode) \(.lambda)"')"
check "--anode over the file" "Cu 1.54051" \
  "$("$CLI" warren-averbach "$T/co1.xrdml" "$T/co2.xrdml" --hkl 1 1 1 --count 3 --anode cu --json | jq -r '"\(.anode) \(.lambda)"')"
check "no wavelength: Cu" "Cu" "$("$CLI" warren-averbach "$T/111.txt" "$T/222.txt" --hkl 1 1 1 --json | jq -r .anode)"

# An exponential size distribution, A_S(L) = exp(-L/200 A): Lorentzian orders in s, cut at
# s0 +- 0.05; <L>_area is 200 A, from the first points past the hook.
lorentz() {
    awk -v s0="$2" 'BEGIN { pi = atan2(0, -1); l = 1.54051; w = 1 / (2 * pi * 200)
        for (i = 0; i <= 2000; i++) {
            s = s0 - 0.05 + 0.1 * i / 2000; t = 2 * atan2(s * l / 2, sqrt(1 - (s * l / 2) ^ 2)) * 180 / pi
            printf "%.8f %.10f\r\n", t, w / pi / ((s - s0) ^ 2 + w * w) }
    }' > "$1"
}
lorentz "$T/exp1.txt" 0.4277
lorentz "$T/exp2.txt" 0.8554
json=$("$CLI" warren-averbach "$T/exp1.txt" "$T/exp2.txt" --hkl 1 1 1 --json) || fail=1
near "$(echo "$json" | jq .l_area)" 200 10 || { echo "FAIL: <L>_area $(echo "$json" | jq .l_area) of 200"; fail=1; }
check "initial slope from past the hook" "true" "$(echo "$json" | jq '.slope_from > 0 and .slope_to > .slope_from and .slope_points >= 3')"
"$CLI" warren-averbach "$T/exp1.txt" "$T/exp2.txt" --hkl 1 1 1 | grep -q '^# <L>_area = .* points, L = .* A), <L>_vol' ||
    { echo "FAIL: the range of the initial slope not in the text"; fail=1; }

# Williamson-Hall: Gaussian lines of D = 200 A and e = 0.001 (integral breadth in s is
# 1/D + 2 e s; a Gaussian's full width at half height is its breadth * sqrt(4 ln 2 / pi)).
awk 'BEGIN { pi = atan2(0, -1); l = 1.54051; printf "lines"
    split("0.4277 0.4939 0.6985 0.8191 0.8554", s, " ")
    for (i = 1; i <= 5; i++) { th = atan2(s[i] * l / 2, sqrt(1 - (s[i] * l / 2) ^ 2))
        b = (1 / 200 + 2 * 0.001 * s[i]) * l / cos(th) * 180 / pi
        printf "\r\n %.8f 100 %.8f", 2 * th * 180 / pi, b * sqrt(4 * log(2) / pi) } }' > "$T/lines.tf4"
json=$("$CLI" williamson-hall --table "$T/lines.tf4" --shape gauss --json) || { echo "FAIL: williamson-hall"; fail=1; }
near "$(echo "$json" | jq .size)" 200 0.1 || { echo "FAIL: size $(echo "$json" | jq .size)"; fail=1; }
near "$(echo "$json" | jq .strain)" 0.001 1e-6 || { echo "FAIL: strain $(echo "$json" | jq .strain)"; fail=1; }
check "plot points" 5 "$(echo "$json" | jq '.points | length')"
# The same lines as the decomposition's JSON: area / height is the integral breadth.
awk 'NR > 1 { gsub("\r", ""); printf "%s{\"position\": %s, \"height\": 100, \"area\": %.10f, \"fwhm\": %s}",
        (NR > 2 ? ", " : ""), $1, 100 * $3 / sqrt(4 * log(2) / atan2(0, -1)), $3 }
     BEGIN { printf "{\"method\": \"opti\", \"lines\": [" } END { print "]}" }' "$T/lines.tf4" > "$T/fit.json"
json=$("$CLI" williamson-hall --from-json "$T/fit.json" --json) || { echo "FAIL: --from-json"; fail=1; }
near "$(echo "$json" | jq .size)" 200 0.1 || { echo "FAIL: size from JSON"; fail=1; }
out=$("$CLI" williamson-hall --table "$T/lines.tf4" --shape gauss)
echo "$out" | grep -q "^strain e = 0.00100" || { echo "FAIL: text: $out"; fail=1; }
"$CLI" williamson-hall --table "$T/lines.tf4" --from-json "$T/fit.json" > /dev/null 2>&1 &&
    { echo "FAIL: two sources accepted"; fail=1; }
# A decomposition's JSON given as --table is pointed to --from-json (it read as no lines).
"$CLI" williamson-hall --table "$T/fit.json" > /dev/null 2> "$T/err"
check "JSON as --table: status" 2 $?
grep -q "give the JSON .*fit.json as --from-json" "$T/err" || { echo "FAIL: JSON as --table: $(cat "$T/err")"; fail=1; }
echo "$out" | grep -q "^# no instrumental correction$" || { echo "FAIL: no word of the correction: $out"; fail=1; }
check "no correction in JSON" 'none null' "$(echo "$json" | jq -r '.correction, .standard' | xargs)"

# With a standard: Lorentzian lines of D = 250 A, e = 0.0015, measured with an instrument of
# FWHM^2 = 0.02 tan^2 - 0.005 tan + 0.02 (degrees), whose Lorentzian widths add; the
# standard's lines at other angles. D comes back within 2 %, and far off without it.
awk -v mode=sample 'BEGIN { pi = atan2(0, -1); l = 1.54051; printf "lines"
    split("28.4 47.3 56.1 69.1 76.4 88.0 94.9 106.7", t, " ")
    for (i = 1; i <= 8; i++) { th = t[i] / 2 * pi / 180; s = 2 * sin(th) / l; tn = sin(th) / cos(th)
        inst = sqrt(0.02 * tn * tn - 0.005 * tn + 0.02)
        b = (1 / 250 + 2 * 0.0015 * s) * l / cos(th) * 180 / pi / (pi / 2)
        printf "\r\n %.8f 100 %.8f", t[i], b + inst } }' > "$T/cauchy.tf4"
awk 'BEGIN { printf "standard"
    split("21.4 30.4 37.4 43.5 53.5 63.2 75.8 81.1 90.0 96.0 102.0 109.0", t, " ")
    for (i = 1; i <= 12; i++) { th = t[i] / 2 * atan2(0, -1) / 180; tn = sin(th) / cos(th)
        printf "\r\n %.8f 500 %.8f", t[i], sqrt(0.02 * tn * tn - 0.005 * tn + 0.02) } }' > "$T/std.tf4"
json=$("$CLI" williamson-hall --table "$T/cauchy.tf4" --shape koshi --standard "$T/std.tf4" --json) ||
    { echo "FAIL: williamson-hall --standard"; fail=1; }
near "$(echo "$json" | jq .size)" 250 5 || { echo "FAIL: size with the standard $(echo "$json" | jq .size)"; fail=1; }
check "rule" '"lorentz"' "$(echo "$json" | jq -c .correction)"
plain=$("$CLI" williamson-hall --table "$T/cauchy.tf4" --shape koshi --json | jq .size)
near "$plain" 250 25 && { echo "FAIL: the instrument changes nothing ($plain)"; fail=1; }
"$CLI" williamson-hall --table "$T/cauchy.tf4" --shape koshi --standard "$T/std.tf4" |
    grep -q "^# instrumental correction by the standard .*std.tf4: lorentz (beta - beta_inst)$" ||
    { echo "FAIL: the rule not named in the text"; fail=1; }
"$CLI" williamson-hall --help | grep -q 'sqrt(beta^2 - beta_inst^2)' || { echo "FAIL: rules not in the help"; fail=1; }
# A line no broader than the instrument is refused, naming it.
printf 'std\r\n 20 500 5\r\n 120 500 5' > "$T/wide.tf4"
"$CLI" williamson-hall --table "$T/cauchy.tf4" --shape koshi --standard "$T/wide.tf4" > /dev/null 2> "$T/err" &&
    { echo "FAIL: lines narrower than the standard accepted"; fail=1; }
grep -q 'Линия 1 (2θ = 28,4.*не шире инструментальной' "$T/err" || { echo "FAIL: message"; cat "$T/err"; fail=1; }

printf '{"lines": [{"position": 40}]}' > "$T/bad.json"
"$CLI" williamson-hall --from-json "$T/bad.json" > /dev/null 2> "$T/err" && { echo "FAIL: bad JSON accepted"; fail=1; }
grep -q 'нет числа "height"' "$T/err" || { echo "FAIL: JSON message"; cat "$T/err"; fail=1; }
# Only a regular file is read: a FIFO is not waited on, a device not read without end.
mkfifo "$T/fit.fifo"
for f in "$T/fit.fifo" /dev/zero; do
    timeout 10 "$CLI" williamson-hall --from-json "$f" > /dev/null 2> "$T/err"
    check "--from-json $f refused" 1 $?
    grep -qF "Не удалось открыть файл \"$f\"" "$T/err" || { echo "FAIL: $f: $(cat "$T/err")"; fail=1; }
done
exit $fail
