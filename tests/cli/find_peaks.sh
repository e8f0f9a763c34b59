#!/bin/bash
# find-peaks: the maxima of a synthetic profile, its start table read by decompose, and the
# refusals of bad options.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Two Gaussian lines (FWHM 0.3 and 0.4) on a sloping background, every 0.02 degrees.
awk 'BEGIN { for (i = 0; i <= 1000; i++) { x = 30 + i * 0.02;
    y = 50 + 2 * (x - 30) + 500 * exp(-4 * log(2) * ((x - 35) / 0.3) ^ 2) \
        + 120 * exp(-4 * log(2) * ((x - 41.5) / 0.4) ^ 2);
    printf "%.2f %.4f\n", x, y } }' > "$T/two.dat"

out=$("$CLI" find-peaks "$T/two.dat") || fail "find-peaks failed: $out"
check "text rows" 2 "$(echo "$out" | grep -vc '^#')"
check "first position" 35.00 "$(echo "$out" | awk '!/^#/ { printf "%.2f", $1; exit }')"
check "second FWHM" 0.40 "$(echo "$out" | awk '!/^#/ { f = $3 } END { printf "%.2f", f }')"

json=$("$CLI" find-peaks "$T/two.dat" --range 40 45 --json) || fail "json failed"
check "json peaks in the range" 1 "$(echo "$json" | jq '.peaks | length')"
check "json SNR" 4 "$(echo "$json" | jq .min_snr)"

"$CLI" find-peaks "$T/two.dat" --table "$T/start.tf4" --shape pvoigt >/dev/null || fail "table"
check "table lines" 3 "$(awk 'END { print NR }' "$T/start.tf4")"  # the title and two rows
# The table holds the numbers as found, as --json gives them.
found=$("$CLI" find-peaks "$T/two.dat" --json | jq '.peaks[1].fwhm')
check "table FWHM as found" "$(awk -v f="$found" 'BEGIN { printf "%.12g", f }')" \
    "$(awk 'NR == 3 { printf "%.12g", $3 }' "$T/start.tf4")"
fit=$("$CLI" decompose "$T/two.dat" --table "$T/start.tf4" --shape pvoigt --method lm \
    --background linear --json) || fail "decompose of the found lines failed"
check "decompose of the found lines" 2 "$(echo "$fit" | jq '.lines | length')"

for bad in "--range 40" "--range 45 40" "--min-snr 0" "--fwhm -1" "--shape nothing"; do
    # shellcheck disable=SC2086
    "$CLI" find-peaks "$T/two.dat" $bad >/dev/null 2>&1 && fail "accepted $bad"
done
err=$("$CLI" find-peaks "$T/two.dat" --range 90 95 2>&1 >/dev/null)
echo "$err" | grep -q "не меньше 8 точек" || fail "empty range: $err"

# Many patterns at once, as the other measures of a profile take them: a table for each by
# its name, and one shared name refused before any is written.
cp "$T/two.dat" "$T/again.dat"
"$CLI" find-peaks "$T/two.dat" "$T/again.dat" --table "$T/{name}.tf4" --quiet > "$T/out" || fail "two patterns"
check "two peaks of each, a table for each" "4 2" \
    "$(grep -c . "$T/out") $(ls "$T"/two.tf4 "$T"/again.tf4 | wc -l | tr -d ' ')"
check "the tables alike" "$(tail -n +2 "$T/two.tf4")" "$(tail -n +2 "$T/again.tf4")"
"$CLI" find-peaks "$T/two.dat" "$T/again.dat" --table "$T/one.tf4" > /dev/null 2>&1
check "one table for two patterns: status" 2 $?
[ -e "$T/one.tf4" ] && fail "one table for two patterns written"
exit $fail
