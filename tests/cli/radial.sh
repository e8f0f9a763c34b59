#!/bin/bash
# radial: every stage on a generated amorphous profile, and the refusals.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

awk 'BEGIN { for (i = 0; i <= 1300; i++) { x = 10 + i * 0.1; printf "%.2f %.4f\n", x, 1000 + 800 * exp(-((x - 40) / 4) ^ 2) + 2 * x } }' > "$T/amorph.txt"

expect_points() {  # stage, expected number of points, extra options
    local stage="$1" n="$2"
    shift 2
    "$CLI" radial "$T/amorph.txt" "$T/$stage.tf1" --stage "$stage" "$@" > "$T/log" \
        || fail "stage $stage: $(cat "$T/log")"
    local got=$(($(wc -l < "$T/$stage.tf1") - 1))
    [ "$got" = "$n" ] || fail "stage $stage: $got points"
}
expect_points corrected 1301 --material W
expect_points normalised 1301 --material W
grep -q "normalisation factor K" "$T/log" || fail "K not reported"
expect_points structure 1301 --material W
expect_points integral 1000 --damping --material W
grep -q "^Этап 3  // множитель: 1000 points" "$T/log" || fail "title: $(cat "$T/log")"
expect_points rdf 1001 --rho 0.063 --material W
expect_points pair 1000 --rmin 2.1 --material WSi2 --polarisation

# Pair function: zero below r_min (rows 2..210 of the file hold r = 0.01 .. 2.09).
nonzero=$(tr -d '\r' < "$T/pair.tf1" | sed -n '2,210p' | awk '$2 != 0' | wc -l)
[ "$nonzero" = 0 ] || fail "pair function not zero below r_min"

# Stage 3a at r = 10 adds 4 pi 100 rho0 = 79.17 to the integral.
i10=$(tr -d '\r' < "$T/integral.tf1" | tail -1 | awk '{print $2}')
"$CLI" radial "$T/amorph.txt" "$T/rdf2.tf1" --material W --stage rdf --damping > /dev/null || fail rdf
r10=$(tr -d '\r' < "$T/rdf2.tf1" | tail -1 | awk '{print $2}')
awk -v a="$i10" -v b="$r10" 'BEGIN { d = b - a - 79.168; exit !(d < 0.01 && d > -0.01) }' \
    || fail "rdf at r = 10: $i10 -> $r10"

# The Lorch function in the integral is named in the title.
expect_points integral 1000 --lorch --material W
grep -q "^Этап 3  // Лорх: 1000 points" "$T/log" || fail "Lorch title: $(cat "$T/log")"

# Points at or below alpha: a message naming them, no output file.
"$CLI" radial "$T/amorph.txt" "$T/bad.txt" --material W --alpha 10.15 --stage corrected > "$T/log" 2>&1 \
    && fail "points below alpha accepted"
grep -q "N = 0 (2θ = 10), N = 1 (2θ = 10.1)" "$T/log" || fail "message: $(cat "$T/log")"
[ -e "$T/bad.txt" ] && fail "output written after a refusal"
"$CLI" radial "$T/amorph.txt" "$T/x.txt" --material Fe --stage corrected > /dev/null 2>&1 && fail "material Fe"
"$CLI" radial "$T/amorph.txt" "$T/x.txt" --material W --stage fourier > /dev/null 2>&1 && fail "stage fourier"
"$CLI" radial "$T/amorph.txt" "$T/x.txt" --stage rdf > /dev/null 2>&1 && fail "no material"

# Another wavelength: s = 4 pi sin(theta)/lambda, so Mo K-alpha1 stretches every abscissa by
# 1.541768/0.7093 and changes what the later stages see; --anode Mo is its K-alpha1 0.70926.
"$CLI" radial "$T/amorph.txt" "$T/mo.tf1" --material W --stage corrected --lambda 0.7093 > /dev/null \
    || fail "--lambda 0.7093"
"$CLI" radial "$T/amorph.txt" "$T/cu.tf1" --material W --stage corrected > /dev/null || fail "default"
paste <(tr -d '\r' < "$T/cu.tf1" | sed 1d) <(tr -d '\r' < "$T/mo.tf1" | sed 1d) |
    awk '{ r = $3 / $1 - 1.541768 / 0.7093; if (r < 0) r = -r; if (r > m) m = r; if ($2 != $4) d++ }
         END { exit !(NR == 1301 && m < 1e-5 && d == 0) }' || fail "abscissas at 0.7093 A"
"$CLI" radial "$T/amorph.txt" "$T/mo_anode.tf1" --material W --stage corrected --anode Mo > /dev/null \
    || fail "--anode Mo"
"$CLI" radial "$T/amorph.txt" "$T/mo_table.tf1" --material W --stage corrected --lambda 0.70926 > /dev/null \
    || fail "--lambda 0.70926"
cmp -s "$T/mo_table.tf1" "$T/mo_anode.tf1" || fail "--anode Mo is not its K-alpha1"
k() { "$CLI" radial "$T/amorph.txt" "$T/k.tf1" --material W --stage normalised --json "$@" | jq .k; }
[ "$(k)" != "$(k --lambda 0.7093)" ] || fail "the wavelength does not reach the normalisation"
check "lambda in the JSON" 0.7093 "$("$CLI" radial "$T/amorph.txt" "$T/k.tf1" --material W --stage corrected --lambda 0.7093 --json | jq .lambda)"
for bad in "--lambda 0" "--lambda -1" "--lambda x" "--anode Xx" "--anode Mo --lambda 0.7"; do
    # shellcheck disable=SC2086
    "$CLI" radial "$T/amorph.txt" "$T/x.txt" --material W --stage corrected $bad > /dev/null 2>&1
    check "exit status of $bad" 2 $?
done
echo OK
exit $fail
