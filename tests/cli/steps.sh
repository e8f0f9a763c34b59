#!/bin/bash
# rprofile-cli smooth, background, doublet and wavelet: results written by extension, the
# protocol lines printed, bad options and bad input refused without writing anything.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
refused() {  # refused DESCRIPTION MESSAGE-PART OUTFILE COMMAND...
    local what=$1 msg=$2 out=$3
    shift 3
    if "$@" > /dev/null 2> "$T/err"; then
        echo "FAIL: $what accepted"; fail=1
    fi
    grep -q -- "$msg" "$T/err" || { echo "FAIL: $what: no '$msg' in"; cat "$T/err"; fail=1; }
    [ -e "$out" ] && { echo "FAIL: $what wrote $out"; fail=1; }
}

# y = x^2 on five points.
printf '1 1\r\n2 4\r\n3 9\r\n4 16\r\n5 25\r\n' > "$T/q.txt"

out=$("$CLI" smooth --width 3 "$T/q.txt" "$T/lin.txt")
check "linear line" "Линейное сглаживание по 3 точкам" "$out"
check "linear values" $'     1.00000        1.000\r\n     2.00000        4.667\r\n     3.00000        9.667\r\n     4.00000       16.667\r\n     5.00000       25.000\r' "$(cat "$T/lin.txt")"
# The protocol names the width as given; the run uses the odd width above it (5 points here).
out=$("$CLI" smooth --width 4 "$T/q.txt" "$T/lin4.txt")
check "linear width 4 line" "Линейное сглаживание по 4 точкам" "$out"
check "linear width 4 middle" $'     3.00000       11.000\r' "$(sed -n 3p "$T/lin4.txt")"
# The cubic smoother keeps a parabola.
out=$("$CLI" smooth --method cubic "$T/q.txt" "$T/kub.txt")
check "cubic line" "Кубическое сглаживание по 5 точкам" "$out"
check "cubic values" "$(cat "$T/q.txt" | awk '{printf "%12.5f %12.3f\r\n", $1, $2}')" "$(cat "$T/kub.txt")"
printf '1 5\r\n2 1\r\n3 9\r\n4 2\r\n5 7\r\n' > "$T/m.txt"
out=$("$CLI" smooth --method MEDIAN --width 3 "$T/m.txt" "$T/med.txt")
check "median line" "Медианное сглаживание по 3 точкам" "$out"
check "median values" "5.000 1.000 2.000 7.000 7.000" "$(awk '{print $2}' "$T/med.txt" | tr -d '\r' | xargs)"
# OUT may be IN.
cp "$T/q.txt" "$T/same.txt"
"$CLI" smooth --width 3 "$T/same.txt" "$T/same.txt" > /dev/null || fail=1
check "in place" "$(cat "$T/lin.txt")" "$(cat "$T/same.txt")"
refused "unknown method" "--method must be" "$T/x1.txt" "$CLI" smooth --method spline "$T/q.txt" "$T/x1.txt"
refused "width 0" "--width must lie" "$T/x2.txt" "$CLI" smooth --width 0 "$T/q.txt" "$T/x2.txt"

# Background: y = 2x + 7 with a peak at x = 20; the line comes from points 0..4 and 16..20.
for i in $(seq 0 20); do
    x=$((10 + i)); y=$((2 * x + 7)); [ $i -eq 10 ] && y=$((y + 100))
    printf '%d %d\r\n' $x $y
done > "$T/line.txt"
out=$("$CLI" background --left 4 --right 16 --fon "$T/fon.txt" "$T/line.txt" "$T/bg.tf3")
check "background lines" $'Отделение фона\nИспользованы точки:  Слева-4 Справа-5' "$out"
check "peak kept" $' 2.000E+0001   1.000E+0002\r' "$(sed -n 12p "$T/bg.tf3")"
awk 'NR > 1 && NR != 12 { y = $2 + 0; if (y < 0.00001 || y >= 0.00002) bad = 1 } END { exit bad }' \
    "$T/bg.tf3" || { echo "FAIL: background floor outside [1e-5, 2e-5)"; fail=1; }
