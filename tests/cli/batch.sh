#!/bin/bash
# The batch runner: many inputs of one command on several threads, outputs named by folder or
# template, one JSON line per file, a bad file reported while the others go on.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Five single maxima drifting in position; the third file is corrupted.
for i in 0 1 2 3 4; do
    awk -v c=$i 'BEGIN { printf "p%d\n", c; for (j = 0; j <= 200; j++) { x = 42.3 + j * 0.01;
      t = x - 43.2 - c * 0.05; printf "%.2f %.6f\n", x, 900 / (1 + 18.4 * t * t) ^ 2 } }' > "$T/p$i.tf1"
done
printf 'broken\n42.3 1\n42.31 x\n' > "$T/p2.tf1"
inputs=("$T/p0.tf1" "$T/p1.tf1" "$T/p2.tf1" "$T/p3.tf1" "$T/p4.tf1")

# ---- IN OUT commands: the batch writes what single runs write; the bad file fails alone ----
"$CLI" smooth --method median --width 7 "$T/p3.tf1" "$T/single.tf1" > /dev/null
"$CLI" smooth --method median --width 7 --out "$T/sm" -j 3 "${inputs[@]}" > "$T/out" 2> "$T/err"
check "exit status with one bad file" 1 $?
check "same output as a single run" "$(cat "$T/single.tf1")" "$(cat "$T/sm/p3.tf1")"
check "outputs of the good files" "p0.tf1 p1.tf1 p3.tf1 p4.tf1" "$(cd "$T/sm" && echo *)"
check "each line names its input" 4 "$(grep -c "^$T/p[0134].tf1: " "$T/out")"
grep -q "^rprofile-cli smooth: $T/p2.tf1: Invalid numeric input" "$T/err" || check "error of the bad file" x "$(cat "$T/err")"
check "summary" "rprofile-cli smooth: 1 of 5 files failed" "$(tail -1 "$T/err")"

# Template names, and the placeholders in option values.
"$CLI" background --fon "$T/tpl/{name}.fon.txt" --out "$T/tpl/{index:03}_{name}{ext}" \
    "$T/p0.tf1" "$T/p1.tf1" > /dev/null
check "template outputs" "000_p0.tf1 001_p1.tf1 p0.fon.txt p1.fon.txt" "$(cd "$T/tpl" && echo *)"

# ---- JSON lines in input order, whatever the number of threads ----
"$CLI" peak-estimate --json -j 1 "${inputs[@]}" > "$T/j1" 2> /dev/null
check "exit status of the JSON batch" 1 $?
"$CLI" peak-estimate --json -j 4 "${inputs[@]}" > "$T/j4" 2> /dev/null
check "same lines with 1 and 4 threads" "$(cat "$T/j1")" "$(cat "$T/j4")"
check "one line per file" 5 "$(wc -l < "$T/j1")"
check "lines in input order" "0 1 2 3 4" "$(jq -r .index "$T/j1" | tr '\n' ' ' | sed 's/ $//')"
line=$(sed -n 3p "$T/j1")
check "the bad file's line" "{\"index\":2,\"input\":\"$T/p2.tf1\",\"output\":null,\"ok\":false,\"error\":\"Invalid numeric input: файл \\\"$T/p2.tf1\\\", строка 3, текст \\\"x\\\"\"}" "$line"
# The command's own JSON object is the result; the peak moves by 0.05 per file.
check "result of file 4" 43.4 "$(sed -n 5p "$T/j1" | jq '.result.estimators[0].x_max')"

# A report command without JSON prints the single runs one after another.
"$CLI" fit-single "$T/p0.tf1" > "$T/a"
"$CLI" fit-single "$T/p1.tf1" >> "$T/a"
"$CLI" fit-single -j 2 "$T/p0.tf1" "$T/p1.tf1" > "$T/b"
check "reports in order" "$(cat "$T/a")" "$(cat "$T/b")"
# With --out a report goes to a file per input (.json for JSON).
"$CLI" fourier --count 4 --json --out "$T/fo" "$T/p0.tf1" "$T/p1.tf1" > "$T/out"
check "report files" "p0.fourier.json p1.fourier.json" "$(cd "$T/fo" && echo *)"
check "output named in the line" "$T/fo/p1.fourier.json" "$(sed -n 2p "$T/out" | jq -r .output)"

# Leading arguments stay in front of each input (divide MODEL.kvp IN).
printf '[MAIN]\nCount=1\n[PROFILE]\nCount=201\nX1=42.3\nstep=0.01\n[ELEM_0]\nID=1\nParam_Var_0=43.3\nParam_Var_1=900\nParam_Var_2=0.3\n' > "$T/m.kvp"
"$CLI" divide "$T/m.kvp" "$T/p0.tf1" "$T/p1.tf1" --passes 1 --quiet --json > "$T/out" 2>&1
check "divide over two inputs" 2 "$(grep -c '"ok":true' "$T/out")"

