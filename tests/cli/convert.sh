#!/bin/bash
# rprofile-cli convert: reading by the input's extension, writing by the output's.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A complete .drn file: positions from the start and the step, counts per second.
"$CLI" convert --quiet "$DATA/text/complete.drn" "$T/a.txt" || fail=1
check "drn -> txt" $'    12.50000       10.000\r\n    12.52000       25.000\r\n    12.54000       40.000\r\n    12.56000       15.000\r' "$(cat "$T/a.txt")"

# .txt written by convert reads back whole (no caption line), through .tx5 and .tf1.
"$CLI" convert --quiet "$T/a.txt" "$T/b.tx5" || fail=1
check "txt -> tx5" $'Export\r\n1\r\n4\r\n 12.5000\r\n  0.0200\r\nExport\r\n      10\r\n      25\r\n      40\r\n      15' "$(cat "$T/b.tx5")"
out=$("$CLI" convert "$T/b.tx5" "$T/c.tf1")
check "summary line" "4 points: $T/b.tx5 -> $T/c.tf1" "$out"
check "tx5 -> tf1 header" $'X Y Text Format (1) of Data for KV_XY\r' "$(head -n 1 "$T/c.tf1")"

# --caption sets the caption: the first line of .frm (written in Windows-1251).
"$CLI" convert --quiet --caption "NaCl 01" "$T/c.tf1" "$T/d.frm" || fail=1
check "caption of frm" $'NaCl 01\r' "$(head -n 1 "$T/d.frm")"
check "frm line 2" $'   12.500000 4     0.020000\r' "$(sed -n 2p "$T/d.frm")"

# An unknown output extension writes text format (1); an unknown input one is refused.
"$CLI" convert --quiet "$T/d.frm" "$T/e.out" || fail=1
check "unknown output -> tf1" $'X Y Text Format (1) of Data for KV_XY\r' "$(head -n 1 "$T/e.out")"
if "$CLI" convert "$T/e.out" "$T/f.txt" 2> "$T/err"; then
    echo "FAIL: unknown input extension accepted"; fail=1
fi
grep -q "e.out" "$T/err" || { echo "FAIL: message does not name the file"; fail=1; }

# A write that cannot be made says why in the interface's language (the system's own text
# was English under the Russian messages): no such folder, or a folder in place of the file.
mkdir "$T/folder"
for c in "$T/no/such/x.txt|папка не найдена" "$T/folder|это папка"; do
    "$CLI" convert "$T/d.frm" "${c%%|*}" > /dev/null 2> "$T/err"
    check "write to ${c%%|*}" "rprofile-cli convert: Не удалось записать файл \"${c%%|*}\": ${c#*|}" "$(cat "$T/err")"
done

# Bad input: the reader's message, a non-zero exit, and no output file.
printf 'caption\r\n1 2\r\n3 x\r\n' > "$T/bad.tf1"
if "$CLI" convert "$T/bad.tf1" "$T/g.txt" 2> "$T/err"; then
    echo "FAIL: bad input accepted"; fail=1
fi
grep -q "Invalid numeric input" "$T/err" || { echo "FAIL: no 'Invalid numeric input'"; cat "$T/err"; fail=1; }
[ -e "$T/g.txt" ] && { echo "FAIL: output written for bad input"; fail=1; }

# Fewer than two points cannot be written as .frm; the old file stays.
printf '1 2\r\n' > "$T/one.txt"
echo old > "$T/h.frm"
if "$CLI" convert "$T/one.txt" "$T/h.frm" 2> /dev/null; then
    echo "FAIL: frm of one point written"; fail=1
fi
check "old frm kept" "old" "$(cat "$T/h.frm")"

# Binary kinds: .da3 keeps the profile, .s2d its whole counts per second.
"$CLI" convert --quiet "$T/a.txt" "$T/p.da3" || fail=1
"$CLI" convert --quiet "$T/p.da3" "$T/p.txt" || fail=1
check "txt -> da3 -> txt" "$(cat "$T/a.txt")" "$(cat "$T/p.txt")"
"$CLI" convert --quiet "$T/p.da3" "$T/p.s2d" || fail=1
"$CLI" convert --quiet "$T/p.s2d" "$T/q.txt" || fail=1
check "s2d -> txt" $'    12.50000       10.000\r' "$(head -n 1 "$T/q.txt")"