check "fon points" "21" "$(wc -l < "$T/fon.txt" | tr -d ' ')"
check "fon first" $'    10.00000       27.000\r' "$(head -n 1 "$T/fon.txt")"
check "fon last" $'    30.00000       67.000\r' "$(tail -n 1 "$T/fon.txt")"
"$CLI" background --left 4 --right 16 "$T/line.txt" "$T/bg2.tf3" > /dev/null || fail=1
check "same seed, same floor" "$(cat "$T/bg.tf3")" "$(cat "$T/bg2.tf3")"
"$CLI" background --left 4 --right 16 --seed 99 "$T/line.txt" "$T/bg3.tf3" > /dev/null || fail=1
[ "$(cat "$T/bg.tf3")" != "$(cat "$T/bg3.tf3")" ] || { echo "FAIL: seed ignored"; fail=1; }
# Regions of fewer than two points fit no line: the run fails and writes nothing (the zero
# line would leave the profile as it was).
refused "no points between" "the regions of the background hold fewer than two points (the profile has 21)" \
    "$T/bg4.txt" "$CLI" background --mode between --left 6 --right 2 "$T/line.txt" "$T/bg4.txt"
refused "--mode left without --left" "mark them with --left I and --right J" \
    "$T/bg6.txt" "$CLI" background --mode left "$T/line.txt" "$T/bg6.txt"
out=$("$CLI" background --mode left --left 1 "$T/line.txt" "$T/bg6.txt") || fail "two points on the left"
# Default marks: the first and the last point.
out=$("$CLI" background "$T/line.txt" "$T/bg5.txt")
check "default marks" $'Отделение фона\nИспользованы точки:  Слева-0 Справа-1' "$out"
refused "bad mode" "--mode must be" "$T/x3.txt" "$CLI" background --mode 7 "$T/line.txt" "$T/x3.txt"

# Doublet: copper from 40 to 50 degrees.
awk 'BEGIN { for (i = 0; i < 501; i++) { x = 40 + i * 0.02; d = (i - 250) / 12.0;
             printf "%.5f %.3f\r\n", x, 10 + 1000 * exp(-d * d) } }' > "$T/cu.txt"
out=$("$CLI" doublet --anode Cu --shift mean "$T/cu.txt" "$T/d1.txt")
check "doublet lines" $'Выделение дублета - Речингер слева, средний сдвиг\n# K-alpha1 1.54051 A, K-alpha2 1.54433 A (anode Cu), ratio 0.5 (default)' "$out"
"$CLI" doublet --anode 29 --shift mean "$T/cu.txt" "$T/d2.txt" > /dev/null || fail=1
check "anode by Z" "$(cat "$T/d1.txt")" "$(cat "$T/d2.txt")"
check "first six points kept" "$(head -n 6 "$T/cu.txt" | awk '{printf "%12.5f %12.3f\r\n", $1, $2}')" "$(head -n 6 "$T/d1.txt")"
[ "$(sed -n 7p "$T/d1.txt")" != "$(sed -n 7p "$T/cu.txt" | awk '{printf "%12.5f %12.3f\r", $1, $2}')" ] ||
    { echo "FAIL: point 6 not corrected"; fail=1; }
# By default each point's own angle; on this one maximum it agrees with the mean shift
# within a quarter of a per cent of the height (the mean step divides by n, not n - 1).
out=$("$CLI" doublet "$T/cu.txt" "$T/d5.txt" | head -n 1)
check "per-point line" "Выделение дублета - Речингер слева, сдвиг по каждой точке" "$out"
check "per-point agrees with the mean shift" "ok" "$(paste "$T/d1.txt" "$T/d5.txt" | tr -d '\r' |
    awk 'NR > 6 && NR < 501 { d = $2 - $4; if (d < 0) d = -d; if (d > m) m = d }
         END { print (m < 2.5 ? "ok" : "max difference " m) }')"
