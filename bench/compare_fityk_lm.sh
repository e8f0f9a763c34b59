#!/bin/bash
# Side by side with Fityk's cfityk: the time to convergence of a Levenberg-Marquardt fit of
# six Cauchy (Lorentzian) lines and a linear background to the SiC + Zn pattern between 34.5
# and 45 degrees (526 points, 20 parameters), both programs from the same start with unit
# weights, and the sums of squares they reach.
#
# Each program is timed on the fit and on the same command without the fit (the data and the
# model read, one LM iteration for rprofile-cli, no `fit` for cfityk); the time to convergence
# is the difference, so loading and start-up drop out. Every run is repeated and the fastest
# kept; both run on the same processor core. Exits non-zero when rprofile-cli's sum of
# squares is more than 1.001 times the peer's.
#
# usage: bench/compare_fityk_lm.sh [RPROFILE_CLI] [REPEAT]
#        (default build/src/cli/rprofile-cli, 20 repeats)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
CLI=${1:-$HERE/../build/src/cli/rprofile-cli}
REPEAT=${2:-20}
DATA=$HERE/../tests/data/fitting/SiC_Zn_34.5_45.dat
command -v cfityk > /dev/null || { echo "cfityk not found (Debian package fityk)"; exit 2; }
[ -x "$CLI" ] || { echo "rprofile-cli not found at $CLI"; exit 2; }
PIN=""
if command -v taskset > /dev/null; then PIN="taskset -c $(($(nproc) - 1))"; fi

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# The start: position, height and full width at half height of each line; background 40 + 0 x.
LINES="35.65 100 0.5
36.35 200 0.3
38.95 180 0.25
42.9 60 1.0
43.2 800 0.25
43.32 300 0.25"
{ printf "six"; echo "$LINES" | awk '{ printf "\r\n %s %s %s", $1, $2, $3 }'; } > "$T/six.tf4"

fityk_script() {  # $1 = 1: fit
    echo "set verbosity = -1"
    echo "set default_sigma = one"
    echo "@0 < '$DATA'"
    echo "F += Linear(a0=~40, a1=~0)"
    echo "$LINES" | awk '{ printf "F += Lorentzian(height=~%s, center=~%s, hwhm=~%.6f)\n", $2, $1, $3 / 2 }'
    echo "set fitting_method = levenberg_marquardt"
    echo "set numeric_format = '%.12g'"
    if [ "$1" = 1 ]; then
        echo "set verbosity = 0"
        echo "fit 1000"
        echo "info wssr"
    fi
}
fityk_script 1 > "$T/fit.fit"
fityk_script 0 > "$T/load.fit"

now() { date +%s.%N; }
# Prints the fastest wall time of REPEAT runs of the command.
fastest() {
    local best=""
    for _ in $(seq "$REPEAT"); do
        local t0 t1
        t0=$(now)
        "$@" > /dev/null 2>&1
        t1=$(now)
        best=$(awk -v a="$best" -v t0="$t0" -v t1="$t1" 'BEGIN { b = t1 - t0; print (a == "" || b < a) ? b : a }')
    done
    echo "$best"
}

run_cli() {  # $1 = iterations
    $PIN "$CLI" decompose "$DATA" --table "$T/six.tf4" --shape koshi --method lm \
        --background linear --background-start 40,0 --iterations "$1" --json
}
r_fit=$(fastest run_cli 1000)
r_load=$(fastest run_cli 1)
run_cli 1000 > "$T/cli.json"
r_wssr=$(jq .wssr "$T/cli.json")
r_evals=$(jq .evaluations "$T/cli.json")

f_fit=$(fastest $PIN cfityk -I -n -q "$T/fit.fit")
f_load=$(fastest $PIN cfityk -I -n -q "$T/load.fit")
out=$($PIN cfityk -I -n -q "$T/fit.fit" 2>&1)
f_evals=$(echo "$out" | sed -n 's/.*levenberg_marquardt: \([0-9]*\) evaluations.*/\1/p')
f_wssr=$(echo "$out" | sed -n 's/^WSSR: \([0-9.eE+-]*\).*/\1/p' | head -1)
[ -n "$f_wssr" ] || f_wssr=$(echo "$out" | awk '/WSSR/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+$/) { print $i; exit } }')
[ -n "$f_evals" ] && [ -n "$f_wssr" ] || { echo "cfityk did not report its fit: $out" >&2; exit 1; }

awk -v rf="$r_fit" -v rl="$r_load" -v re="$r_evals" -v rw="$r_wssr" \
    -v ff="$f_fit" -v fl="$f_load" -v fe="$f_evals" -v fw="$f_wssr" 'BEGIN {
  printf "SiC_Zn 34.5-45, six Cauchy lines and a linear background, Levenberg-Marquardt, sigma = 1\n";
  printf "%-22s %11s %14s %12s %16s\n", "program", "evaluations", "WSSR", "run (s)", "convergence (ms)";
  printf "%-22s %11d %14.6f %12.4f %16.2f\n", "rprofile-cli decompose", re, rw, rf, 1000 * (rf - rl);
  printf "%-22s %11d %14.6f %12.4f %16.2f\n", "cfityk", fe, fw, ff, 1000 * (ff - fl);
  printf "WSSR rprofile-cli / cfityk = %.8f\n", rw / fw;
  exit !(rw <= 1.001 * fw) }'
