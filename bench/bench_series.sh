#!/bin/bash
# A series of patterns, fitted pattern by pattern: throughput and peak memory of the batch
# runner (decompose over every file, each fit from the start table) and of the sequential fit
# (fit-series, each pattern from the one before: as one chain, and in parts side by side) with
# one thread and with every core (nproc: run it under taskset -c 0-3 for four), beside
# Fityk's cfityk running a script that makes the same per-pattern fits.
#
# The series is generated into a scratch folder (removed at the end): one Gaussian line
# (height 1000) on 2-theta 30 .. 50 drifting from 40 to 40.1 in position and from 0.2 to 0.24
# in FWHM over the series (every pattern within reach of the start), with noise of deviation about 5; two-column text without a
# caption. Every program fits one Gaussian (position, height, FWHM free) to all points from
# the same start (40.02, 900, 0.22) with equal weights (Fityk's default_sigma = one). Wall time and peak resident memory come from GNU time.
#
# usage: bench/bench_series.sh [--patterns N] [--points P] [--cli RPROFILE_CLI] [--no-fityk]
#        (default 10000 patterns of 5000 points, build/src/cli/rprofile-cli)
#        bench/bench_series.sh [--patterns N] [--points P] --generate DIR
#        only writes the series into DIR (s/p*.txt, list.txt, start.tf4, and Fityk's scripts
#        sequential.fit and each.fit), for bench/compare.py
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
CLI=$HERE/../build/src/cli/rprofile-cli
N=10000
P=5000
FITYK=1
GENERATE=
while [ $# -gt 0 ]; do
    case $1 in
        --patterns) N=$2; shift 2 ;;
        --points) P=$2; shift 2 ;;
        --cli) CLI=$2; shift 2 ;;
        --no-fityk) FITYK=0; shift ;;
        --generate) GENERATE=$2; shift 2 ;;
        *) echo "unknown argument $1"; exit 2 ;;
    esac
done
CORES=$(nproc)
if [ -n "$GENERATE" ]; then
    mkdir -p "$GENERATE"
    T=$GENERATE
else
    [ -x "$CLI" ] || { echo "rprofile-cli not found at $CLI"; exit 2; }
    [ -x /usr/bin/time ] || { echo "GNU time not found (Debian package time)"; exit 2; }
    if [ $FITYK = 1 ] && ! command -v cfityk > /dev/null; then
        echo "cfityk not found (Debian package fityk); run with --no-fityk"; exit 2
    fi
    T=$(mktemp -d)
    trap 'rm -rf "$T"' EXIT
fi

# ---- the series, written by one awk per core ----
mkdir "$T/s"
gen() {  # gen FIRST LAST
    awk -v first="$1" -v last="$2" -v n="$N" -v np="$P" -v dir="$T/s" 'BEGIN {
      for (i = first; i <= last; i++) {
        f = sprintf("%s/p%06d.txt", dir, i); srand(i + 1);
        c = 40 + 0.1 * i / n; h = (0.2 + 0.04 * i / n) / 2;
        for (j = 0; j < np; j++) { x = 30 + 20.0 * j / (np - 1); t = x - c;
          printf "%.5f %.4f\n", x, 1000 * exp(-0.6931 / (h * h) * t * t) + 10 * (rand() + rand() + rand() - 1.5) > f }
        close(f) } }'
}
t0=$(date +%s.%N)
per=$(((N + CORES - 1) / CORES))
for ((k = 0; k < CORES; k++)); do
    lo=$((k * per)); hi=$((lo + per - 1)); [ $hi -ge $N ] && hi=$((N - 1))
    [ $lo -le $hi ] && gen $lo $hi &
done
wait
ls "$T"/s/p*.txt > "$T/list.txt"
echo "generated $N patterns of $P points ($(du -sh "$T/s" | cut -f1)) in $(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
printf 'start\r\n 40.02 900 0.22' > "$T/start.tf4"
# The same fits in one cfityk process: one function, each pattern loaded into @0 and fitted
# (Levenberg-Marquardt, Fityk's default) from the pattern before; then the same from the start
# values each time.
awk 'BEGIN { print "set verbosity = -1"; print "set numeric_format = '\''%.12g'\''"; print "set default_sigma = one"; print "set function_cutoff = 0";
  print "%p = Gaussian(height=~900, center=~40.02, hwhm=~0.11)"; print "F += %p" }
  { printf "@0 < '\''%s'\''\nfit\nprint %%p.center, %%p.height, %%p.hwhm\n", $0 }' \
    "$T/list.txt" > "$T/sequential.fit"
awk 'BEGIN { print "set verbosity = -1"; print "set numeric_format = '\''%.12g'\''"; print "set default_sigma = one"; print "set function_cutoff = 0";
  print "%p = Gaussian(height=~900, center=~40.02, hwhm=~0.11)"; print "F += %p" }
  { printf "@0 < '\''%s'\''\n%%p.height = ~900\n%%p.center = ~40.02\n%%p.hwhm = ~0.11\nfit\nprint %%p.center, %%p.height, %%p.hwhm\n", $0 }' \
    "$T/list.txt" > "$T/each.fit"
[ -z "$GENERATE" ] || exit 0
# Levenberg-Marquardt, as Fityk fits; 200 iterations at most.
OPT=(--shape gauss --method lm --iterations 200)

