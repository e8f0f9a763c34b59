#!/bin/bash
# The JSON of every command: one value per line, keys in snake_case and each once, no number
# written as text; only objects that carry a file's own names (header, meta, values, and the
# records of the line table) keep those names as keys.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

awk 'BEGIN { for (i = 0; i <= 200; i++) { x = 42.3 + i * 0.01; t = (x - 43.3) / 0.15;
  printf "%.2f %.6f\n", x, 10 + 900 / (1 + t * t) } }' > "$T/peak.dat"
printf 'start\r\n 43.25 800 0.3' > "$T/one.tf4"
awk 'BEGIN { for (i = 0; i <= 1300; i++) { x = 10 + i * 0.1;
  printf "%.2f %.4f\n", x, 1000 + 800 * exp(-((x - 40) / 4) ^ 2) + 2 * x } }' > "$T/amorph.txt"
printf '[MAIN]\nCount=1\n[PROFILE]\nCount=201\nX1=42.3\nstep=0.01\n[ELEM_0]\nID=2\nParam_Var_0=43.3\nParam_Var_1=900\nParam_Var_2=0.3\n' > "$T/m.kvp"
printf 'C cubic a=3.615 : 1 1 1\n' > "$T/phases.txt"
# The second order of the same reflection (sin(theta) twice as large at Cu K-alpha1).
awk 'BEGIN { for (i = 0; i <= 300; i++) { x = 93.6 + i * 0.01; t = (x - 95.1) / 0.3;
  printf "%.2f %.6f\n", x, 10 + 400 / (1 + t * t) } }' > "$T/second.dat"
printf 'two\r\n 43.3 900 0.3\r\n 95.1 400 0.6' > "$T/two.tf4"

# One command line per row; each prints JSON on its standard output.
runs=(
    "info --json $DATA/binary/three.da3"
    "info --json $T/peak.dat"
    "formats --json"
    "peak-estimate --json $T/peak.dat"
    "fit-single --json $T/peak.dat"
    "fit-single --json --method powell $T/peak.dat"
    "decompose --json --table $T/one.tf4 --shape lorentzian --method nm --protocol --iterations 50 $T/peak.dat"
    "decompose --json --table $T/one.tf4 --shape split_pvoigt --method lm --background linear $T/peak.dat"
    "fourier --json --count 3 $T/peak.dat"
    "find-peaks --json $T/peak.dat"
    "fit-cell --json --phases $T/phases.txt --lambda 1.54 --range 42.5 44 $T/peak.dat"
    "warren-averbach --json --hkl 1 1 1 $T/peak.dat $T/second.dat"
    "williamson-hall --json --table $T/two.tf4 --shape lorentzian"
    "lines --json --element Cu"
    "hexcalc --json --hkl 1 0 -1"
    "optimize-demo --json --method nm"
    "model --json $T/m.kvp $T/model.txt"
    "divide --json --passes 2 $T/m.kvp $T/peak.dat"
    "convert --json $T/peak.dat $T/c.xy"
    "smooth --json $T/peak.dat $T/s.txt"
    "doublet --json --anode Cu $T/peak.dat $T/d.txt"
    "radial --json --material W --stage pair $T/amorph.txt $T/r.tf1"
    "fit-series --json --table $T/one.tf4 --shape gauss $T/peak.dat $T/peak.dat"
    "fit-series --json --phases $T/phases.txt --lambda 1.54 --range 42.5 44 $T/peak.dat $T/peak.dat"
    "peak-estimate --json -j 2 $T/peak.dat $T/second.dat"
)
for run in "${runs[@]}"; do
    # (word splitting is wanted: the names hold no blanks)
    # shellcheck disable=SC2086
    "$CLI" $run > "$T/out" 2> "$T/err"
    status=$?
    [ $status -le 1 ] || { echo "FAIL: exit status $status: $run: $(cat "$T/err")"; fail=1; continue; }
    python3 - "$T/out" "$run" <<'PY' || fail=1
import json, re, sys

path, run = sys.argv[1], sys.argv[2]
# Objects whose keys are a file's own names (header fields, metadata, record fields).
OWN = {"header", "meta", "values"}
# Texts for people: any text, a number too.
def text_key(k):
    return k in ("caption", "text") or k.endswith("_caption") or k.endswith("_text")
KEY = re.compile(r"^[a-z][a-z0-9]*(_[a-z0-9]+)*$")
NUMBER = re.compile(r"^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$")
faults = []

def pairs(items):
    keys = [k for k, _ in items]
    for k in set(keys):
        if keys.count(k) > 1:
            faults.append("duplicate key %r" % k)
    return dict(items)

def walk(value, where, own):
    if isinstance(value, dict):
        for k, v in value.items():
            if not own and not KEY.match(k):
                faults.append("key %r at %s" % (k, where))
            if not text_key(k):
                walk(v, where + "." + k, k in OWN)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            walk(v, "%s[%d]" % (where, i), own)
    elif isinstance(value, str) and NUMBER.match(value) and not own:
        faults.append("number as text %r at %s" % (value, where))

lines = open(path, encoding="utf-8").read().splitlines()
if not lines:
    faults.append("no output")
for n, line in enumerate(lines, 1):
    value = json.loads(line, object_pairs_hook=pairs)
    # The line table's records carry the table's own field names.
    walk(value, "line %d" % n, run.startswith("lines"))
if faults:
    print("FAIL: %s:\n  %s" % (run, "\n  ".join(sorted(set(faults))[:10])))
    sys.exit(1)
PY
done

# Choices are written by their keys, texts for people only under caption or *_text.
out=$("$CLI" decompose --json --table "$T/one.tf4" --shape koshi --method opti108 --iterations 50 "$T/peak.dat")
check "shape and method by their names" "lorentzian powell" "$(jq -r '"\(.shape) \(.method)"' <<< "$out")"
out=$("$CLI" fit-single --json --method nm "$T/peak.dat")
check "the four fits by their shapes" "modified_lorentzian lorentzian split_modified_lorentzian split_lorentzian nm" \
    "$(jq -r '[.fits[].shape] + [.method] | join(" ")' <<< "$out")"
# A number that is not finite is null: a single point has no width, the fits do not run.
printf '43 900\n' > "$T/point.dat"
check "no width: null" "null null" "$("$CLI" peak-estimate --json "$T/point.dat" | jq -c '.estimators[2].half_width, .estimators[0].half_width' | xargs)"
exit $fail
