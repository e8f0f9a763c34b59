#!/bin/bash
# The command vocabulary shared by every command: exit status 2 for a fault of the command
# line and 1 for a failure, "--" ending the options, --json and --quiet everywhere, help
# COMMAND, the method and shape names of the field beside the old keys.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

awk 'BEGIN { for (i = 0; i <= 200; i++) { x = 42.3 + i * 0.01; t = (x - 43.3) / 0.15;
  printf "%.2f %.6f\n", x, 10 + 900 / (1 + t * t) } }' > "$T/peak.dat"
printf 'start\r\n 43.25 800 0.3' > "$T/one.tf4"

mapfile -t commands < <("$CLI" --help | awk '/^commands:/ { on = 1; next } on && NF { print $1 }')
[ ${#commands[@]} -gt 20 ] || fail "command list: ${commands[*]}"
for c in "${commands[@]}"; do
    "$CLI" "$c" --no-such-option "$T/peak.dat" > /dev/null 2> "$T/err"
    check "$c: exit status of an unknown option" 2 $?
    # Every command takes --json and --quiet (whatever else it then asks for).
    "$CLI" "$c" --json --quiet > /dev/null 2> "$T/err"
    grep -q "unknown option" "$T/err" && check "$c takes --json and --quiet" "" "$(cat "$T/err")"
    check "help $c" "$("$CLI" "$c" --help)" "$("$CLI" help "$c")"
done
"$CLI" help no-such-command > /dev/null 2>&1
check "help of an unknown command" 2 $?

# Bad values and wrong arguments are faults of the command line (2); a run that fails is 1.
while IFS='|' read -r status args; do
    # (word splitting is wanted: the arguments hold no blanks)
    # shellcheck disable=SC2086
    "$CLI" $args > /dev/null 2>&1
    check "exit status of: $args" "$status" $?
done <<EOF
2|fourier $T/peak.dat --count x
2|fourier $T/peak.dat --count 0
2|fourier $T/peak.dat --anode Xx
2|decompose $T/peak.dat --table $T/one.tf4 --method simplex
2|decompose $T/peak.dat --table $T/one.tf4 --shape voigt
2|decompose $T/peak.dat --table
2|smooth --width 0 $T/peak.dat $T/out.txt
2|smooth $T/peak.dat
2|hexcalc --hkl 1 0
2|fit-single $T/peak.dat --no-such-option
2|decompose $T/peak.dat --table $T/one.tf4 --start-step 0
2|decompose $T/peak.dat --table $T/one.tf4 --min-step -1
2|fit-series $T/peak.dat --table $T/one.tf4 --error -1
2|peak-estimate --bogus $T/peak.dat $T/peak.dat
2|peak-estimate --csv - --json $T/peak.dat
2|convert $T/peak.dat - --json
1|fourier $T/missing.dat
1|decompose $T/missing.dat --table $T/one.tf4
1|peak-estimate $T/peak.dat $T/missing.dat
0|fit-single --quiet $T/peak.dat
EOF
"$CLI" fit-single "$T/peak.dat" --no-such-option 2>&1 | grep -q "unknown option --no-such-option" ||
    fail "message of an unknown option"

# "--" ends the options: a file whose name begins with '-' is read after it.
cp "$T/peak.dat" "$T/-x.dat"
(cd "$T" && "$CLI" peak-estimate --json -- -x.dat) > "$T/out" || fail "-- then -x.dat"
check "-- then a file" "-x.dat" "$(jq -r .file "$T/out")"
(cd "$T" && "$CLI" convert --quiet -- -x.dat -y.txt) || fail "convert -- -x.dat -y.txt"
[ -s "$T/-y.txt" ] || fail "-y.txt not written"
"$CLI" info -- --json > /dev/null 2> "$T/err"
check "an option after -- is a file" 1 $?
grep -q -- '--json' "$T/err" || fail "message names the file --json: $(cat "$T/err")"
(cd "$T" && "$CLI" peak-estimate --json -j 2 -- -x.dat peak.dat) > "$T/out" || fail "batch with --"
check "batch after --" "-x.dat peak.dat" "$(jq -r .input "$T/out" | xargs)"

# --quiet leaves out the notes, not the results.
check "quiet fit-single: the table only" 8 "$("$CLI" fit-single --quiet "$T/peak.dat" | wc -l)"
check "quiet convert" "" "$("$CLI" convert --quiet "$T/peak.dat" "$T/c.txt")"

# Every fitting command takes the methods by name and by their old keys; JSON names them.
while read -r name key; do
    for m in "$name" "$key"; do
        got=$("$CLI" fit-single --json --method "$m" "$T/peak.dat" | jq -r '[.method] + [.fits[] | .status] | join(" ")')
        check "fit-single --method $m" "$name good good good good" "$got"
        got=$("$CLI" decompose --json --method "$m" --iterations 300 --table "$T/one.tf4" "$T/peak.dat" | jq -r '"\(.method) \(.status)"')
        check "decompose --method $m" "$name good" "$got"
    done
done <<EOF
hj opti
nm opti46
powell opti108
lm lm
EOF
check "fit-series --method nm" "nm" "$("$CLI" fit-series --json --method nm --table "$T/one.tf4" "$T/peak.dat" 2> /dev/null | jq -r .status | sed 's/good/nm/')"
check "optimize-demo --method opti108" "powell" "$("$CLI" optimize-demo --json --method opti108 | jq -r .method)"

# The shapes by the field's names, their aliases and the old keys give the same fit.
while read -r key names; do
    ref=$("$CLI" decompose --json --method lm --shape "$key" --table "$T/one.tf4" "$T/peak.dat")
    for n in $names; do
        check "--shape $n is $key" "$ref" "$("$CLI" decompose --json --method lm --shape "$n" --table "$T/one.tf4" "$T/peak.dat")"
    done
done <<EOF
gauss gaussian GAUSS
koshi lorentzian cauchy
koshi15 intermediate_lorentzian
koshi2 modified_lorentzian
pearson pearson7
pvoigt pseudo_voigt
koshi_a split_lorentzian
pvoigt_a split_pvoigt
EOF

# --range reads alike everywhere: A B, A,B, or one value after =; a value of one number is
# refused, never taken with the option after it.
for c in "find-peaks" "decompose --table $T/one.tf4" "fit-single" "fit-cell --phases $T/cu.phase" \
         "fit-series --table $T/one.tf4" "peak-estimate" "fourier"; do
    [ -f "$T/cu.phase" ] || printf 'Cu cubic a=3.615 : 1 1 1\n' > "$T/cu.phase"
    # (word splitting is wanted: the command's options hold no blanks)
    # shellcheck disable=SC2086
    ref=$("$CLI" $c "$T/peak.dat" --range 42.5 44 --json 2>&1)
    check "$c --range: the points within" 151 "$(echo "$ref" | jq .points)"
    # shellcheck disable=SC2086
    check "$c --range=A,B" "$ref" "$("$CLI" $c "$T/peak.dat" --range=42.5,44 --json 2>&1)"
    # shellcheck disable=SC2086
    check "$c --range A,B" "$ref" "$("$CLI" $c "$T/peak.dat" --range 42.5,44 --json 2>&1)"
    # shellcheck disable=SC2086
    check "$c --range='A B'" "$ref" "$("$CLI" $c "$T/peak.dat" "--range=42.5 44" --json 2>&1)"
    # shellcheck disable=SC2086
    "$CLI" $c "$T/peak.dat" --range 42.5 --json > /dev/null 2> "$T/err"
    check "$c --range A --json: status" 2 $?
    grep -q -- "--range wants two numbers A B, not '42.5 --json'" "$T/err" || check "$c --range A --json" "" "$(cat "$T/err")"
done

# A short option a command does not take is named as one, not read as a file ("expected one
# input file"); "-" and negative numbers stay what they are.
for c in williamson-hall warren-averbach; do
    "$CLI" $c "$T/peak.dat" -j 2 > /dev/null 2> "$T/err"
    check "$c -j: status" 2 $?
    check "$c -j: message" "rprofile-cli $c: unknown option -j (see --help)" "$(cat "$T/err")"
done
check "hexcalc --hkl -1 0 1" 0 "$("$CLI" hexcalc --hkl -1 0 1 > /dev/null; echo $?)"

# No command writes over a file it reads: the table of find-peaks, the model of fit-cell onto
# the pattern or the phase file, the curve of model onto its .kvp (the file stays as it was).
printf '[MAIN]\nCount=1\n[PROFILE]\nCount=5\nX1=0\nstep=1\n[ELEM_0]\nID=1\nParam_Var_0=2\nParam_Var_1=1\nParam_Var_2=1\n' > "$T/m.kvp"
while IFS='|' read -r victim args; do
    cp "$victim" "$T/before"
    # shellcheck disable=SC2086
    "$CLI" $args < /dev/null > /dev/null 2> "$T/err"
    check "$args: status" 2 $?
    grep -q "заменил бы входной файл" "$T/err" || check "$args: message" "" "$(cat "$T/err")"
    cmp -s "$T/before" "$victim" || check "$args: $victim kept" "" "changed"
done <<EOF
$T/peak.dat|find-peaks $T/peak.dat --table $T/peak.dat
$T/peak.dat|fit-cell $T/peak.dat --phases $T/cu.phase --model $T/peak.dat
$T/cu.phase|fit-cell $T/peak.dat --phases $T/cu.phase --model $T/cu.phase
$T/m.kvp|model $T/m.kvp $T/m.kvp
EOF
exit $fail
