#!/usr/bin/python3
"""Wavelet smoothing against PyWavelets, side by side on one signal.

Makes a diffraction-like signal (sloping background, five peaks, noise), writes it as raw
doubles, and times in alternating rounds:
  - our wavelet smoothing of the profile (bench_steps FileWaveletSmoothing: read the array,
    decompose, rebuild from the approximation, write the array) and our bare
    Decompose + Reconstruct;
  - PyWavelets' wavedec + waverec of the same signal with the same Daubechies filter and
    level count, in its default mode ("symmetric") and in "periodization".
Prints the median time of each in milliseconds.

usage: bench/compare_pywt.py [--bench PATH/bench_steps] [--n 1000000] [--order 3]
                             [--levels 5] [--rounds 3]
Needs Debian's python3-pywt (run with /usr/bin/python3).
"""
import argparse
import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
    import pywt
except ImportError as e:  # pragma: no cover - environment check
    sys.exit("compare_pywt: needs numpy and PyWavelets (apt-get install python3-pywt): %s" % e)


def find_bench():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    candidates = glob.glob(os.path.join(root, "build*", "bench", "bench_steps"))
    candidates += glob.glob(os.path.join(os.path.dirname(root), "build*", "bench", "bench_steps"))
    candidates = [c for c in candidates if os.access(c, os.X_OK)]
    if not candidates:
        sys.exit("compare_pywt: bench_steps not found; pass --bench")
    return max(candidates, key=os.path.getmtime)


def make_signal(n):
    rng = np.random.default_rng(42)
    x = 10 + np.arange(n) * (100.0 / n)
    y = 50 + 0.3 * x + rng.normal(0, 3, n)
    for c in (28.4, 47.3, 56.1, 69.1, 76.4):
        y += 800 * np.exp(-(((x - c) / 0.08) ** 2))
    return np.ascontiguousarray(y, dtype="<f8")


def time_pywt(signal, wavelet, levels, mode, repeats):
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        coeffs = pywt.wavedec(signal, wavelet, mode=mode, level=levels)
        rebuilt = pywt.waverec(coeffs, wavelet, mode=mode)
        times.append(time.perf_counter() - t0)
        del coeffs, rebuilt
    return statistics.median(times) * 1e3


def time_ours(bench, path, order, levels, repeats):
    env = dict(os.environ, RPROFILE_BENCH_SIGNAL=path, RPROFILE_BENCH_ORDER=str(order),
               RPROFILE_BENCH_LEVELS=str(levels))
    out = subprocess.run(
        [bench, "--benchmark_filter=^File", "--benchmark_format=json",
         "--benchmark_repetitions=%d" % repeats, "--benchmark_report_aggregates_only=true"],
        env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            result[b["run_name"]] = b["real_time"] * unit
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", default=None)
    ap.add_argument("--n", type=int, default=1000000)
    ap.add_argument("--order", type=int, default=3)
    ap.add_argument("--levels", type=int, default=5)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--repeats", type=int, default=10)
    args = ap.parse_args()
    bench = args.bench or find_bench()
    wavelet = "db%d" % args.order

    signal = make_signal(args.n)
    # Our smoothing decomposes N + 1 samples; PyWavelets gets the N samples themselves.
    with tempfile.NamedTemporaryFile(suffix=".f64", delete=False) as f:
        f.write(signal.tobytes())
        path = f.name
    try:
        rows = {"ours: wavelet smoothing of the profile": [],
                "ours: Decompose + Reconstruct": [],
                "PyWavelets wavedec + waverec (symmetric)": [],
                "PyWavelets wavedec + waverec (periodization)": []}
        for _ in range(args.rounds):
            ours = time_ours(bench, path, args.order, args.levels, args.repeats)
            rows["ours: wavelet smoothing of the profile"].append(ours["FileWaveletSmoothing"])
            rows["ours: Decompose + Reconstruct"].append(ours["FileDecomposeReconstruct"])
            rows["PyWavelets wavedec + waverec (symmetric)"].append(
                time_pywt(signal, wavelet, args.levels, "symmetric", args.repeats))
            rows["PyWavelets wavedec + waverec (periodization)"].append(
                time_pywt(signal, wavelet, args.levels, "periodization", args.repeats))
    finally:
        os.unlink(path)

    print("%d samples, %s, %d levels, PyWavelets %s, bench %s" %
          (args.n, wavelet, args.levels, pywt.__version__, bench))
    for name, values in rows.items():
        print("  %-48s %8.2f ms" % (name, statistics.median(values)))


if __name__ == "__main__":
    main()
