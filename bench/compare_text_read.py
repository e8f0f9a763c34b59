#!/usr/bin/python3
"""Reading 10^6 text points: the program's reader beside numpy.loadtxt and a bare from_chars pass.

Runs bench_text_read (which writes its files once: this program's .txt of 10^6 points and the
same points with decimal commas between semicolons), then times numpy.loadtxt on the same
.txt (and on the semicolon file with the comma turned into a point by a converter, as a user
of numpy would have to). Prints the median times in milliseconds and the ratios of the goals:
  Array/own_txt / FromCharsPass/own_txt            (goal: at most 1.2)
  Array/comma_semicolon_csv / Array/own_txt        (goal: at most 1.5)
  numpy.loadtxt(own.txt) / Array/own_txt           (goal: at least 3)

usage: bench/compare_text_read.py [--bench PATH/bench_text_read] [--rounds 5]
Needs Debian's python3-numpy (run with /usr/bin/python3).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
except ImportError as e:  # pragma: no cover - environment check
    sys.exit("compare_text_read: needs python3-numpy (%s)" % e)


def ours(bench, rounds):
    out = subprocess.run(
        [bench, "--benchmark_format=json", "--benchmark_repetitions=%d" % rounds,
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            times[b["run_name"].replace("BM_TextRead_", "")] = b["real_time"]
    return times


def numpy_ms(path, rounds, **kwargs):
    spent = []
    for _ in range(rounds):
        start = time.perf_counter()
        data = np.loadtxt(path, **kwargs)
        spent.append((time.perf_counter() - start) * 1000)
        assert data.shape[0] == 1_000_000, data.shape
    return statistics.median(spent)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "bench",
                                                        "bench_text_read"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    t = ours(args.bench, args.rounds)
    tmp = tempfile.gettempdir()
    own = os.path.join(tmp, "rp_bench_read_own.txt")
    comma = os.path.join(tmp, "rp_bench_read_comma.csv")
    t["numpy.loadtxt/own_txt"] = numpy_ms(own, args.rounds)
    comma_to_point = lambda s: float((s.decode() if isinstance(s, bytes) else s).replace(",", "."))
    t["numpy.loadtxt/comma_semicolon_csv"] = numpy_ms(
        comma, args.rounds, delimiter=";", converters={0: comma_to_point, 1: comma_to_point})
    for name, ms in t.items():
        print("%-40s %8.1f ms" % (name, ms))
    print("Array/own_txt / FromCharsPass/own_txt     %8.2f  (goal <= 1.2)"
          % (t["Array/own_txt"] / t["FromCharsPass/own_txt"]))
    print("Array/comma_semicolon_csv / Array/own_txt %8.2f  (goal <= 1.5)"
          % (t["Array/comma_semicolon_csv"] / t["Array/own_txt"]))
    print("numpy.loadtxt/own_txt / Array/own_txt     %8.2f  (goal >= 3)"
          % (t["numpy.loadtxt/own_txt"] / t["Array/own_txt"]))


if __name__ == "__main__":
    main()
