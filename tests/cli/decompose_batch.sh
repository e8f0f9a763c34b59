#!/bin/bash
# Levenberg-Marquardt decompositions of many files at once: each file's result depends on its
# own points and options alone, whatever the number of threads, the order of the files or
# the company they come in; standard output holds the JSON lines and nothing else.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Forty profiles of five Cauchy lines on a sloping background, 400 points each, with a
# deterministic ripple for noise; the second line drifts from file to file.
for f in $(seq 0 39); do
    awk -v f=$f 'BEGIN { for (i = 0; i < 400; i++) { x = 30 + i * 0.05; y = 20 + 0.1 * x;
      split("33 36 41 44 47", c, " "); split("500 300 800 200 400", h, " ");
      split("0.3 0.25 0.2 0.4 0.3", w, " "); c[2] += 0.01 * f;
      for (k = 1; k <= 5; k++) { t = (x - c[k]) / (w[k] / 2); y += h[k] / (1 + t * t) }
      printf "%.3f %.4f\n", x, y + 3 * sin(i * 12.9898 + f * 78.233) }}' > "$T/f$f.dat"
    files+=("$T/f$f.dat")
done
printf 's\r\n 33.05 450 0.35\r\n 36.1 250 0.3\r\n 41.05 700 0.25\r\n 44.1 150 0.5\r\n 46.9 300 0.35' > "$T/start.tf4"
run() {  # run JOBS FILES...
    local j=$1
    shift
    "$CLI" decompose "$@" --table "$T/start.tf4" --shape koshi --method lm --background linear \
        --json -j "$j" 2> "$T/err"
}
run 1 "${files[@]}" > "$T/j1" || fail "decompose -j 1: $(cat "$T/err")"
check "standard error of -j 1" "" "$(cat "$T/err")"
check "one line per file" 40 "$(wc -l < "$T/j1")"
python3 -c 'import json, sys; [json.loads(l) for l in open(sys.argv[1])]' "$T/j1" \
    || fail "a line of standard output is not JSON"
for round in 1 2 3; do
    run 8 "${files[@]}" > "$T/j8" || fail "decompose -j 8: $(cat "$T/err")"
    check "-j 8 run $round as -j 1" "$(cat "$T/j1")" "$(cat "$T/j8")"
    check "standard error of -j 8 run $round" "" "$(cat "$T/err")"
done

# The results alone: without index and input, the same for the files reversed and for a
# file fitted by itself.
results() { jq -c 'del(.index, .input)' "$1"; }
reversed=()
for ((k = 39; k >= 0; k--)); do reversed+=("${files[$k]}"); done
run 8 "${reversed[@]}" > "$T/rev" || fail "reversed order"
check "results in reversed order" "$(results "$T/j1")" "$(results "$T/rev" | tac)"
run 1 "${files[17]}" > "$T/alone" || fail "one file"
check "a file alone" "$(results "$T/j1" | sed -n 18p)" "$(results "$T/alone")"
exit $fail
