#!/bin/bash
# rprofile-cli digitize: the three methods on small generated pictures, calibration, colour
# range, column ranges, transparency, and the errors.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# ppm FILE W H R,G,B [X0,Y0,X1,Y1,R,G,B ...]: a plain PPM of background R,G,B with filled
# rectangles (corners included).
ppm() {
    local file=$1 w=$2 h=$3 bg=$4
    shift 4
    awk -v w="$w" -v h="$h" -v bg="$bg" -v rects="$*" 'BEGIN {
        n = split(rects, R, " ")
        print "P3"; print w, h; print 255
        split(bg, B, ",")
        for (y = 0; y < h; y++) for (x = 0; x < w; x++) {
            c = B[1] " " B[2] " " B[3]
            for (i = 1; i <= n; i++) {
                split(R[i], r, ",")
                if (x >= r[1] && x <= r[3] && y >= r[2] && y <= r[4]) c = r[5] " " r[6] " " r[7]
            }
            print c
        }
    }' > "$file"
}
lines() { tr -d '\r' < "$1" | wc -l | tr -d ' '; }

# A one-pixel black line at row 100 of a 300-row picture: one point per column but the last.
ppm "$T/line.ppm" 50 300 255,255,255 10,100,39,100,0,0,0
out=$("$CLI" digitize "$T/line.ppm" "$T/line.txt" --method strip)
check "summary" "29 points: $T/line.ppm -> $T/line.txt" "$out"
check "first point" $'    10.00000       66.887\r' "$(head -n 1 "$T/line.txt")"
check "last point" $'    38.00000       66.887\r' "$(tail -n 1 "$T/line.txt")"
"$CLI" digitize --quiet "$T/line.ppm" "$T/pic.txt" --method picture || fail=1
check "picture: no continuation test" 30 "$(lines "$T/pic.txt")"

# Calibration: column 350 between 100 (20) and 600 (70) has the abscissa 45; rows 50 (1000)
# and 250 (0) put row 100 at 750.
ppm "$T/cal.ppm" 700 300 255,255,255 340,100,360,100,0,0,0
"$CLI" digitize --quiet "$T/cal.ppm" "$T/cal.txt" --method strip --left 100 --right 600 \
    --x-cal 20,70 --top 50 --bottom 250 --y-cal 1000,0 || fail=1
check "calibrated point" $'    45.00000      750.000\r' "$(grep '^    45.00000' "$T/cal.txt")"
check "calibrated count" 20 "$(lines "$T/cal.txt")"

# Column range, colour range and all points: a red line over a black one, both over black
# grid columns; only red counts between columns 5 and 14.
ppm "$T/red.ppm" 30 200 255,255,255 0,120,29,120,0,0,0 0,80,29,80,220,30,30 0,60,29,60,240,10,10
"$CLI" digitize --quiet "$T/red.ppm" "$T/red.dat" --method picture --range between \
    --left 5 --right 14 --from 200,0,0 --to 255,40,40 || fail=1
check "red only, one per column" 10 "$(lines "$T/red.dat")"
check "lowest red row" $'     5.00000;       60.396\r' "$(head -n 1 "$T/red.dat")"
"$CLI" digitize --quiet "$T/red.ppm" "$T/red2.dat" --method picture --range between \
    --left 5 --right 14 --from 200,0,0 --to 255,40,40 --all-points || fail=1
check "all points" 20 "$(lines "$T/red2.dat")"
check "second point of a column" $'     5.00000;       70.297\r' "$(sed -n 2p "$T/red2.dat")"
"$CLI" digitize --quiet "$T/red.ppm" "$T/right.dat" --method strip --range right --right 9 || fail=1
check "range right: columns 0..9" 10 "$(lines "$T/right.dat")"

# Plate photometry: a uniform mid-grey band, reference positions in reverse order.
ppm "$T/plate.ppm" 40 30 255,255,255 0,10,39,19,128,128,128
"$CLI" digitize --quiet "$T/plate.ppm" "$T/plate.txt" --method plate --left 25 --right 5 \
    --top 19 --bottom 10 || fail=1
check "plate columns" 21 "$(lines "$T/plate.txt")"
check "plate first" $'     5.00000       49.804\r' "$(head -n 1 "$T/plate.txt")"
check "plate values" "49.804" "$(tr -d '\r' < "$T/plate.txt" | awk '{print $2}' | sort -u)"

