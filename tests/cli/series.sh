#!/bin/bash
# rprofile-cli fit-series: a generated series of a line drifting in position and width with
# noise; a corrupted file in the middle; the table, JSON lines and picture; a series fitted
# in parts and joined; the start from a result; argument errors.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Pattern i: a Gaussian (the shape's constant 0.6931) at 43 + 0.02 i of FWHM 0.3 + 0.004 i
# and height 1000 on 42 .. 45, with noise of deviation about 5.
n=24
mkdir "$T/s"
for i in $(seq 0 $((n - 1))); do
    awk -v c=$i 'BEGIN { srand(c + 1); printf "pattern %d\n", c;
      p = 43 + 0.02 * c; h = (0.3 + 0.004 * c) / 2;
      for (j = 0; j <= 300; j++) { x = 42 + j * 0.01; t = x - p;
        printf "%.2f %.6f\n", x, 1000 * exp(-0.6931 / (h * h) * t * t) + 10 * (rand() + rand() + rand() - 1.5) } }' \
        > "$T/s/p$(printf %02d $i).tf1"
done
printf 'start\r\n 43.03 900 0.34' > "$T/start.tf4"
files=("$T"/s/p*.tf1)

# ---- the whole series ----
"$CLI" fit-series "${files[@]}" --table "$T/start.tf4" --shape gauss --csv "$T/all.csv" \
    --plot "$T/all.svg" > "$T/out" 2> "$T/err"
check "exit status" 0 $?
check "header + one row per pattern" $((n + 1)) "$(wc -l < "$T/all.csv")"
check "no messages" "" "$(cat "$T/err")"
# Every parameter within four standard errors of the truth (columns: 6 position, 8 height,
# 10 fwhm, each followed by its error).
bad=$(awk -F, 'NR > 1 { i = $2; p = 43 + 0.02 * i; w = 0.3 + 0.004 * i;
    if ($3 != "good" || ($6 - p) ^ 2 > 16 * $7 ^ 2 || ($8 - 1000) ^ 2 > 16 * $9 ^ 2 ||
        ($10 - w) ^ 2 > 16 * $11 ^ 2 || !($7 > 0 && $9 > 0 && $11 > 0)) print }' "$T/all.csv")
check "parameters follow the truth within their errors" "" "$bad"
check "picture with a panel per parameter" 6 "$(grep -c '^<g>' "$T/all.svg")"

# ---- a corrupted file in the middle ----
cp -r "$T/s" "$T/c"
printf 'broken\n42.3 1\n42.31 x\n' > "$T/c/p10.tf1"
"$CLI" fit-series "$T"/c/p*.tf1 --table "$T/start.tf4" --shape gauss --json > "$T/j" 2> "$T/err"
check "exit status with a bad file" 1 $?
check "one JSON line per pattern" $n "$(wc -l < "$T/j")"
check "the bad file is marked" "10 $T/c/p10.tf1 failed false Invalid numeric input: файл \"$T/c/p10.tf1\"" \
    "$(sed -n 11p "$T/j" | jq -r '"\(.index) \(.file) \(.status) \(.run_in) \(.status_text)"' | cut -d, -f1)"
check "the others are good" $((n - 1)) "$(grep -c '"status":"good"' "$T/j")"
# Every line holds the same keys, each once; what is not known is null, never text.
check "keys of a line" "index file status status_text run_in lines background sigma_background wssr chi2_red rp rwp points evaluations" \
    "$(sed -n 1p "$T/j" | jq -r 'keys_unsorted | join(" ")')"
check "keys of a line's line" "position height fwhm area sigma_position sigma_height sigma_fwhm sigma_area width sigma_width" \
    "$(sed -n 1p "$T/j" | jq -r '.lines[0] | keys_unsorted | join(" ")')"
check "the failed line's numbers" "null null 0" "$(sed -n 11p "$T/j" | jq -r '"\(.wssr) \(.lines[0].position) \(.points)"')"
check "summary" "rprofile-cli fit-series: $n patterns: $((n - 1)) good, 0 marked as jumps, 1 failed" "$(tail -1 "$T/err")"

# ---- parts with a run-in, joined ----
for k in 1 2 3; do
    "$CLI" fit-series "${files[@]}" --table "$T/start.tf4" --shape gauss --part $k/3 --overlap 3 \
        --csv "$T/part$k.csv" -j 2 || check "part $k" 0 1