# Runs a command under GNU time; prints "seconds peak-MB".
measure() {
    /usr/bin/time -f "%e %M" -o "$T/time" "$@" > "$T/out" 2> "$T/err" || {
        echo "failed: $*" >&2; tail -3 "$T/err" >&2; }
    awk '{ printf "%s %.0f", $1, $2 / 1024 }' "$T/time"
}
report() {  # report NAME "SECONDS MB"
    set -- "$1" $2
    awk -v name="$1" -v s="$2" -v mb="$3" -v n="$N" \
        'BEGIN { printf "%-44s %8.2f s %9.0f patterns/s %7d MB\n", name, s, n / s, mb }'
}

echo
echo "run                                            seconds      throughput   peak memory"
report "decompose, one fit per file, -j 1" \
    "$(measure "$CLI" decompose --table "$T/start.tf4" "${OPT[@]}" --json -j 1 $(cat "$T/list.txt"))"
cp "$T/out" "$T/batch1.jsonl"
report "decompose, one fit per file, -j $CORES" \
    "$(measure "$CLI" decompose --table "$T/start.tf4" "${OPT[@]}" --json -j "$CORES" $(cat "$T/list.txt"))"
# The same fits on more threads: identical, or (with a BLAS whose kernels depend on the
# memory layout) within rounding.
if ! cmp -s "$T/out" "$T/batch1.jsonl"; then
    paste -d' ' <(jq -r '.result.lines[]? | "\(.position) \(.sigma_position)"' "$T/batch1.jsonl") \
        <(jq -r '.result.lines[]? | .position' "$T/out") |
        awk '{ z = ($1 - $3) / $2; if (z < 0) z = -z; if (z > m) m = z; if ($1 != $3) n++ }
             END { printf "  (-j 1 and -j '"$CORES"' differ in %d fits, by at most %.2g of the position error)\n", n, m }'
fi
# The sequential fit as one chain, and in the parts of its default split (each after a run-in
# of 10 patterns, the joins checked) on one thread and on every core: the same table on any
# number of threads, and within the fits' errors of the one chain.
report "fit-series, one chain (--split 1), -j 1" \
    "$(measure "$CLI" fit-series --files-from "$T/list.txt" --table "$T/start.tf4" "${OPT[@]}" --split 1 -j 1 --csv "$T/series.csv")"
report "fit-series, in parts, -j 1" \
    "$(measure "$CLI" fit-series --files-from "$T/list.txt" --table "$T/start.tf4" "${OPT[@]}" -j 1 --csv "$T/split1.csv")"
report "fit-series, in parts, -j $CORES" \
    "$(measure "$CLI" fit-series --files-from "$T/list.txt" --table "$T/start.tf4" "${OPT[@]}" -j "$CORES" --csv "$T/split.csv")"
cmp -s "$T/split1.csv" "$T/split.csv" || echo "  (the tables of -j 1 and -j $CORES differ: they should not)"
paste -d, "$T/series.csv" "$T/split.csv" | awk -F, 'NR > 1 { z = ($6 - $(6 + NF / 2)) / $7; if (z < 0) z = -z;
    if (z > m) m = z; if ($6 != $(6 + NF / 2)) n++ } END { printf "  (in parts against one chain: %d positions differ, by at most %.2g of their error)\n", n, m }'
# Four parts of the series on four cores, each after a run-in of 20, then joined.
{
    echo "set -e"
    for k in 1 2 3 4; do
        echo "'$CLI' fit-series --files-from '$T/list.txt' --table '$T/start.tf4' ${OPT[*]} --part $k/4 --overlap 20 -j 1 --csv '$T/part$k.csv' &"
    done
    echo "wait"
    echo "'$CLI' fit-series --merge '$T'/part[1-4].csv --csv '$T/merged.csv'"
} > "$T/parts.sh"
report "fit-series in 4 parts on 4 cores, merged" "$(measure bash "$T/parts.sh")"
paste -d, "$T/series.csv" "$T/merged.csv" | awk -F, 'NR > 1 { z = ($6 - $(6 + NF / 2)) / $7; if (z < 0) z = -z;
    if (z > m) m = z } END { printf "  (joined parts against the whole run: largest position difference %.2g of its error)\n", m }'

if [ $FITYK = 1 ]; then
    report "cfityk, sequential script (LM), 1 process" "$(measure cfityk -q -n "$T/sequential.fit")"
    cp "$T/out" "$T/fityk.txt"
    report "cfityk, each from the start (LM), 1 process" "$(measure cfityk -q -n "$T/each.fit")"

    # The two sequential fits should find the same lines: positions and FWHMs side by side.
    grep -E '^[0-9.eE+-]+ [0-9.eE+-]+ [0-9.eE+-]+$' "$T/fityk.txt" > "$T/fityk.values" || true
    paste -d' ' <(tail -n +2 "$T/series.csv" | cut -d, -f6,7,10) "$T/fityk.values" | tr ',' ' ' |
        awk '{ d = $1 - $4; if (d < 0) d = -d; z = d / $2; if (z > zmax) zmax = z;
               w = $3 - 2 * $6; if (w < 0) w = -w; if (w > wmax) wmax = w; n++ }
             END { if (n) printf "\nfit-series against cfityk over %d patterns: largest position difference %.2f of its standard error, largest FWHM difference %.2g\n", n, zmax, wmax }'
fi