out=$("$CLI" doublet --mode right "$T/cu.txt" "$T/d3.txt" | head -n 1)
check "right line" "Выделение дублета - Речингер справа, сдвиг по каждой точке" "$out"
out=$("$CLI" doublet --mode none "$T/cu.txt" "$T/d4.txt" | head -n 1)
check "none line" "Выделение дублета" "$out"
check "none keeps the profile" "$(awk '{printf "%12.5f %12.3f\r\n", $1, $2}' "$T/cu.txt")" "$(cat "$T/d4.txt")"
refused "unknown anode" "unknown anode 'W'" "$T/x4.txt" "$CLI" doublet --anode W "$T/cu.txt" "$T/x4.txt"
refused "unknown shift" "--shift must be point|mean" "$T/x4.txt" "$CLI" doublet --shift x "$T/cu.txt" "$T/x4.txt"

# Wavelengths and ratio given: a silicon pattern from 20 to 140 degrees at 0.005 degrees with
# Cu K-alpha1 1.540562 A, K-alpha2 1.544390 A of half the height; what is left of K-alpha2 is at
# most 0.1 % of the strongest line.
awk 'BEGIN { pi = atan2(0, -1); l1 = 1.540562; l2 = 1.544390
    split("28.44 47.30 56.12 69.13 76.38 88.03 94.95 106.71 114.09 127.55 136.90", c, " ")
    split("1000 600 350 90 130 170 90 60 110 80 40", h, " ")
    for (j = 1; j <= 11; j++) { w[j] = 0.09 + 0.06 * sin(c[j] * pi / 360) / cos(c[j] * pi / 360)
        s = l2 / l1 * sin(c[j] * pi / 360); c2[j] = 2 * atan2(s, sqrt(1 - s * s)) * 180 / pi }
    for (i = 0; i <= 24000; i++) { t = 20 + i * 0.005; a1 = 0; a2 = 0
        for (j = 1; j <= 11; j++) { u = 2 * (t - c[j]) / w[j]; v = 2 * (t - c2[j]) / w[j]
            a1 += h[j] * (0.5 * exp(-log(2) * u * u) + 0.5 / (1 + u * u))
            a2 += 0.5 * h[j] * (0.5 * exp(-log(2) * v * v) + 0.5 / (1 + v * v)) }
        printf "%.3f %.6f\r\n", t, a1 + a2 > "/dev/stdout"; printf "%.6f\n", a1 > "'"$T/ka1.txt"'" } }' > "$T/si.txt"
out=$("$CLI" doublet --lambda 1.540562,1.544390 --ratio 0.5 "$T/si.txt" "$T/si-ka1.txt")
check "wavelengths given" "# K-alpha1 1.540562 A, K-alpha2 1.54439 A (--lambda), ratio 0.5 (--ratio)" "$(echo "$out" | tail -n 1)"
check "K-alpha2 left below 0.1 % of the strongest line" "ok" "$(tr -d '\r' < "$T/si-ka1.txt" | paste - "$T/ka1.txt" |
    awk '{ d = $2 - $3; if (d < 0) d = -d; if (d > m) m = d } END { print (m <= 1 ? "ok" : "max " m / 10 " %") }')"
# A file that states its K-alpha1 and K-alpha2 gives them (an XRDML scan).
cat > "$T/scan.xrdml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.5" status="Completed">
  <xrdMeasurement measurementType="Scan" status="Completed">
    <usedWavelength intended="K-Alpha 1"><kAlpha1 unit="Angstrom">1.5405980</kAlpha1><kAlpha2 unit="Angstrom">1.5444260</kAlpha2></usedWavelength>
    <scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">
      <dataPoints>
        <positions axis="2Theta" unit="deg"><startPosition>44</startPosition><endPosition>46</endPosition></positions>
        <intensities unit="counts">10 12 20 60 200 500 900 500 200 60 20 12 10</intensities>
      </dataPoints>
    </scan>
  </xrdMeasurement>