# ---- argument errors stop the batch before any file is touched ----
bad_args() {  # bad_args DESCRIPTION EXPECTED-MESSAGE ARGS...
    local what=$1 msg=$2
    shift 2
    rm -rf "$T/none"
    "$CLI" "$@" > "$T/out" 2>&1 && check "$what: accepted" 1 0
    grep -qF -- "$msg" "$T/out" || check "$what: message" "$msg" "$(cat "$T/out")"
    [ -e "$T/none" ] && [ -n "$(ls "$T/none")" ] && check "$what: wrote files" "" "$(ls "$T/none")"
}
bad_args "two inputs, one output" "записали бы один файл" smooth --out "$T/none/{ext}" "$T/p0.tf1" "$T/p1.tf1"
bad_args "same name from two folders" "записали бы один файл" smooth --out "$T/none" "$T/p0.tf1" "$T/sm/p0.tf1"
# An output in place of an input would destroy the measured data: refused, the inputs kept.
mkdir "$T/keep"
cp "$T/p0.tf1" "$T/p1.tf1" "$T/keep/"
printf 'x y\n42.3 1\n42.4 2\n' > "$T/keep/p9.txt"
before=$(md5sum "$T/keep/"*)
bad_args "output over its input" "заменил бы входной файл" smooth --out "$T/keep/." "$T/keep/p0.tf1" "$T/keep/p1.tf1"
bad_args "output over another input" "Файл \"$T/keep/p0.tf1\" (--out) заменил бы входной файл \"$T/keep/p0.tf1\"" smooth \
    --out "$T/keep/p{index:1}.tf1" "$T/keep/p1.tf1" "$T/keep/p0.tf1"
cp "$T/keep/p9.txt" "$T/keep/p9.peak-estimate.txt"
printf 'N x h w\n1 43.2 900 0.3\n' > "$T/keep/t.tf4"
cp "$T/m.kvp" "$T/keep/m.kvp"
before=$(md5sum "$T/keep/"*)
bad_args "report over another input" "заменил бы входной файл" peak-estimate --out "$T/keep" \
    "$T/keep/p9.txt" "$T/keep/p9.peak-estimate.txt"
# The files of output options, templates expanded, against the inputs, the files the other
# options read and each other.
bad_args "option template over its input" "(--fon) заменил бы входной файл \"$T/keep/p0.tf1\"" \
    background --fon '{dir}/{name}{ext}' --out "$T/none" "$T/keep/p0.tf1" "$T/keep/p1.tf1"
bad_args "option template over another input" "(--fon) заменил бы входной файл \"$T/keep/p0.tf1\"" \
    background --fon "$T/keep/p{index:1}.tf1" --out "$T/none" "$T/keep/p1.tf1" "$T/keep/p0.tf1"
bad_args "model over the table" "(--model) заменил бы входной файл \"$T/keep/t.tf4\"" \
    decompose --table "$T/keep/t.tf4" --model "$T/keep/t.tf4" --json "$T/keep/p0.tf1" "$T/keep/p1.tf1"
bad_args "refined model over the model read" "(--save) заменил бы входной файл" \
    divide "$T/keep/m.kvp" --save "$T/keep/m.kvp" "$T/keep/p0.tf1" "$T/keep/p1.tf1"
bad_args "one model file for two inputs" "записали бы один файл \"$T/none/m.txt\" (--model)" \
    decompose --table "$T/keep/t.tf4" --model "$T/none/m.txt" "$T/keep/p0.tf1" "$T/keep/p1.tf1"
bad_args "two options of one input" "--model и --residual записали бы один файл" \
    decompose --table "$T/keep/t.tf4" --model "$T/none/{name}" --residual "$T/none/{name}" -j 1 "$T/keep/p0.tf1"
# A single run is held to the same check (an IN OUT command's OUT may still be its IN).
bad_args "single run: model over its input" "(--model) заменил бы входной файл \"$T/keep/p0.tf1\"" \
    decompose --table "$T/keep/t.tf4" --model "$T/keep/p0.tf1" "$T/keep/p0.tf1"
bad_args "single run: residual over the table" "(--residual) заменил бы входной файл \"$T/keep/t.tf4\"" \
    decompose --table "$T/keep/t.tf4" --residual="$T/keep/t.tf4" "$T/keep/p0.tf1"
bad_args "single run: background over its input" "(--fon) заменил бы входной файл \"$T/keep/p0.tf1\"" \
    background --fon "$T/keep/./p0.tf1" "$T/keep/p0.tf1" "$T/none/p0.tf1"
bad_args "single run: refined model over its input" "(--save) заменил бы входной файл \"$T/keep/p0.tf1\"" \
    divide "$T/keep/m.kvp" --save "$T/keep/p0.tf1" "$T/keep/p0.tf1"
bad_args "single run: two options, one file" "--model и --residual записали бы один файл" \
    decompose --table "$T/keep/t.tf4" --model "$T/none/m" --residual "$T/none/m" "$T/keep/p0.tf1"
check "inputs untouched" "$before" "$(md5sum "$T/keep/"*)"
# A report beside a profile of its input's stem leaves that profile alone.
printf 'x y\n42.3 5\n42.4 6\n' > "$T/keep/p0.txt"
"$CLI" peak-estimate --out "$T/keep" "$T/keep/p0.tf1" || fail "report of p0.tf1"
check "profile beside the report" "$(printf 'x y\n42.3 5\n42.4 6')" "$(cat "$T/keep/p0.txt")"
[ -s "$T/keep/p0.peak-estimate.txt" ] || fail "no report p0.peak-estimate.txt"
bad_args "unknown placeholder" "unknown placeholder {nme}" smooth --out "$T/none/{nme}" "$T/p0.tf1"
bad_args "unknown option" "unknown option --widht" smooth --widht 3 --out "$T/none" "$T/p0.tf1"
bad_args "bad -j" "-j wants a number" smooth -j x --out "$T/none" "$T/p0.tf1"
bad_args "IN OUT without --out" "needs --out" smooth -j 2 "$T/p0.tf1" "$T/p1.tf1"
bad_args "standard input among many" "cannot be one of many" peak-estimate - "$T/p0.tf1"
exit $fail
