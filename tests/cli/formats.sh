#!/bin/bash
# rprofile-cli and the format table: the list of formats, "-" for standard input and output,
# --columns and --block, info of a text with its measurement, and refused input (nothing
# written).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out=$("$CLI" formats) || fail=1
check "formats: the program's .da3 first" ".da3    rw  bin   Профиль .da3 (новая версия)" "$(head -n 1 <<< "$out")"
grep -q '^\.xrdml  r-  text  PANalytical XRDML$' <<< "$out" || { echo "FAIL: no XRDML row"; fail=1; }

# Standard input to standard output: a semicolon text with a decimal comma to .txt.
got=$(printf '2theta;I\r\n10,5;100\r\n11;200\r\n' | "$CLI" convert --quiet --format csv --out-format txt - -) || fail=1
check "csv from stdin" $'    10.50000      100.000\r\n    11.00000      200.000\r' "$got"
printf '1 2\n' | "$CLI" convert --quiet - "$T/x.txt" 2> "$T/err" && { echo "FAIL: - without --format"; fail=1; }
grep -q -- '--format' "$T/err" || { echo "FAIL: the message does not ask for --format"; fail=1; }

# Columns: X, Y and deviations of a three-column text; the index as X.
printf '# x y s\n20 5 1\n21 7 2\n' > "$T/s.xye"
got=$("$CLI" convert --quiet --columns 0,3 "$T/s.xye" - --format txt) || fail=1
check "index and column 3" $'     0.00000        1.000\r\n     1.00000        2.000\r' "$got"
"$CLI" convert --columns 1,9 "$T/s.xye" "$T/y.txt" 2> "$T/err" && { echo "FAIL: column 9 read"; fail=1; }
grep -q "нет столбца 9" "$T/err" || { echo "FAIL: $(cat "$T/err")"; fail=1; }
[ -e "$T/y.txt" ] && { echo "FAIL: output written for a missing column"; fail=1; }
"$CLI" convert --block 2 "$T/s.xye" "$T/y.txt" 2> "$T/err" && { echo "FAIL: block 2 read"; fail=1; }
grep -q "блока 2 нет" "$T/err" || { echo "FAIL: $(cat "$T/err")"; fail=1; }

# info of a text: format, blocks, measurement.
out=$("$CLI" info "$T/s.xye") || fail=1
check "info format" "format: Текст из столбцов X Y σ (xye)" "$(grep '^format:' <<< "$out")"
check "info block" "  block 1: 2 points, 3 columns  <- read" "$(grep '^  block' <<< "$out")"
check "info step" "step: 1" "$(grep '^step:' <<< "$out")"
"$CLI" info --json "$T/s.xye" | python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["blocks"][0]["columns"] == 3 and d["points"] == 2' \
    || { echo "FAIL: info --json"; fail=1; }

# A FIFO, a device and a file without points: refused at once, nothing written.
mkfifo "$T/pipe.xy"
ln -s /dev/zero "$T/zero.txt"
printf 'only words\n' > "$T/empty.csv"
for f in "$T/pipe.xy" "$T/zero.txt" "$T/empty.csv"; do
    if timeout 10 "$CLI" smooth "$f" "$T/out.txt" 2> "$T/err"; then
        echo "FAIL: $f read"; fail=1
    fi
    grep -qF "$f" "$T/err" || { echo "FAIL: the message does not name $f: $(cat "$T/err")"; fail=1; }
    [ -e "$T/out.txt" ] && { echo "FAIL: output written for $f"; fail=1; }
done
exit $fail
