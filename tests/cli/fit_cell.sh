#!/bin/bash
# fit-cell: the cell of a synthetic cubic pattern, the text and JSON results, and refusals.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Pseudo-Voigt lines (FWHM 0.3, mixing 0.5) of 1 1 1, 2 0 0, 2 2 0 of a = 4 A for Cu K-alpha1
# (1.54051 A), shifted by 0.02 degrees, every 0.02 degrees from 30 to 70.
awk 'function pv(x, c, h) { t = (x - c) / 0.15; return h * (0.5 * exp(-log(2) * t * t) + 0.5 / (1 + t * t)) }
    function tt(n) { s = 1.54051 * sqrt(n) / 8; return 2 * atan2(s, sqrt(1 - s * s)) * 45 / atan2(1, 1) }
    BEGIN { for (i = 0; i <= 2000; i++) { x = 30 + i * 0.02;
        printf "%.2f %.6f\n", x, 10 + pv(x, tt(3) + 0.02, 400) + pv(x, tt(4) + 0.02, 200) + pv(x, tt(8) + 0.02, 300) } }' \
    > "$T/cubic.dat"
printf '# one phase\nC cubic a=4.003 : 1 1 1, 2 0 0, 2 2 0\n' > "$T/phases.txt"

json=$("$CLI" fit-cell "$T/cubic.dat" --phases "$T/phases.txt" --lambda 1.54051 --zero-shift \
    --background constant --start-fwhm 0.25 --json) || fail "fit-cell failed: $json"
check "a" 4.00000 "$(echo "$json" | jq '.phases[0].a' | awk '{ printf "%.5f", $1 }')"
check "zero shift" 0.0200 "$(echo "$json" | jq .zero_shift | awk '{ printf "%.4f", $1 }')"
check "lines" 3 "$(echo "$json" | jq '.lines | length')"

text=$("$CLI" fit-cell "$T/cubic.dat" --phases "$T/phases.txt" --anode Cu --zero-shift --background constant) ||
    fail "text run failed"
echo "$text" | grep -q '^C cubic:  a = 4\.0' || fail "text: $text"
check "text lines" 3 "$(echo "$text" | grep -c '^C	')"

err=$("$CLI" fit-cell "$T/cubic.dat" --phases "$T/phases.txt" --range 30 50 2>&1 >/dev/null)
echo "$err" | grep -q 'отражение 2 2 0: положение .* вне профиля' || fail "line beyond the range: $err"
printf 'C cubic a=4 : 1 1\n' > "$T/bad.txt"
err=$("$CLI" fit-cell "$T/cubic.dat" --phases "$T/bad.txt" 2>&1 >/dev/null)
echo "$err" | grep -q 'bad.txt, строка 1: «1 1» не является тройкой целых h k l' || fail "bad file: $err"
"$CLI" fit-cell "$T/cubic.dat" >/dev/null 2>&1 && fail "no --phases accepted"
"$CLI" fit-cell "$T/cubic.dat" --phases "$T/phases.txt" --lambda 1.5 --anode Cu >/dev/null 2>&1 &&
    fail "--lambda and --anode accepted"
# fit-series --phases: the cell against the pattern index, a pattern that cannot be read marked.
awk 'function pv(x, c, h) { t = (x - c) / 0.15; return h * (0.5 * exp(-log(2) * t * t) + 0.5 / (1 + t * t)) }
    function tt(n) { s = 1.54051 * sqrt(n) / 8.016; return 2 * atan2(s, sqrt(1 - s * s)) * 45 / atan2(1, 1) }
    BEGIN { for (i = 0; i <= 2000; i++) { x = 30 + i * 0.02;
        printf "%.2f %.6f\n", x, 10 + pv(x, tt(3) + 0.02, 400) + pv(x, tt(4) + 0.02, 200) + pv(x, tt(8) + 0.02, 300) } }' \
    > "$T/warm.dat"
printf 'no numbers\n' > "$T/broken.dat"
series=$("$CLI" fit-series "$T/cubic.dat" "$T/broken.dat" "$T/warm.dat" --phases "$T/phases.txt" \
    --lambda 1.54051 --zero-shift --background constant --start-fwhm 0.25)
[ $? -eq 1 ] || fail "a failed pattern must make the exit status 1"
check "series rows" 4 "$(echo "$series" | wc -l | tr -d ' ')"
check "series header" "C_a" "$(echo "$series" | head -1 | cut -f4)"
check "first a" 4.00000 "$(echo "$series" | awk -F'\t' '$1 == 0 { printf "%.5f", $4 }')"
check "unread" failed "$(echo "$series" | awk -F'\t' '$1 == 1 { print $3 }')"
check "warmer a" 4.00800 "$(echo "$series" | awk -F'\t' '$1 == 2 { printf "%.5f", $4 }')"
json=$("$CLI" fit-series "$T/cubic.dat" "$T/warm.dat" --phases "$T/phases.txt" --lambda 1.54051 \
    --zero-shift --background constant --start-fwhm 0.25 --json) || fail "series --json: $json"
check "json lines" 2 "$(echo "$json" | jq -s 'map(select(has("index"))) | length')"
exit $fail