done
check "run-in rows of part 2" "5,6,7" "$(awk -F, '$4 == 1 { printf "%s%s", s, $2; s = "," }' "$T/part2.csv")"
"$CLI" fit-series --merge "$T/part1.csv" "$T/part2.csv" "$T/part3.csv" --csv "$T/merged.csv" 2> "$T/err"
check "merge status" 0 $?
check "merge warnings" "" "$(cat "$T/err")"
check "merged indexes" "$(seq -s, 0 $((n - 1)))" "$(awk -F, 'NR > 1 { printf "%s%s", s, $2; s = "," }' "$T/merged.csv")"
# The joined rows agree with the sequential run to well within their errors.
# (21 columns: the merged position is column 6 + 21.)
far=$(paste -d, "$T/all.csv" "$T/merged.csv" | awk -F, 'NR > 1 && ($6 - $27) ^ 2 > $7 ^ 2 { print $2 }')
check "parts agree with the whole run" "" "$far"
# Without an overlap the joins go unchecked, and both the part and the join say so.
"$CLI" fit-series "${files[@]}" --table "$T/start.tf4" --shape gauss --part 2/3 --overlap 0 \
    --csv "$T/bare2.csv" 2> "$T/err" || check "part without a run-in" 0 1
grep -q -- "--overlap 0: this part has no run-in, so its join with the part before goes unchecked" "$T/err" \
    || check "overlap 0 warning" "a warning" "$(cat "$T/err")"
"$CLI" fit-series --merge "$T/part1.csv" "$T/bare2.csv" --csv "$T/bare.csv" 2> "$T/err"
check "unchecked join" "rprofile-cli fit-series: $T/bare2.csv: the join at pattern 8 goes unchecked (the part has no run-in: --overlap 0)" "$(cat "$T/err")"
# A part whose run-in starts far off the track is reported at the join.
printf 'start\r\n 43.25 900 0.5' > "$T/far.tf4"
"$CLI" fit-series "${files[@]}" --table "$T/far.tf4" --shape gauss --part 2/3 --overlap 1 --iterations 1 \
    --csv "$T/farpart.csv" 2> /dev/null
"$CLI" fit-series --merge "$T/part1.csv" "$T/farpart.csv" --json > "$T/out" 2> "$T/err"
grep -q "farpart.csv: at pattern 7 its run-in is .* standard errors from $T/part1.csv" "$T/err" \
    || check "join warning" "a warning" "$(cat "$T/err")"
"$CLI" fit-series --merge "$T/part1.csv" "$T/part3.csv" --json > "$T/out" 2> "$T/err"
check "gap warning" "rprofile-cli fit-series: patterns 8-12 are missing" "$(cat "$T/err")"

# ---- start from a result, reverse order ----
"$CLI" fit-series "${files[@]:20}" --start "$T/all.csv" --shape gauss --reverse --json > "$T/out"
check "reverse order" "3 2 1 0" "$(jq -r .index "$T/out" | tr '\n' ' ' | sed 's/ $//')"
check "all good from the result" 4 "$(grep -c '"status":"good"' "$T/out")"
"$CLI" fit-series "${files[@]:0:4}" --table "$T/start.tf4" --shape gauss --range 42.5 43.5 --json > "$T/out"
check "range" 4 "$(grep -c '"points":101,' "$T/out")"

# A background fitted with the lines: its terms and their errors are columns of the table.
"$CLI" fit-series "${files[@]:0:3}" --table "$T/start.tf4" --shape gauss --background linear > "$T/out"
check "background columns" "bg_0,sigma_bg_0,bg_1,sigma_bg_1" "$(head -1 "$T/out" | grep -o 'bg_0.*sigma_bg_1')"
check "background rows good" 3 "$(grep -c ',good,' "$T/out")"