# --format names the format of "-" only: a named input is read by its own extension.
"$CLI" convert --quiet "$T/p.da3" - --format tf1 > "$T/r.tf1" || fail=1
check "da3 to standard output" $'X Y Text Format (1) of Data for KV_XY\r' "$(head -n 1 "$T/r.tf1")"
"$CLI" convert --quiet "$T/d.frm" "$T/frm.txt" || fail=1
check "frm read as frm" "$(cat "$T/frm.txt")" "$("$CLI" convert --quiet "$T/d.frm" - --format txt)"

# Standard input is kept in a file that has no name in any folder: nothing stays behind when
# the process is killed while it reads.
mkdir "$T/tmp"
mkfifo "$T/fifo"
TMPDIR="$T/tmp" "$CLI" convert --quiet - "$T/s.txt" --format txt < "$T/fifo" &
pid=$!
exec 3> "$T/fifo"
printf '1 2\n3 4\n' >&3
for _ in $(seq 100); do
    ls -l "/proc/$pid/fd" 2> /dev/null | grep -qF "$T/tmp/" && break
    sleep 0.1
done
ls -l "/proc/$pid/fd" | grep -qF "$T/tmp/" || fail "standard input is not kept in TMPDIR"
kill -9 "$pid"
wait "$pid" 2> /dev/null
exec 3>&-
check "nothing left in TMPDIR" "" "$(ls -A "$T/tmp")"

# The exchange formats: "# " header lines, LF, the shortest numbers, which read back exactly
# (each number below is its own shortest form); .csv names its columns.
printf 'scan 7\n20 100.25\n20.02 0.1\n20.04 5e-324\n20.06 123456.789\n20.08 1e+300\n' > "$T/src.xy"
for ext in xy xye csv; do
    "$CLI" convert --quiet "$T/src.xy" "$T/e.$ext" || fail=1
    "$CLI" convert --quiet "$T/e.$ext" "$T/back.xy" || fail=1
    check "$ext read back" "$(tail -n 5 "$T/src.xy")" "$(grep -v '^#' "$T/back.xy")"
done
check "xy" $'# scan 7\n20 100.25\n20.02 0.1' "$(head -n 3 "$T/e.xy")"
check "csv" $'# scan 7\nx,y\n20,100.25' "$(head -n 3 "$T/e.csv")"
check "xye: sigma = sqrt(y)" $'# scan 7\n# sigma: sqrt(y), 1 where y <= 1\n20 100.25 10.012492197250394\n20.02 0.1 1' "$(head -n 4 "$T/e.xye")"
# The sigma of an .xye input (or of --columns X,Y,S) is kept.
printf '10 100 9\n10.5 25 4.5\n' > "$T/s.xye"
"$CLI" convert --quiet "$T/s.xye" "$T/s2.xye" || fail=1
check "xye keeps sigma" $'# s\n# sigma: given with the points\n10 100 9\n10.5 25 4.5' "$(cat "$T/s2.xye")"
"$CLI" convert --quiet --columns 1,3,2 "$T/s.xye" - --format xye > "$T/s3.xye" || fail=1
check "sigma of --columns" $'10 9 100\n10.5 4.5 25' "$(grep -v '^#' "$T/s3.xye")"
# The wavelength of the input goes into the header.
{ printf 'SIETRONICS XRD SCAN\r\n20.00\r\n20.50\r\n0.25\r\nCu\r\n1.54056\r\n1-1-1900\r\n'
  printf '0.600\r\nquartz sample\r\nSCANDATA\r\n10\r\n20\r\n30\r\n'; } > "$T/scan.cpi"
"$CLI" convert --quiet "$T/scan.cpi" "$T/scan.xy" || fail=1
grep -qx '# wavelength: 1.54056 A' "$T/scan.xy" || { echo "FAIL: no wavelength line"; cat "$T/scan.xy"; fail=1; }
# ... and comes back when the written file is read: a doublet of it takes that wavelength.
check "wavelength read back" "1.54056" "$("$CLI" info --json "$T/scan.xy" | jq -c .measurement.wavelength)"
# Batches with such inputs write them under their own names.
"$CLI" smooth --out "$T/sm" "$T/src.xy" "$T/e.csv" > /dev/null 2>&1 || fail=1
[ -s "$T/sm/src.xy" ] && [ -s "$T/sm/e.csv" ] || { echo "FAIL: batch outputs missing"; ls "$T/sm"; fail=1; }

# Missing arguments: usage error.
"$CLI" convert "$T/a.txt" > /dev/null 2>&1
check "one argument" "2" "$?"

exit $fail
