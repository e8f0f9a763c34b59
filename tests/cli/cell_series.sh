#!/bin/bash
# fit-series --phases with --csv, --plot and -j: a cubic cell growing by 0.004 A a pattern, one
# pattern that cannot be read, outputs that would replace an input, parts side by side.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Pseudo-Voigt lines of 1 1 1, 2 0 0, 2 2 0 of a = 4 + 0.004 k A for Cu K-alpha1, shifted by
# 0.02 degrees, every 0.02 degrees from 30 to 70.
for k in 0 1 2 3; do
    awk -v k=$k 'function pv(x, c, h) { t = (x - c) / 0.15; return h * (0.5 * exp(-log(2) * t * t) + 0.5 / (1 + t * t)) }
        function tt(n) { s = 1.54051 * sqrt(n) / (2 * (4 + 0.004 * k)); return 2 * atan2(s, sqrt(1 - s * s)) * 45 / atan2(1, 1) }
        BEGIN { for (i = 0; i <= 2000; i++) { x = 30 + i * 0.02;
            printf "%.2f %.6f\n", x, 10 + pv(x, tt(3) + 0.02, 400) + pv(x, tt(4) + 0.02, 200) + pv(x, tt(8) + 0.02, 300) } }' \
        > "$T/p$k.dat"
done
printf 'no numbers\n' > "$T/broken.dat"
printf 'SiC cubic a=4.003 : 1 1 1, 2 0 0, 2 2 0\n' > "$T/phases.txt"
files=("$T/p0.dat" "$T/p1.dat" "$T/broken.dat" "$T/p2.dat" "$T/p3.dat")
fit=(--phases "$T/phases.txt" --lambda 1.54051 --zero-shift --background constant --start-fwhm 0.25)

out=$("$CLI" fit-series "${files[@]}" "${fit[@]}" --csv "$T/cells.csv" --plot "$T/cells.svg" 2>"$T/err")
check "status with a failed pattern" 1 $?
check "output beside --csv" "" "$out"
grep -q 'broken.dat' "$T/err" || fail "no message on the failed pattern: $(cat "$T/err")"
check "header" "index,file,status,SiC_a,sigma_SiC_a,zero_shift,sigma_zero_shift,wssr,message" \
    "$(head -1 "$T/cells.csv")"
check "rows" 6 "$(wc -l < "$T/cells.csv" | tr -d ' ')"
check "columns of every row" 9 "$(awk -F, '{ print NF }' "$T/cells.csv" | sort -u | tr '\n' ' ' | tr -d ' ')"
check "index and status" "0 good 1 good 2 failed 3 good 4 good" \
    "$(awk -F, 'NR > 1 { printf "%s%s %s", (NR > 2 ? " " : ""), $1, $3 }' "$T/cells.csv")"
check "the cell as built in" "4.0000 4.0040 - 4.0080 4.0120" \
    "$(awk -F, 'NR > 1 { printf "%s%s", (NR > 2 ? " " : ""), ($4 == "" ? "-" : sprintf("%.4f", $4)) }' "$T/cells.csv")"
check "zero shift" "0.0200" "$(awk -F, 'NR == 2 { printf "%.4f", $6 }' "$T/cells.csv")"
check "errors and wssr" 1 "$(awk -F, 'NR == 2 { print ($5 > 0 && $5 < 1e-3 && $8 > 0) }' "$T/cells.csv")"

# Without --csv the table goes to the output, its columns named as the CSV's.
check "text header" "# $(head -1 "$T/cells.csv" | tr ',' '\t')" \
    "$("$CLI" fit-series "${files[@]:0:2}" "${fit[@]}" | head -1)"

# The same patterns named in a list (--files-from, after FILES), as the line series takes them.
printf '%s\n' "${files[@]:1}" > "$T/list.txt"
"$CLI" fit-series "${files[0]}" --files-from "$T/list.txt" "${fit[@]}" --csv "$T/listed.csv" 2> /dev/null
check "--files-from: status" 1 $?
check "--files-from: the same table" "$(cat "$T/cells.csv")" "$(cat "$T/listed.csv")"

head -c 5 "$T/cells.svg" | grep -q '<?xml' || fail "not an SVG: $(head -c 200 "$T/cells.svg")"
for panel in SiC_a zero_shift wssr; do
    grep -q ">$panel</text>" "$T/cells.svg" || fail "no panel $panel in the picture"
done
grep -q '(5 patterns; x: pattern index)' "$T/cells.svg" || fail "picture title"
grep -q 'stroke="#d00000"' "$T/cells.svg" || fail "the failed pattern is not marked"

# An output named as an input is refused before anything is written.
sums=$(md5sum "$T/p1.dat" "$T/phases.txt")
for case in "--csv $T/p1.dat" "--plot $T/phases.txt" "--csv $T/same --plot $T/./same"; do
    # shellcheck disable=SC2086  # the case is an option and its file
    err=$("$CLI" fit-series "$T/p0.dat" "$T/p1.dat" "${fit[@]}" $case 2>&1 >/dev/null)
    check "refused: $case" 2 $?
    echo "$err" | grep -q 'записали бы один файл\|заменил бы входной файл' || fail "$case: $err"
done
check "inputs kept" "$sums" "$(md5sum "$T/p1.dat" "$T/phases.txt")"
[ -e "$T/same" ] && fail "a refused run wrote its table"
# Parts side by side: the rows depend on the split, not on the threads.
for j in 1 4; do
    "$CLI" fit-series "${files[@]}" "${fit[@]}" --split 2 --overlap 1 -j $j --csv "$T/j$j.csv" 2>/dev/null
done
cmp -s "$T/j1.csv" "$T/j4.csv" || fail "-j 1 and -j 4 differ: $(diff "$T/j1.csv" "$T/j4.csv")"
check "split rows" 6 "$(wc -l < "$T/j4.csv" | tr -d ' ')"
check "split cells" "4.0000 4.0040 - 4.0080 4.0120" \
    "$(awk -F, 'NR > 1 { printf "%s%s", (NR > 2 ? " " : ""), ($4 == "" ? "-" : sprintf("%.4f", $4)) }' "$T/j4.csv")"
exit $fail
