#!/bin/bash
# lines: the shipped line table, by element symbol and number, as text and JSON, its notes in
# the interface language; a missing, broken or busy table is reported with a non-zero exit code.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out=$("$CLI" lines --element cu) || fail "lines --element cu"
echo "$out" | head -1 | grep -q '^ELEMENT *Z *LINE *IUPAC *ENERGY *LAMBDA *INTENS *NOTE *$' || fail "header: $out"
echo "$out" | grep -Eq '^Cu +29 +Ka1 +K-L3 +8\.0478 +1\.54060 +100\.00 *$' || fail "Cu Ka1: $out"
echo "$out" | grep -Eq '^Cu +29 +Ka2 +K-L2 +8\.0279 +1\.5444[0-9] ' || fail "Cu Ka2: $out"
[ "$(echo "$out" | grep -vc '^Cu ')" = 1 ] || fail "other elements listed: $out"

# By atomic number, the same rows; the K and L series of tungsten are there.
[ "$("$CLI" lines --element 29)" = "$out" ] || fail "--element 29 differs from cu"
w=$("$CLI" lines --element W) || fail "lines --element W"
for l in Ka1 Ka2 Kb1 La1 La2 Lb1 Lb2 Lg1; do
  echo "$w" | grep -Eq "^W +74 +$l " || fail "W $l missing"
done

# Lines that xraylib does not resolve are one row with a note; the mean "Ka" is not a line
# and has no intensity of its own; the strongest line of every series is 100.
echo "$out" | grep -Eq '^Cu +29 +Kb1,3 +K-M2,3 .* Kb1, Kb3 не разрешены *$' || fail "Cu Kb1,3: $out"
echo "$out" | grep -Eq '^Cu +29 +Ka +K-L2,3 +8\.0411 +1\.5418. +среднее Ka1 и Ka2 *$' || fail "Cu Ka: $out"
"$CLI" lines --element Mg | grep -Eq '^Mg +12 +Ka +K-L2,3 .* 100\.00 +Ka1, Ka2 не разрешены *$' ||
    fail "Mg Ka: $("$CLI" lines --element Mg)"

# Under English the notes are English, every one of the table (no Cyrillic left); the JSON
# keeps them as the table stores them.
en=$(LC_ALL=en_US.UTF-8 "$CLI" lines) || fail "lines in English"
echo "$en" | grep -Eq '^Cu +29 +Ka +K-L2,3 +8\.0411 +1\.5418. +mean of Ka1 and Ka2 *$' || fail "Cu Ka in English"
echo "$en" | grep -Eq '^Cu +29 +Kb1,3 +K-M2,3 .* Kb1, Kb3 not resolved *$' || fail "Cu Kb1,3 in English"
russian=$(echo "$en" | grep -P '[\x{0400}-\x{04FF}]' | head -3)
[ -z "$russian" ] || fail "notes without English: $russian"
LC_ALL=en_US.UTF-8 "$CLI" lines --element Cu --json | grep -q '"NOTE":"среднее Ka1 и Ka2"' ||
    fail "JSON in English: $(LC_ALL=en_US.UTF-8 "$CLI" lines --element Cu --json)"

# JSON: numbers are numbers, the whole table parses.
"$CLI" lines --json | python3 -c '
import json, sys
rows = json.load(sys.stdin)
assert len(rows) > 1000, len(rows)
fe = [r for r in rows if r["ELEMENT"] == "Fe" and r["LINE"] == "Ka1"][0]
assert fe["Z"] == 26 and abs(fe["LAMBDA"] - 1.936) < 0.001, fe
assert all(abs(r["LAMBDA"] * r["ENERGY"] - 12.398) < 0.01 for r in rows)
series = {}
for r in rows:
    if r["INTENS"] is not None:
        key = (r["Z"], r["LINE"][0])
        series[key] = max(series.get(key, 0), r["INTENS"])
assert all(abs(v - 100) < 1e-9 for v in series.values()), [k for k, v in series.items() if v != 100]
for z in set(r["Z"] for r in rows):
    energies = [r["ENERGY"] for r in rows if r["Z"] == z and r["LINE"] != "Ka"]
    assert len(energies) == len(set(energies)), z
' || fail "json"

# The table is the program's own: one that the working folder holds (here a broken one) is
# never read in its place.
mkdir -p "$T/work/system"
echo "planted" > "$T/work/system/lineall.dbf"
(cd "$T/work" && "$CLI" lines --element Cu) > "$T/cu" 2> "$T/err" || fail "working folder's table read: $(cat "$T/err")"
[ "$(cat "$T/cu")" = "$out" ] || fail "not the shipped table from another folder"

# Errors: unknown element, another table that is missing, broken or not a table.
"$CLI" lines --element Xx >/dev/null 2>"$T/err" && fail "unknown element accepted"
grep -q 'нет линий элемента Xx' "$T/err" || fail "message: $(cat "$T/err")"
"$CLI" lines --file "$T/none.dbf" >/dev/null 2>&1 && fail "missing table accepted"
table=$("$CLI" lines --help | grep -q lineall && echo ok)
[ "$table" = ok ] || fail "help"
src=$(dirname "$0")/../../data/system/lineall.dbf
head -c 2000 "$src" >"$T/short.dbf"
"$CLI" lines --file "$T/short.dbf" >/dev/null 2>"$T/err" && fail "truncated table accepted"
grep -q 'повреждена' "$T/err" || fail "truncated: $(cat "$T/err")"
echo "not a table" >"$T/text.dbf"
"$CLI" lines --file "$T/text.dbf" >/dev/null 2>&1 && fail "text accepted"

# A table held exclusively (as the line-table window holds it) is waited for (--wait), then
# busy; a bad wait is refused.
cp "$src" "$T/held.dbf"
exec 9<"$T/held.dbf"
flock -x 9 || fail "flock"
"$CLI" lines --file "$T/held.dbf" --wait -1 >/dev/null 2>&1 && fail "negative wait"
"$CLI" lines --file "$T/held.dbf" --wait 0.2 >/dev/null 2>"$T/err" && fail "held table read"
grep -q 'занят' "$T/err" || fail "busy: $(cat "$T/err")"
exec 9<&-
"$CLI" lines --file "$T/held.dbf" --element Cu >/dev/null || fail "released table"
echo OK
