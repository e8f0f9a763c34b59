#!/bin/bash
# rprofile-cli info: kind, header, record count and records of the binary profile files.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
B="$DATA/binary"

out=$("$CLI" info "$B/three.da3") || fail=1
check "da3 kind" "kind: DA3Mode" "$(sed -n 2p <<< "$out")"
check "da3 header field" "  Size    3" "$(grep '^  Size' <<< "$out")"
check "da3 count" "records: 3" "$(grep '^records:' <<< "$out")"
check "da3 first and last" $'index\tWAVE\tINTENS\tMULT\tTMP\tX\tY\n0\t25000\t4000\t10\t0\t25\t40\n2\t25200\t5000\t1000\t1\t25.2\t5000' "$(tail -n 3 <<< "$out")"

# --all: every record; a .da1 takes its positions from the header range.
out=$("$CLI" info --all "$B/range.da1") || fail=1
check "da1 all records" "10" "$(grep -c $'^[0-9]\t' <<< "$out")"
check "da1 record 4" $'4\t104\t24\t24\t104' "$(grep $'^4\t' <<< "$out")"

# A .s2d: the intensity per second of the record's own exposure.
out=$("$CLI" info --json "$B/point.s2d") || fail=1
check "s2d json" 'S2DMode 2 12882' "$(jq -r '"\(.kind) \(.record_count) \(.header.CS)"' <<< "$out")"
check "s2d records" '0 {"WAVE":25000000,"INTENS":500,"POR1":0,"POR2":1000,"TIME":1000,"X":25,"Y":500}
1 {"WAVE":25500000,"INTENS":500,"POR1":0,"POR2":1000,"TIME":0,"X":25.5,"Y":500}' \
    "$(jq -c '.records[] | "\(.index) \(.values | tojson)"' -r <<< "$out")"

# A count beyond the end of the file reads zeros and says so.
out=$("$CLI" info "$B/short.da3") || fail=1
check "short file" "records: 5 (records past the end of the file read as zeros)" "$(grep '^records:' <<< "$out")"

# Bad input: a clear message naming the file, a non-zero exit.
mkdir "$T/folder.da3"
for f in "$T/missing.da3" "$T/folder.da3" "$B/other.s2e"; do
    if "$CLI" info "$f" > /dev/null 2> "$T/err"; then
        echo "FAIL: info accepted $f"; fail=1
    fi
    grep -qF "$f" "$T/err" || { echo "FAIL: message does not name $f"; cat "$T/err"; fail=1; }
done
"$CLI" info > /dev/null 2>&1 && { echo "FAIL: no file accepted"; fail=1; }

# The columns read are named: an XRDML scan with its Omega positions first still gives 2θ.
cat > "$T/omega.xrdml" <<'EOF2'
<?xml version="1.0"?><xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.0">
<xrdMeasurement><scan><dataPoints>
<positions axis="Omega"><startPosition>5</startPosition><endPosition>5.3</endPosition></positions>
<positions axis="2Theta"><startPosition>10</startPosition><endPosition>10.6</endPosition></positions>
<counts unit="counts">100 120 150 130</counts>
</dataPoints></scan></xrdMeasurement></xrdMeasurements>
EOF2
out=$("$CLI" info "$T/omega.xrdml") || fail=1
check "columns read" "columns read: X 1 (2Theta), Y 2 (counts)" "$(grep '^columns read' <<< "$out")"
check "first abscissa" "    10.00000      100.000" "$("$CLI" convert --quiet "$T/omega.xrdml" - --format txt | head -1 | tr -d '\r')"

# An XRDML file's Kα2/Kα1 intensity ratio is read beside its wavelengths; null when not stated.
out=$("$CLI" info "$DATA/steps/ratio.xrdml") || fail=1
check "ratio beside the wavelengths" "wavelength: 1.540598 / 1.544426, ratio 0.4" "$(grep '^wavelength:' <<< "$out")"
out=$("$CLI" info --json "$DATA/steps/ratio.xrdml") || fail=1
check "ratio in json" "1.540598 1.544426 0.4" "$(jq -r '.measurement | "\(.wavelength) \(.wavelength2) \(.ratio)"' <<< "$out")"
check "no ratio stated" "null" "$("$CLI" info --json "$T/omega.xrdml" | jq -r '.measurement.ratio')"

# JSON is valid UTF-8 whatever bytes a file name holds (a byte that is not UTF-8 shows as
# U+FFFD): the single report, the batch lines and a reader's message naming the file.
odd=$(printf '%s/\xff\xfe-скан' "$T")
printf '1 2\n3 4\n5 3\n' > "$odd.txt"
printf 'x\n' > "$odd.da3"
strict='import json,sys
for line in sys.stdin.buffer:
    d = json.loads(line.decode("utf-8"))
    assert "\ufffd\ufffd-скан" in (d.get("file") or d.get("input")), d'
for args in "info --json $odd.txt" "info --json -j 1 $odd.txt $odd.da3" "peak-estimate --json $odd.txt $odd.da3"; do
    # (word splitting is wanted: the names hold no blanks)
    # shellcheck disable=SC2086
    "$CLI" $args 2> /dev/null | python3 -c "$strict" || { echo "FAIL: not UTF-8 JSON: $args"; fail=1; }
done
exit $fail