# A transparent background is white paper, not black ink.
"$CLI" digitize --quiet "$DATA/digitizing/transparent-line.png" "$T/png.txt" --method picture \
    || fail=1
check "transparent png" 30 "$(lines "$T/png.txt")"
check "transparent png row" $'     0.00000       91.935\r' "$(head -n 1 "$T/png.txt")"

# Output by extension: .tf1 has the array's name in its header.
"$CLI" digitize --quiet "$T/line.ppm" "$T/line.tf1" --method strip || fail=1
check "tf1 header" $'X Y Text Format (1) of Data for KVS1\r' "$(head -n 1 "$T/line.tf1")"
# ... and the exchange formats as every command writes them (the help names them all).
"$CLI" digitize --quiet "$T/line.ppm" "$T/line.csv" --method strip || fail=1
check "csv names" "x,y" "$(sed -n 2p "$T/line.csv")"
"$CLI" help digitize | grep -q "by its extension (.*\.xy \.xye \.csv;" || { echo "FAIL: help lists .xy .xye .csv"; fail=1; }

# Errors: a message, a non-zero exit, and the old output left as it was.
echo old > "$T/keep.txt"
printf 'not a picture' > "$T/bad.png"
if "$CLI" digitize "$T/bad.png" "$T/keep.txt" --method strip 2> "$T/err"; then
    echo "FAIL: unreadable picture accepted"; fail=1
fi
grep -q "bad.png" "$T/err" || { echo "FAIL: message does not name the picture"; cat "$T/err"; fail=1; }
check "old output kept" "old" "$(cat "$T/keep.txt")"
for bad in "--method scan" "--method strip --from 1,2" "--method strip --to 0,0,256" \
    "--method strip --range middle" "--method strip --x-cal 1;2" "--method strip --left x" \
    "--method strip --frobnicate" ""; do
    # shellcheck disable=SC2086
    if "$CLI" digitize "$T/line.ppm" "$T/keep.txt" $bad 2> /dev/null; then
        echo "FAIL: accepted: $bad"; fail=1
    fi
done
check "old output kept after bad options" "old" "$(cat "$T/keep.txt")"
"$CLI" digitize "$T/line.ppm" --method strip > /dev/null 2>&1
check "one file argument" "2" "$?"

# Only regular files are read (a FIFO is refused at once, not waited on) and only the formats
# offered, by their first bytes: an ICNS that would ask for gigabytes is no picture here, nor
# is a picture of another kind named .png. SVG needs the workbench (its text needs a GUI
# application): refused with a message instead of aborting the program.
mkfifo "$T/fifo.png"
head -c 278 "$(dirname "$0")/../../fuzz/seeds/fuzz_picture/seed-icns" | tail -c +2 > "$T/big.icns"
cp "$T/big.icns" "$T/icns.png"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><text x="1" y="8">7</text></svg>' > "$T/text.svg"
for f in fifo.png:"именованный канал" big.icns:"не картинка" icns.png:"не картинка" text.svg:"SVG"; do
    name=${f%%:*} why=${f#*:}
    timeout 10 "$CLI" digitize "$T/$name" "$T/keep.txt" --method strip 2> "$T/err"
    status=$?
    check "$name refused" 1 "$status"
    grep -qF "$T/$name" "$T/err" && grep -qF "$why" "$T/err" ||
        { echo "FAIL: $name: $(cat "$T/err")"; fail=1; }
done
check "old output kept after refused pictures" "old" "$(cat "$T/keep.txt")"

# A program without its picture reader says so; the other commands do not need it.
mkdir "$T/alone" && cp "$CLI" "$T/alone/"
if "$T/alone/$(basename "$CLI")" digitize "$T/line.ppm" "$T/alone.txt" --method strip 2> "$T/err"; then
    echo "FAIL: digitized without the picture reader"; fail=1
fi
grep -q "librprofile-picture.so" "$T/err" || { echo "FAIL: no word of the reader"; cat "$T/err"; fail=1; }
"$T/alone/$(basename "$CLI")" hexcalc --hkl 1 0 0 > /dev/null || { echo "FAIL: hexcalc alone"; fail=1; }

exit $fail
