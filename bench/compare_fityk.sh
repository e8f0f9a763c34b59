#!/bin/bash
# Side by side: the cost of one target evaluation of a decomposition of twelve intermediate
# Cauchy lines ("Коши^1.5", 1/(1 + k t^2)^1.5) on 5 000 points, in rprofile-cli decompose with
# the Nelder-Mead minimiser and in Fityk's cfityk with `fitting_method = nelder_mead_simplex`.
#
# Both fit the same generated profile (twelve lines, a flat background and a little
# deterministic noise) with the same model: twelve lines of the same shape (Fityk's Pearson7
# with its exponent fixed at 1.5 is the same function), 36 free parameters, all evaluated at
# all points (Fityk's function_cutoff off), from the same displaced start. Each program runs
# with two evaluation limits; the time per evaluation is the difference of the run times over
# the difference of the evaluation counts each program reports, so loading and start-up drop
# out. Every run is repeated and the fastest kept; both run on the same processor core.
#
# usage: bench/compare_fityk.sh [RPROFILE_CLI] [N1 N2]
#        (default build/src/cli/rprofile-cli, N1 = 500, N2 = 2500 evaluations)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
CLI=${1:-$HERE/../build/src/cli/rprofile-cli}
N1=${2:-500}
N2=${3:-2500}
REPEAT=3
command -v cfityk > /dev/null || { echo "cfityk not found (Debian package fityk)"; exit 2; }
[ -x "$CLI" ] || { echo "rprofile-cli not found at $CLI"; exit 2; }
PIN=""
if command -v taskset > /dev/null; then PIN="taskset -c $(($(nproc) - 1))"; fi

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# The profile: lines k = 1..12 at 20 + 80k/13 with heights 100 + 37k and half-widths
# 0.2 + 0.03k, a background of 20 and noise of +-1.5.
awk 'BEGIN { srand(7); for (i = 0; i < 5000; i++) { x = 20 + 80.0 * i / 4999; y = 20;
  for (k = 1; k <= 12; k++) { p = 20 + 80.0 * k / 13; h = 100 + 37 * k; w = 0.2 + 0.03 * k;
    t = x - p; y += h / (1 + 0.5874 / (w / 2) ^ 2 * t * t) ^ 1.5 }
  printf "%.5f %.4f\n", x, y + 3 * (rand() - 0.5) } }' > "$T/profile.dat"

# The start: positions 0.03 to the right, heights 10 % low, widths 10 % wide.
awk 'BEGIN { printf "start"; for (k = 1; k <= 12; k++)
  printf "\r\n %.6f %.6f %.6f", 20 + 80.0 * k / 13 + 0.03, (100 + 37 * k) * 0.9, (0.2 + 0.03 * k) * 1.1 }' \
  > "$T/lines.tf4"

fityk_script() {
    echo "set verbosity = -1"
    echo "@0 < '$T/profile.dat'"
    echo "set fitting_method = nelder_mead_simplex"
    echo "set nm_convergence = 0"
    echo "set function_cutoff = 0"
    awk 'BEGIN { for (k = 1; k <= 12; k++)
      printf "F += Pearson7(height=~%.6f, center=~%.6f, hwhm=~%.6f, shape=1.5)\n",
        (100 + 37 * k) * 0.9, 20 + 80.0 * k / 13 + 0.03, (0.2 + 0.03 * k) * 1.1 / 2 }'
    echo "set max_wssr_evaluations = $1"
    echo "set verbosity = 0"
    echo "fit"
}

now() { date +%s.%N; }

# Prints "seconds evaluations" of the fastest of REPEAT runs.
run_rprofile() {
    local best="" evals=""
    for _ in $(seq $REPEAT); do
        local t0 t1 out
        t0=$(now)
        out=$($PIN "$CLI" decompose "$T/profile.dat" --table "$T/lines.tf4" --shape koshi15 \
            --method opti46 --start-step 0.001 --error -1 --iterations "$1")
        t1=$(now)
        evals=$(echo "$out" | awk '/^# target/ { print $5 }')
        best=$(awk -v a="$best" -v t0="$t0" -v t1="$t1" 'BEGIN { b = t1 - t0; print (a == "" || b < a) ? b : a }')
    done
    echo "$best $evals"
}

run_fityk() {
    fityk_script "$1" > "$T/fit$1.fit"
    local best="" evals=""
    for _ in $(seq $REPEAT); do
        local t0 t1 out
        t0=$(now)
        out=$($PIN cfityk -I -n -q "$T/fit$1.fit" 2>&1)
        t1=$(now)
        evals=$(echo "$out" | sed -n 's/.*nelder_mead_simplex: \([0-9]*\) evaluations.*/\1/p')
        [ -n "$evals" ] || { echo "cfityk did not report its evaluations: $out" >&2; exit 1; }
        best=$(awk -v a="$best" -v t0="$t0" -v t1="$t1" 'BEGIN { b = t1 - t0; print (a == "" || b < a) ? b : a }')
    done
    echo "$best $evals"
}

read -r r1 re1 <<< "$(run_rprofile "$N1")"
read -r r2 re2 <<< "$(run_rprofile "$N2")"
read -r f1 fe1 <<< "$(run_fityk "$N1")"
read -r f2 fe2 <<< "$(run_fityk "$N2")"

awk -v r1="$r1" -v re1="$re1" -v r2="$r2" -v re2="$re2" -v f1="$f1" -v fe1="$fe1" -v f2="$f2" -v fe2="$fe2" 'BEGIN {
  pr = (r2 - r1) / (re2 - re1); pf = (f2 - f1) / (fe2 - fe1);
  printf "12 lines of Cauchy^1.5 on 5000 points, Nelder-Mead, 36 parameters\n";
  printf "%-22s %8s %8s %10s %10s %14s\n", "program", "evals", "evals", "seconds", "seconds", "ms/evaluation";
  printf "%-22s %8d %8d %10.3f %10.3f %14.4f  (%.0f evaluations/s)\n", "rprofile-cli decompose", re1, re2, r1, r2, 1000 * pr, 1 / pr;
  printf "%-22s %8d %8d %10.3f %10.3f %14.4f  (%.0f evaluations/s)\n", "cfityk", fe1, fe2, f1, f2, 1000 * pf, 1 / pf;
  printf "rprofile-cli is %.1f times faster per evaluation\n", pf / pr;
  exit !(pr < pf) }'
