#!/bin/bash
# rprofile-cli: every format convert writes and also reads comes back, through convert, as the
# points written, within what the format stores (the same table as the core round-trip test).
# A format the CLI has no reader for is passed over (the core test names the formats that no
# reader takes); any other failure to read fails.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# 200 evenly spaced points of a peak on a background, with six decimals.
awk 'BEGIN { printf "source\r\n";
             for (i = 0; i < 200; i++) { x = 20 + 0.02 * i;
                 y = 100.37 + 4000 * exp(-((x - 22) / 0.3) ^ 2) + 0.013 * i;
                 printf "%12.6f  %12.6f\r\n", x, y } }' > "$T/src.tf1"

# extension, whether X is stored, tolerance of X, of Y, relative (1) or absolute (0)
formats="txt 1 5.1e-6 5.1e-4 0
dat 1 5.1e-6 5.1e-4 0
tf1 1 5.1e-7 5.1e-7 0
tf2 0 0 5.1e-7 0
tf3 1 5.1e-4 5.1e-4 1
tx5 1 5.1e-5 0.51 0
frm 1 5.1e-7 0.51 0
da1 1 5.1e-4 0.51 0
da2 1 5.1e-4 0.51 0
da3 1 5.1e-4 5.1e-3 0
s2d 1 5.1e-7 0.51 0
xy 1 0 0 0
xye 1 0 0 0
csv 1 0 0 0"

while read -r ext storesX tolX tolY rel; do
    "$CLI" convert --quiet "$T/src.tf1" "$T/p.$ext" || { echo "FAIL: writing .$ext"; fail=1; continue; }
    if ! "$CLI" convert --quiet "$T/p.$ext" "$T/back.tf1" 2> "$T/err"; then
        grep -q "нет чтения для файлов с расширением" "$T/err" && continue
        echo "FAIL: reading .$ext back: $(cat "$T/err")"; fail=1; continue
    fi
    # Line 1 of both is a header; compare the points line by line.
    diff=$(paste -d' ' <(tail -n +2 "$T/src.tf1" | tr -d '\r') <(tail -n +2 "$T/back.tf1" | tr -d '\r') |
        awk -v sx="$storesX" -v tx="$tolX" -v ty="$tolY" -v rel="$rel" '
            function off(got, want, tol) { d = got - want; if (d < 0) d = -d;
                                           w = want < 0 ? -want : want;
                                           return d > (rel ? tol * w : tol) }
            NF != 4 { print "line " NR ": " $0; bad = 1; exit }
            sx && off($3, $1, tx) { print "X of point " NR - 1 ": " $3 " instead of " $1; bad = 1; exit }
            off($4, $2, ty) { print "Y of point " NR - 1 ": " $4 " instead of " $2; bad = 1; exit }
            END { if (!bad && NR != 200) print NR " points instead of 200" }')
    check ".$ext read back" "" "$diff"
done <<< "$formats"

exit $fail