</xrdMeasurements>
XML
check "the file's pair" "# K-alpha1 1.540598 A, K-alpha2 1.544426 A (the file), ratio 0.5 (default)" \
    "$("$CLI" doublet "$T/scan.xrdml" "$T/scan.txt" | tail -n 1)"
check "an anode named instead" "# K-alpha1 1.54051 A, K-alpha2 1.54433 A (anode Cu), ratio 0.4 (--ratio)" \
    "$("$CLI" doublet --anode Cu --ratio 0.4 "$T/scan.xrdml" "$T/scan.txt" | tail -n 1)"
# The same scan stating the ratio 0.4 is corrected with it, as --ratio 0.4 does; --ratio wins.
check "the file's ratio" "# K-alpha1 1.540598 A, K-alpha2 1.544426 A (the file), ratio 0.4 (the file)" \
    "$("$CLI" doublet "$DATA/steps/ratio.xrdml" "$T/ratio.txt" | tail -n 1)"
"$CLI" doublet --quiet --ratio 0.4 "$T/scan.xrdml" "$T/scan04.txt"
cmp -s "$T/ratio.txt" "$T/scan04.txt" || { echo "FAIL: the file's ratio is not that of --ratio 0.4"; fail=1; }
check "--ratio over the file's" "# K-alpha1 1.540598 A, K-alpha2 1.544426 A (the file), ratio 0.5 (--ratio)" \
    "$("$CLI" doublet --ratio 0.5 "$DATA/steps/ratio.xrdml" "$T/ratio05.txt" | tail -n 1)"
"$CLI" doublet --quiet "$T/scan.xrdml" "$T/scan05.txt"
cmp -s "$T/ratio05.txt" "$T/scan05.txt" || { echo "FAIL: --ratio 0.5 does not override the file's ratio"; fail=1; }
cmp -s "$T/ratio.txt" "$T/ratio05.txt" && { echo "FAIL: the ratios 0.4 and 0.5 give one result"; fail=1; }
refused "ratio above 1" "--ratio must lie between 0 and 1" "$T/x4.txt" "$CLI" doublet --ratio 1.5 "$T/cu.txt" "$T/x4.txt"
refused "bad wavelengths" "--lambda must be two positive wavelengths" "$T/x4.txt" "$CLI" doublet --lambda 1.54 "$T/cu.txt" "$T/x4.txt"
refused "anode and wavelengths" "give --anode or --lambda, not both" "$T/x4.txt" "$CLI" doublet --anode Cu --lambda 1.5,1.6 "$T/cu.txt" "$T/x4.txt"

# Wavelet: Haar, one level, of y = x^2 and the extra 0: pairwise means.
out=$("$CLI" wavelet --order 1 --levels 1 "$T/q.txt" "$T/w.txt")
check "wavelet line" "Вайвлет преобразование (порядок 1, уровней 1)" "$out"
check "haar means" "2.500 2.500 12.500 12.500 12.500" "$(awk '{print $2}' "$T/w.txt" | tr -d '\r' | xargs)"
refused "order 11" "Недопустимый порядок вейвлета" "$T/x5.txt" "$CLI" wavelet --order 11 "$T/q.txt" "$T/x5.txt"
refused "too many levels" "Длина сигнала не может быть меньше длины фильтра" "$T/x6.txt" \
    "$CLI" wavelet --order 3 --levels 2 "$T/q.txt" "$T/x6.txt"

# Bad input and bad usage.
printf 'caption\r\n1 2\r\n3 x\r\n' > "$T/bad.tf1"
refused "bad input" "Invalid numeric input" "$T/x7.txt" "$CLI" smooth "$T/bad.tf1" "$T/x7.txt"
refused "unreadable extension" "Нет чтения для файлов с расширением \".xyz\"" "$T/x8.txt" "$CLI" wavelet "$T/q.xyz" "$T/x8.txt"
refused "one file" "expected IN and OUT" "$T/x9.txt" "$CLI" doublet "$T/cu.txt"
refused "unknown option" "unknown option --widht" "$T/x10.txt" "$CLI" smooth --widht 3 "$T/q.txt" "$T/x10.txt"

exit $fail