# ---- parts side by side, a run killed and continued ----
# Fits of one LM iteration, so that every row depends on where its fit started. In three
# parts with run-ins of three patterns: the same table on one thread and on three.
base=("${files[@]}" --table "$T/start.tf4" --shape gauss --iterations 1 --overlap 3)
split=("${base[@]}" --split 3)
"$CLI" fit-series "${split[@]}" -j 1 --csv "$T/split1.csv" || check "split run" 0 1
"$CLI" fit-series "${split[@]}" -j 3 --csv "$T/split3.csv" --plot "$T/split3.svg" || check "split run" 0 1
cmp -s "$T/split1.csv" "$T/split3.csv" || check "the same table on 1 and 3 threads" same differs
# Killed (SIGKILL, nothing cleaned up) after some rows: complete rows only; a line cut short
# by a kill within its write is dropped by --resume, which then gives the whole run's table
# (and picture) byte for byte. Stopped in the first part, within the second part's first rows,
# deep in it; one chain (--split 1), and a reversed part of a series split across machines.
resumed() {  # resumed STOP WHOLE.csv ARGS...: kill after STOP rows, resume, compare
    local stop=$1 whole=$2
    shift 2
    RPROFILE_TEST_KILL_AFTER_ROWS=$stop "$CLI" fit-series "$@" --csv "$T/k.csv" 2> /dev/null &
    wait $! 2> /dev/null  # (the shell's note of the kill not shown)
    check "killed after $stop rows: status" 137 $?
    check "killed after $stop rows: the header and $stop rows" "$((stop + 1)) $(tail -c 1 "$T/k.csv" | od -An -c | tr -d ' ')" \
        "$(wc -l < "$T/k.csv") \n"
    printf 'p99.tf1,99,go' >> "$T/k.csv"
    "$CLI" fit-series "$@" --csv "$T/k.csv" --plot "$T/k.svg" --resume 2> "$T/err" || check "resume after $stop" 0 1
    cmp -s "$T/k.csv" "$whole" || check "killed after $stop and resumed ($*)" "the whole run's table" "$(diff "$T/k.csv" "$whole" | head -3)"
}
for stop in 3 9 14; do resumed $stop "$T/split3.csv" "${split[@]}" -j 3; done
cmp -s "$T/k.svg" "$T/split3.svg" || check "the picture after --resume" same differs
"$CLI" fit-series "${base[@]}" --split 1 --csv "$T/chain.csv" || check "one chain" 0 1
cmp -s "$T/chain.csv" "$T/split1.csv" && check "a split run differs from one chain" differs same
resumed 7 "$T/chain.csv" "${base[@]}" --split 1
"$CLI" fit-series "${split[@]}" --part 2/2 --reverse --csv "$T/rev.csv" || check "reversed part" 0 1
resumed 4 "$T/rev.csv" "${split[@]}" --part 2/2 --reverse -j 2
# A finished table is left as it is; a missing one is started; another run's table is
# refused and kept.
"$CLI" fit-series "${split[@]}" --part 2/2 --reverse --csv "$T/k.csv" --resume || check "resume of a whole table" 0 1
cmp -s "$T/k.csv" "$T/rev.csv" || check "a finished table stays" same differs
"$CLI" fit-series "${split[@]}" --csv "$T/new.csv" --resume 2> "$T/err" || check "resume without a table" 0 1
cmp -s "$T/new.csv" "$T/split1.csv" || check "resume without a table starts the run" same differs
grep -q "does not exist yet; the run starts at its first pattern" "$T/err" || check "note" "a note" "$(cat "$T/err")"
sum=$(md5sum < "$T/rev.csv")
"$CLI" fit-series "${split[@]}" --csv "$T/rev.csv" --resume > "$T/out" 2>&1 && check "another run's table accepted" 1 0
grep -q "row 1: pattern 14 .*, where this run fits pattern 0 .*give the files and options of the run to continue" "$T/out" ||
    check "another run's table" "its message" "$(cat "$T/out")"
check "another run's table is kept" "$sum" "$(md5sum < "$T/rev.csv")"
cp "${files[0]}" "$T/input.tf1"
"$CLI" fit-series "$T/input.tf1" --table "$T/start.tf4" --shape gauss --csv "$T/input.tf1" > "$T/out" 2>&1 && check "a table over an input accepted" 1 0
cmp -s "$T/input.tf1" "${files[0]}" || check "the input stays" same differs

# ---- argument errors ----
bad_args() {  # bad_args EXPECTED-MESSAGE ARGS...
    local msg=$1
    shift
    "$CLI" fit-series "$@" > "$T/out" 2>&1 && check "accepted: $*" 1 0
    grep -qF -- "$msg" "$T/out" || check "message of $*" "$msg" "$(cat "$T/out")"
}
bad_args "give the start as --table" "${files[0]}"
bad_args "give the start as --table" "${files[0]}" --table "$T/start.tf4" --start "$T/all.csv"
bad_args "no pattern files" --table "$T/start.tf4"
bad_args "unknown --shape 'voigt'" "${files[0]}" --table "$T/start.tf4" --shape voigt
bad_args "--part wants K/N" "${files[0]}" --table "$T/start.tf4" --part 4/3
bad_args "--range wants two numbers A B" "${files[0]}" --table "$T/start.tf4" --range 43 x
bad_args "unknown --background 'cubic'" "${files[0]}" --table "$T/start.tf4" --background cubic
bad_args "unknown --weight 'column'" "${files[0]}" --table "$T/start.tf4" --weight column
bad_args "not a table of a series fit" --merge "$T/start.tf4"
bad_args "--resume goes on with the table of --csv" "${files[0]}" --table "$T/start.tf4" --resume
bad_args "--resume goes on with a fit; --merge joins" --merge "$T/part1.csv" --resume --csv "$T/m.csv"
bad_args "--split and --part cut a fit into parts; --merge fits nothing" --merge "$T/part1.csv" --split 2
bad_args "--split and --part cut a fit into parts; --merge fits nothing" --merge "$T/part1.csv" --part 1/2
bad_args "--split 2 needs a run-in" "${files[0]}" --table "$T/start.tf4" --split 2 --overlap 0
bad_args "--split wants a number of parts from 1" "${files[0]}" --table "$T/start.tf4" --split 0
bad_args "(--plot) заменил бы входной файл" "${files[0]}" --table "$T/start.tf4" --plot "${files[0]}"
bad_args "(--csv) заменил бы входной файл" "${files[0]}" --table "$T/start.tf4" --csv "$T/start.tf4"
{ head -1 "$T/all.csv"; echo "x.tf1,0,failed,0,Invalid numeric input,,,,,,,,,,,,,,,0,0"; } > "$T/none.csv"
bad_args "no good pattern to start from" "${files[0]}" --start "$T/none.csv"
exit $fail
