#!/usr/bin/python3
"""Every side-by-side measurement of the workbench in one table: work | ours | peer | ratio | goal.

Each row runs its two sides interleaved, A B A B, for --rounds rounds, and reports the median
and the minimum of each side; the ratio is taken from the medians. Below the table every row
says what each side does. The peers are Fityk's cfityk, numpy, scipy and PyWavelets; rows
without an outside peer compare ours with our own reference (10^6 points against 10^4,
descending against ascending, reading alone against reading and writing).

Our side comes from the Google Benchmark programs of build/bench and from rprofile-cli
processes. Inputs are generated into a scratch folder that is removed at the end. The peers
are Debian packages (scripts/packages.d/bench.txt); missing ones are installed through
scripts/setup-deps.sh bench.

Adding rows: write a function `rows_NAME(ctx)` that returns a list of Row, decorate it with
`@group("NAME")`, and give every Row its `ours_does` and `peer_does`; the groups run in the
order they are defined.

usage: /usr/bin/python3 bench/compare.py [--build DIR] [--rounds N] [--only GROUP,...]
  --build DIR  the build folder (default: build/ of the source tree; ./test.sh makes it)
  --rounds N   interleaved rounds per row (default 5)
  --only G,... only these groups of rows (--help lists them)
Exit status 1 when a goal is missed.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ---- measuring ----

def gbench(program, pattern, env=None, min_time="0.3"):
    """Real time per iteration in seconds of every benchmark of `program` matching `pattern`."""
    out = subprocess.run(
        [program, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=" + min_time],
        env=dict(os.environ, **(env or {})), check=True, capture_output=True, text=True).stdout
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {b["name"]: b["real_time"] * unit[b["time_unit"]]
            for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def wall(cmd, **kw):
    """Wall time in seconds of one run of a command (its output discarded)."""
    t0 = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
    return time.perf_counter() - t0


def short_runs(cmd_a, cmd_b, runs):
    """Wall times of short processes, A and B alternately `runs` times each (hyperfine without
    a shell: its own spawn cost is measured and taken off)."""
    ta, tb = [], []
    with tempfile.TemporaryDirectory() as d:
        for i in range(runs):
            for cmd, out in ((cmd_a, ta), (cmd_b, tb)):
                path = os.path.join(d, "r.json")
                subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", "1", "--runs", "3",
                                "--export-json", path, cmd], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                with open(path) as f:
                    out.extend(json.load(f)["results"][0]["times"])
    return ta, tb


def inproc(fn, repeats=3):
    """The fastest of `repeats` calls of fn, in seconds."""
    best = None
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        t = time.perf_counter() - t0
        best = t if best is None or t < best else best
    return best


# ---- the table ----

class Row:
    """One line of the table. `ours_does` and `peer_does` say what each side runs (printed
    under the table); `met` is None for a row without a goal of its own."""

    def __init__(self, work, ours, peer, ratio, goal, met, ours_does="", peer_does=""):
        self.work, self.ours, self.peer, self.ratio, self.goal, self.met = \
            work, ours, peer, ratio, goal, met
        self.ours_does, self.peer_does = ours_does, peer_does

    def does(self, ours, peer):
        self.ours_does, self.peer_does = ours, peer
        return self

    def reported(self):
        """No goal of its own: the figures are shown."""
        self.goal, self.met = "(reported)", None
        return self


GROUPS = []


def group(name):
    """Registers a function of rows under a name for --only."""
    def register(fn):
        GROUPS.append((name, fn))
        return fn
    return register


def fmt_time(v):
    if v is None:
        return "-"
    if v >= 1:
        return "%.2f s" % v
    if v >= 1e-3:
        return "%.2f ms" % (v * 1e3)
    return "%.1f us" % (v * 1e6)


def med_min(values):
    return "%s (min %s)" % (fmt_time(statistics.median(values)), fmt_time(min(values)))


def speedup_row(work, ours, peer, goal_factor, peer_name):
    """Ours against a peer: the ratio is how many times faster ours is (peer / ours)."""
    r = statistics.median(peer) / statistics.median(ours)
    goal = ("ours >= %g x faster" % goal_factor) if goal_factor else "faster"
    met = r >= (goal_factor or 1.0)
    return Row(work, med_min(ours), "%s: %s" % (peer_name, med_min(peer)), "%.2f x" % r, goal, met)


def relative_row(work, ours, ref, limit, ref_name, limit_text):
    """Ours against our own reference: the ratio is ours / reference (at most `limit`)."""
    r = statistics.median(ours) / statistics.median(ref)
    return Row(work, med_min(ours), "%s: %s" % (ref_name, med_min(ref)), "%.2f" % r, limit_text,
               r <= limit)


def absolute_row(work, ours, limit, limit_text, peer="-", ratio="-", extra_ok=True):
    return Row(work, med_min(ours), peer, ratio, limit_text,
               statistics.median(ours) < limit and extra_ok)


def print_table(rows):
    head = ("work", "ours", "peer", "ratio", "goal")
    cells = [head] + [(r.work, r.ours, r.peer, r.ratio,
                       (r.goal + ("" if r.met is None else ("  met" if r.met else "  MISSED"))))
                      for r in rows]
    widths = [max(len(c[i]) for c in cells) for i in range(5)]
    line = lambda c: "| " + " | ".join(c[i].ljust(widths[i]) for i in range(5)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for c in cells[1:]:
        print(line(c))
    print()
    print("What each side does:")
    for r in rows:
        print("- %s\n    ours: %s\n    peer: %s" % (r.work, r.ours_does or "-", r.peer_does or "-"))


# ---- inputs ----

def write_text(path, x, y, fmt="%.6f %.4f"):
    import numpy as np
    np.savetxt(path, np.c_[x, y], fmt=fmt)


def make_inputs(d):
    import numpy as np
    rng = np.random.default_rng(42)
    inputs = {}
    # A diffraction-like signal of 10^6 samples: sloping background, five peaks, noise.
    n = 1000000
    x = 10 + np.arange(n) * (100.0 / n)
    y = 50 + 0.3 * x + rng.normal(0, 3, n)
    for c in (28.4, 47.3, 56.1, 69.1, 76.4):
        y += 800 * np.exp(-(((x - c) / 0.08) ** 2))
    inputs["signal"] = np.ascontiguousarray(y, dtype="<f8")
    inputs["signal_file"] = os.path.join(d, "signal.f64")
    with open(inputs["signal_file"], "wb") as f:
        f.write(inputs["signal"].tobytes())
    # The same profile as text, ascending and descending.
    inputs["asc"] = os.path.join(d, "asc.txt")
    inputs["desc"] = os.path.join(d, "desc.txt")
    write_text(inputs["asc"], x, y)
    write_text(inputs["desc"], x[::-1], y[::-1])
    # One asymmetric maximum of 10^6 points for fit-single.
    xp = np.linspace(41.3, 45.3, n)
    t = xp - 43.3
    k = np.where(t > 0, 1 / 0.15 ** 2, 1 / 0.1 ** 2)
    yp = 900 / (1 + k * t * t) ** 2 + 20 + rng.normal(0, 2, n)
    inputs["peak"] = os.path.join(d, "peak.txt")
    write_text(inputs["peak"], xp, yp, "%.7f %.4f")
    # The decomposition of twelve Cauchy^1.5 lines on 5000 points (and its start).
    xs = 20 + 80.0 * np.arange(5000) / 4999
    ys = np.full(5000, 20.0)
    for kk in range(1, 13):
        p, h, w = 20 + 80.0 * kk / 13, 100 + 37 * kk, 0.2 + 0.03 * kk
        ys += h / (1 + 0.5874 / (w / 2) ** 2 * (xs - p) ** 2) ** 1.5
    ys += 3 * (rng.random(5000) - 0.5)
    inputs["decomp"] = os.path.join(d, "decomp.dat")
    write_text(inputs["decomp"], xs, ys, "%.5f %.4f")
    inputs["lines"] = os.path.join(d, "lines.tf4")
    with open(inputs["lines"], "w") as f:
        f.write("start")
        for kk in range(1, 13):
            f.write("\r\n %.6f %.6f %.6f" % (20 + 80.0 * kk / 13 + 0.03, (100 + 37 * kk) * 0.9,
                                            (0.2 + 0.03 * kk) * 1.1))
        f.write("\r\n")
    # One Gaussian on nacl01 (the strongest maximum), for both programs.
    inputs["nacl"] = "/usr/share/doc/fityk/examples/nacl01.dat"
    inputs["one_tf4"] = os.path.join(d, "one.tf4")
    with open(inputs["one_tf4"], "w") as f:
        f.write("nacl01\r\n 24.71180 66424.0 0.2\r\n")
    inputs["one_fit"] = os.path.join(d, "one.fit")
    with open(inputs["one_fit"], "w") as f:
        f.write("@0 < '%s'\n%%p = Gaussian(~66424, ~24.7118, ~0.1)\nF += %%p\nfit\n"
                % inputs["nacl"])
    return inputs


# ---- the rows ----

@group("decomposition")
def rows_decomposition(ctx):
    """Decomposition target per evaluation: the difference of two runs of different evaluation
    counts over the difference of the counts each program reports (start and load drop out)."""
    cli, inp = ctx.cli, ctx.inputs
    n1, n2 = 500, 2500

    def ours(evals, path=None):
        env = dict(os.environ, RPROFILE_KERNEL_PATH=path) if path else None
        t0 = time.perf_counter()
        out = subprocess.run([cli, "decompose", inp["decomp"], "--table", inp["lines"], "--shape",
                              "koshi15", "--method", "opti46", "--start-step", "0.001",
                              "--error", "-1", "--iterations", str(evals)],
                             check=True, capture_output=True, text=True, env=env).stdout
        t = time.perf_counter() - t0
        for line in out.splitlines():
            if line.startswith("# target"):
                return t, int(line.split()[4])
        raise RuntimeError("rprofile-cli decompose did not report its evaluations")

    def fityk(evals):
        script = os.path.join(ctx.dir, "nm%d.fit" % evals)
        with open(script, "w") as f:
            f.write("set verbosity = -1\n@0 < '%s'\n" % inp["decomp"])
            f.write("set fitting_method = nelder_mead_simplex\nset nm_convergence = 0\n")
            f.write("set function_cutoff = 0\n")
            for kk in range(1, 13):
                f.write("F += Pearson7(height=~%.6f, center=~%.6f, hwhm=~%.6f, shape=1.5)\n" %
                        ((100 + 37 * kk) * 0.9, 20 + 80.0 * kk / 13 + 0.03,
                         (0.2 + 0.03 * kk) * 1.1 / 2))
            f.write("set max_wssr_evaluations = %d\nset verbosity = 0\nfit\n" % evals)
        t0 = time.perf_counter()
        out = subprocess.run(["cfityk", "-I", "-n", "-q", script], check=True,
                             capture_output=True, text=True)
        t = time.perf_counter() - t0
        for line in (out.stdout + out.stderr).splitlines():
            if "nelder_mead_simplex:" in line and "evaluations" in line:
                return t, int(line.split("nelder_mead_simplex:")[1].split()[0])
        raise RuntimeError("cfityk did not report its evaluations")

    # On a processor with AVX-512 the route of one with AVX2 alone is measured as well (the
    # goal is set for those).
    paths = [None] + (["avx2"] if has_avx512() else [])
    o, p = {q: [] for q in paths}, []
    for _ in range(ctx.rounds):
        (b1, f1), (b2, f2) = fityk(n1), fityk(n2)
        p.append((b2 - b1) / (f2 - f1))
        for q in paths:
            (a1, e1), (a2, e2) = ours(n1, q), ours(n2, q)
            o[q].append((a2 - a1) / (e2 - e1))
    work = "decomposition target per evaluation, 12 lines x 5000 points (Nelder-Mead)"
    ours_does = ("rprofile-cli decompose --shape koshi15 --method opti46, %d and %d "
                 "evaluations; the time difference over the difference of the counts" % (n1, n2))
    peer_does = ("cfityk, 12 Pearson7 (shape 1.5) by nelder_mead_simplex, "
                 "max_wssr_evaluations %d and %d, the same difference" % (n1, n2))
    rows = [speedup_row(work, o[None], p, 10, "cfityk").does(ours_does, peer_does)]
    if "avx2" in o:
        rows.append(speedup_row(work + ", AVX2 route", o["avx2"], p, 10, "cfityk")
                    .does(ours_does + ", RPROFILE_KERNEL_PATH=avx2", peer_does))
    return rows


def has_avx512():
    try:
        with open("/proc/cpuinfo") as f:
            return any(l.startswith("flags") and " avx512f" in l for l in f)
    except OSError:
        return False


def number_after(text, key):
    """The first number after `key` in `text` (None when absent)."""
    at = text.find(key)
    if at < 0:
        return None
    word = text[at + len(key):].split()[0]
    try:
        return float(word)
    except ValueError:
        return None


@group("single_fit")
def rows_single_fit(ctx):
    cli, inp = ctx.cli, ctx.inputs
    # Both sides weight every point by sigma = sqrt(y) (cfityk's default, ours --weight sqrt).
    ours_cmd = "%s decompose %s --table %s --shape gauss --method lm --weight sqrt" % (
        cli, inp["nacl"], inp["one_tf4"])
    peer_cmd = "cfityk -q -n %s" % inp["one_fit"]
    o, p = short_runs(ours_cmd, peer_cmd, ctx.rounds * 4)
    rows = [relative_row("single-line fit of nacl01, whole process (Levenberg-Marquardt)", o, p,
                         1.2, "cfityk", "ours <= 1.2 x cfityk").does(
        "rprofile-cli decompose nacl01.dat, one Gaussian, --method lm, sigma = sqrt(y)",
        "cfityk -q -n: @0 < nacl01.dat, one Gaussian, fit (its default sigma = sqrt(y))")]
    ours_out = subprocess.run(ours_cmd.split(), check=True, capture_output=True, text=True).stdout
    peer_out = subprocess.run(peer_cmd.split(), check=True, capture_output=True, text=True)
    w_ours = number_after(ours_out, "WSSR =")
    w_peer = number_after(peer_out.stdout + peer_out.stderr, "WSSR:")
    ctx.notes.append("nacl01 single-line fit, the same weights: WSSR ours %s, cfityk %s" % (
        w_ours, w_peer))
    o, p = short_runs("%s --version" % cli, "cfityk --version", ctx.rounds * 4)
    rows.append(relative_row("start-up of a process (--version)", o, p, float("inf"), "cfityk",
                             "").reported().does("rprofile-cli --version",
                                                 "cfityk --version"))
    return rows


SIC_ZN = "/usr/share/doc/fityk/examples/SiC_Zn.dat"
SIC_ZN_FIT = "/usr/share/doc/fityk/examples/SiC_Zn.fit"
# The two phases of fityk's SiC_Zn script (its twelve lines; Zn 2 0 0 with the width and shape
# of Zn 1 1 2), started as the script starts them.
SIC_ZN_PHASES = """SiC cubic a=4.35 : 2 2 0, 1 1 1, 3 1 1
Zn hexagonal a=2.67 c=4.924 : 0 0 2, 1 0 0, 1 0 1, 1 0 2, 1 0 3, 1 1 0, 1 1 2, 2 0 0 = 1 1 2, 2 0 1
"""


@group("cell")
def rows_cell(ctx):
    """find-peaks and fit-cell on SiC_Zn 31-90 degrees against cfityk's own SiC_Zn script (its
    final fit switched on). Our fit reads the points with the script's spline background taken
    off and sigma = sqrt(raw counts) as a third column, written by cfityk itself."""
    d, cli = ctx.dir, ctx.cli
    peer_script = os.path.join(d, "SiC_Zn.fit")
    with open(SIC_ZN_FIT) as f:
        text = f.read().replace("_SCRIPT_DIR_", os.path.dirname(SIC_ZN))
    with open(peer_script, "w") as f:
        f.write(text.replace("\n# fit   #", "\nfit   #"))
    # The script up to its active range (it takes the background off), then its points.
    points = os.path.join(d, "SiC_Zn_bg.dat")
    head = text.split("\n$lambda")[0]
    bg_script = os.path.join(d, "SiC_Zn_bg.fit")
    with open(bg_script, "w") as f:
        f.write(head + "\nprint if a: x, y, s > '%s'\n" % points)  # y: the script's Y = y - bg
    subprocess.run(["cfityk", "-q", "-n", bg_script], check=True, capture_output=True)
    phases = os.path.join(d, "SiC_Zn.phases")
    with open(phases, "w") as f:
        f.write(SIC_ZN_PHASES)
    fit_cmd = ("%s fit-cell %s --phases %s --lambda 1.54051 --shape pvoigt --zero-shift "
               "--free-mixing --weight column --start-height 200 --start-fwhm 0.4" % (cli, points, phases))
    peaks_cmd = "%s find-peaks %s --range 31 90" % (cli, SIC_ZN)
    peer_cmd = "cfityk -q -n %s" % peer_script
    o, p = short_runs(fit_cmd, peer_cmd, ctx.rounds * 2)
    rows = [speedup_row("cell fit of SiC_Zn 31-90 (two phases, 12 lines), whole process", o, p, 5,
                        "cfityk").does(
        "rprofile-cli fit-cell: SiC cubic + Zn hexagonal, pseudo-Voigt, zero shift, sigma column",
        "cfityk -q -n SiC_Zn.fit with its final fit (38 parameters, Levenberg-Marquardt)")]
    f, _ = short_runs(peaks_cmd, peaks_cmd, ctx.rounds)
    rows.append(absolute_row("peak search of SiC_Zn 31-90, whole process", f, 0.2 * statistics.median(p),
                             "ours <= 1/5 of cfityk's fit").does(
        "rprofile-cli find-peaks SiC_Zn.dat --range 31 90", "-"))
    ours = subprocess.run(fit_cmd.split(), check=True, capture_output=True, text=True).stdout
    peer = subprocess.run(peer_cmd.split(), check=True, capture_output=True, text=True)
    # The peer prints a WSSR after each of its two fits: the last is the result.
    ctx.notes.append("SiC_Zn cell fit: ours WSSR %s, cfityk WSSR %s; ours %s" % (
        number_after(ours, "WSSR ="), number_after("WSSR:" + (peer.stdout + peer.stderr).rsplit("WSSR:", 1)[-1], "WSSR:"),
        "; ".join(l for l in ours.splitlines() if l.startswith(("SiC cubic", "Zn hexagonal")))))
    return rows


@group("fit_single")
def rows_fit_single(ctx):
    o = [wall([ctx.cli, "fit-single", ctx.inputs["peak"]]) for _ in range(ctx.rounds)]
    return [absolute_row("fit-single on 10^6 points, whole process", o, 1.0, "< 1 s").does(
        "rprofile-cli fit-single peak.txt (reads 10^6 points, the four fits)", "-")]


def run_measured(cmd):
    """Wall time in seconds and peak resident memory in MiB of one run of a command (GNU time
    reads the memory: a child forked from this process would count the parent's pages)."""
    with tempfile.NamedTemporaryFile("r") as report:
        t0 = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + cmd, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t = time.perf_counter() - t0
        return t, int(report.read().split()[-1]) / 1024.0


def memory_row(work, ours, peer, limit, peer_name):
    """Peak memory of ours against a peer's: the ratio is ours / peer (at most `limit`)."""
    r = statistics.median(ours) / statistics.median(peer)
    return Row(work, "%.0f MiB" % statistics.median(ours),
               "%s: %.0f MiB" % (peer_name, statistics.median(peer)), "%.2f" % r,
               "ours <= %g x %s" % (limit, peer_name), r <= limit)


# The start of the small fit: position, height and full width at half height of six Cauchy
# lines on SiC + Zn 34.5-45 degrees, background 40 + 0 x (bench/compare_fityk_lm.sh's).
SMALL_LM_LINES = ((35.65, 100, 0.5), (36.35, 200, 0.3), (38.95, 180, 0.25), (42.9, 60, 1.0),
                  (43.2, 800, 0.25), (43.32, 300, 0.25))
BIG_LM_CENTRES = (28.4, 47.3, 56.1, 69.1, 76.4)


def lm_inputs(ctx):
    """The tables and peer scripts of the Levenberg-Marquardt rows."""
    d, inp = ctx.dir, ctx.inputs
    small = os.path.join(ROOT, "tests", "data", "fitting", "SiC_Zn_34.5_45.dat")
    files = {"small": small}

    def write(name, text):
        files[name] = os.path.join(d, name)
        with open(files[name], "w") as f:
            f.write(text)

    write("six.tf4", "six" + "".join("\r\n %g %g %g" % l for l in SMALL_LM_LINES))
    write("six.fit", "set verbosity = -1\nset default_sigma = one\n@0 < '%s'\n"
          "F += Linear(a0=~40, a1=~0)\n%s"
          "set fitting_method = levenberg_marquardt\nset verbosity = 0\nfit 1000\n" % (
              small, "".join("F += Lorentzian(height=~%g, center=~%g, hwhm=~%g)\n"
                             % (h, c, w / 2) for c, h, w in SMALL_LM_LINES)))
    # Five Gaussians and a linear background on the signal of 10^6 points (true FWHM 0.133).
    write("five.tf4", "five" + "".join("\r\n %.2f 700 0.15" % (c + 0.01)
                                       for c in BIG_LM_CENTRES) + "\r\n")
    write("five.fit", "set verbosity = -1\nset default_sigma = one\n@0 < '%s'\n"
          "F += Linear(a0=~50, a1=~0)\n%s"
          "set fitting_method = levenberg_marquardt\nset verbosity = 0\nfit\n" % (
              inp["asc"], "".join("F += Gaussian(height=~700, center=~%.2f, hwhm=~0.075)\n"
                                  % (c + 0.01) for c in BIG_LM_CENTRES)))
    # fit-single's four fits of one maximum: Cauchy^2 and Cauchy, symmetric and split.
    fits = ("Pearson7(height=~900, center=~43.3, hwhm=~0.1, shape=2)",
            "Lorentzian(height=~900, center=~43.3, hwhm=~0.1)",
            "SplitPearson7(height=~900, center=~43.3, hwhm1=~0.1, hwhm2=~0.1, shape1=2, shape2=2)",
            "SplitLorentzian(height=~900, center=~43.3, hwhm1=~0.1, hwhm2=~0.1)")
    write("single.fit", "set verbosity = -1\nset default_sigma = one\n@0 < '%s'\n"
          "set fitting_method = levenberg_marquardt\nset verbosity = 0\n%s" % (
              inp["peak"], "".join("F = 0\nF += %s\nfit\n" % f for f in fits)))
    # 100 pseudo-Voigt lines (mixing 0.5) on a linear background, 10^4 points over 20-100
    # degrees, with a deterministic ripple; started 0.02 degrees off, heights 0.9 and widths 1.15
    # times the truth, mixing 0.4 (bench_lm's BM_LmManyLines/lines:100/points:10000/shape:0).
    import numpy as np
    x = 20 + 80.0 * np.arange(10000) / 10000
    y = 40 + 0.2 * x + 3 * np.sin(np.arange(10000) * 12.9898)
    lines = [(20.4 + 79.2 * k / 99, 100.0 + 900.0 * ((k * 37) % 11) / 10,
              0.15 + 0.15 * ((k * 17) % 7) / 6) for k in range(100)]
    for c, h, w in lines:
        u = (x - c) ** 2 / (w / 2) ** 2
        y += h * (0.5 * np.exp(-0.69314718055994530942 * u) + 0.5 / (1 + u))
    files["hundred.dat"] = os.path.join(d, "hundred.dat")
    write_text(files["hundred.dat"], x, y, "%.6f %.6f")
    write("hundred.tf4", "hundred" + "".join("\r\n %.6f %.4f %.6f 0.4" % (c + 0.02, h * 0.9, w * 1.15)
                                             for c, h, w in lines) + "\r\n")
    write("hundred.fit", "set verbosity = -1\nset default_sigma = one\n@0 < '%s'\n"
          "F += Linear(a0=~30, a1=~0.1)\n%s"
          "set fitting_method = levenberg_marquardt\nset verbosity = 0\nfit\n" % (
              files["hundred.dat"], "".join(
                  "F += PseudoVoigt(height=~%.4f, center=~%.6f, hwhm=~%.6f, shape=~0.4)\n"
                  % (h * 0.9, c + 0.02, w * 1.15 / 2) for c, h, w in lines)))
    return files


@group("lm")
def rows_lm(ctx):
    """Levenberg-Marquardt against cfityk's: a small fit as a whole process, both LM commands on
    10^6 points with their peak memory, and 100 lines on 10^4 points (in process)."""
    cli, inp = ctx.cli, ctx.inputs
    f = lm_inputs(ctx)
    small = ("%s decompose %s --table %s --shape koshi --method lm --background linear "
             "--background-start 40,0 --json" % (cli, f["small"], f["six.tf4"]))
    peer_small = "cfityk -q -n %s" % f["six.fit"]
    o, p = short_runs(small, peer_small, ctx.rounds * 4)
    rows = [relative_row("small LM fit: SiC_Zn 34.5-45, 6 Cauchy + linear, 526 points, whole "
                         "process", o, p, 0.8, "cfityk", "ours <= 0.8 x cfityk").does(
        "rprofile-cli decompose --shape koshi --method lm --background linear, sigma = 1",
        "cfityk -q -n: six Lorentzians + Linear, the same start, sigma = 1, fit 1000")]
    out = subprocess.run(small.split(), check=True, capture_output=True, text=True).stdout
    peer = subprocess.run(peer_small.split(), check=True, capture_output=True, text=True)
    ctx.notes.append("small LM fit: WSSR ours %s, cfityk %s" % (
        json.loads(out)["wssr"], number_after(peer.stdout + peer.stderr, "WSSR:")))

    big = [cli, "decompose", inp["asc"], "--table", f["five.tf4"], "--shape", "gauss", "--method",
           "lm", "--background", "linear", "--background-start", "50,0", "--json"]
    single = [cli, "fit-single", inp["peak"], "--method", "lm", "--json"]
    for work, ours_cmd, peer_script, ours_does, peer_does in (
            ("decompose --method lm, 5 Gaussians + linear, 10^6 points", big, f["five.fit"],
             "rprofile-cli decompose asc.txt --shape gauss --method lm --background linear",
             "cfityk -q -n: @0 < asc.txt, Linear + five Gaussians, the same start, fit"),
            ("fit-single --method lm, one maximum of 10^6 points (4 fits)", single,
             f["single.fit"], "rprofile-cli fit-single peak.txt --method lm (Cauchy^2, Cauchy, "
             "both split)", "cfityk -q -n: Pearson7 shape 2, Lorentzian, SplitPearson7 shape 2, "
             "SplitLorentzian, one after another")):
        ot, om, pt, pm = [], [], [], []
        for _ in range(ctx.rounds):
            t, m = run_measured(ours_cmd)
            ot.append(t)
            om.append(m)
            t, m = run_measured(["cfityk", "-q", "-n", peer_script])
            pt.append(t)
            pm.append(m)
        rows.append(relative_row(work + ", whole process", ot, pt, 0.8, "cfityk",
                                 "ours <= 0.8 x cfityk").does(ours_does, peer_does))
        rows.append(memory_row(work + ", peak memory", om, pm, 1.5, "cfityk").does(
            ours_does, peer_does))
    out = json.loads(subprocess.run(big, check=True, capture_output=True, text=True).stdout)
    peer = subprocess.run(["cfityk", "-q", "-n", f["five.fit"]], check=True, capture_output=True,
                          text=True)
    ctx.notes.append("LM on 10^6 points: WSSR ours %s, cfityk %s" % (
        out["wssr"], number_after(peer.stdout + peer.stderr, "WSSR:")))

    hundred = [cli, "decompose", f["hundred.dat"], "--table", f["hundred.tf4"], "--shape",
               "pvoigt", "--method", "lm", "--background", "linear", "--background-start",
               "30,0.1", "--json"]
    o, p = [], []
    for _ in range(ctx.rounds):
        o.append(wall(hundred))
        p.append(wall(["cfityk", "-q", "-n", f["hundred.fit"]]))
    rows.append(speedup_row("decompose --method lm, 100 pseudo-Voigt lines + linear, 10^4 points, "
                            "whole process", o, p, None, "cfityk").does(
        "rprofile-cli decompose hundred.dat --shape pvoigt --method lm --background linear",
        "cfityk -q -n: Linear + 100 PseudoVoigt, the same start, fit"))
    rows.append(absolute_row("decompose --method lm, 100 pseudo-Voigt lines, 10^4 points, whole "
                             "process", o, 0.5, "< 0.5 s").does(
        "rprofile-cli decompose hundred.dat (reads, fits, standard errors, JSON)", "-"))
    out = json.loads(subprocess.run(hundred, check=True, capture_output=True, text=True).stdout)
    peer = subprocess.run(["cfityk", "-q", "-n", f["hundred.fit"]], check=True,
                          capture_output=True, text=True)
    ctx.notes.append("100 lines: WSSR ours %s (%d lines), cfityk %s" % (
        out["wssr"], len(out["lines"]), number_after(peer.stdout + peer.stderr, "WSSR:")))

    bench = ctx.bench("bench_lm")
    if bench:
        times = {}
        for _ in range(ctx.rounds):
            for name, t in gbench(bench, "^BM_LmManyLines/lines:100/", min_time="0.5").items():
                times.setdefault(name, []).append(t)
        for shape, sname in ((0, "pseudo-Voigt"), (1, "Cauchy")):
            rows.append(absolute_row(
                "LM fit of 100 %s lines + linear, 10^4 points, to convergence" % sname,
                times["BM_LmManyLines/lines:100/points:10000/shape:%d" % shape], 0.5,
                "< 0.5 s").does("bench_lm BM_LmManyLines/lines:100/points:10000/shape:%d "
                                "(402 or 302 parameters)" % shape, "-"))
    return rows


SERIES_PATTERNS = 2000


@group("series")
def rows_series(ctx):
    """fit-series of a generated series (bench/bench_series.sh --generate: one Gaussian drifting
    over 2000 patterns of 5000 points) on every core this process may use against one thread,
    and against cfityk fitting the same patterns one after another in one script."""
    d = os.path.join(ctx.dir, "series")
    subprocess.run([os.path.join(ROOT, "bench", "bench_series.sh"), "--patterns",
                    str(SERIES_PATTERNS), "--generate", d], check=True, stdout=subprocess.DEVNULL)
    cores = len(os.sched_getaffinity(0))

    def fit(csv, *opts):
        return [ctx.cli, "fit-series", "--files-from", os.path.join(d, "list.txt"), "--table",
                os.path.join(d, "start.tf4"), "--shape", "gauss", "--method", "lm",
                "--iterations", "200", "--csv", os.path.join(d, csv)] + list(opts)

    with open(os.path.join(d, "list.txt")) as f:
        files = f.read().split()

    def batch(out, jobs):
        return [ctx.cli, "decompose", "--table", os.path.join(d, "start.tf4"), "--shape", "gauss",
                "--method", "lm", "--iterations", "200", "--json", "-j", jobs] + files, out

    sides = {"all": fit("all.csv"), "one": fit("one.csv", "-j", "1"),
             "chain": fit("chain.csv", "--split", "1", "-j", "1"),
             "cfityk": ["cfityk", "-q", "-n", os.path.join(d, "sequential.fit")],
             "batch_all": batch("batch_all.jsonl", "0"), "batch_one": batch("batch_one.jsonl", "1")}
    t = {k: [] for k in sides}
    for _ in range(ctx.rounds):
        for k, cmd in sides.items():
            if isinstance(cmd, tuple):  # standard output kept
                with open(os.path.join(d, cmd[1]), "w") as out:
                    t0 = time.perf_counter()
                    subprocess.run(cmd[0], check=True, stdout=out, stderr=subprocess.DEVNULL)
                    t[k].append(time.perf_counter() - t0)
            else:
                t[k].append(wall(cmd))
    work = "fit-series, %d patterns of 5000 points (LM, %d cores)" % (SERIES_PATTERNS, cores)
    parts = ("rprofile-cli fit-series --files-from list.txt --shape gauss --method lm, the "
             "series in parts (each run in from the %s before it, the joins checked)")
    all_does = (parts % "patterns") + ", on every core (-j 0 = %d threads)" % cores
    one_does = (parts % "patterns") + " on one thread (-j 1): the same table"
    chain_does = ("rprofile-cli fit-series --split 1 -j 1: one chain, each pattern from the one "
                  "before")
    peer_does = ("cfityk -q -n sequential.fit: one Gaussian, each pattern loaded into @0 and "
                 "fitted (LM, sigma = 1) from the one before, one process")
    row = speedup_row(work + ": every core against -j 1", t["all"], t["one"],
                      3 if cores >= 4 else None, "-j 1").does(all_does, one_does)
    batch_row = speedup_row(
        "decompose over the same %d files, one fit each (LM, %d cores): every core against -j 1"
        % (SERIES_PATTERNS, cores), t["batch_all"], t["batch_one"], 3 if cores >= 4 else None,
        "-j 1").does("rprofile-cli decompose FILES --table start.tf4 --shape gauss --method lm "
                     "--json -j 0 (every file from the start table, the JSON lines in order)",
                     "the same with -j 1")
    for r in (row, batch_row):
        if cores < 4:
            r.goal, r.met = "(reported: 3 x is the goal on 4 cores or more)", None
    rows = [row,
            speedup_row(work + ": every core against one chain", t["all"], t["chain"], None,
                        "--split 1 -j 1").reported().does(all_does, chain_does),
            speedup_row(work + ": one chain against cfityk, one core each", t["chain"],
                        t["cfityk"], None, "cfityk").reported().does(chain_does, peer_does),
            speedup_row(work + ": every core against cfityk", t["all"], t["cfityk"], None,
                        "cfityk").reported().does(all_does, peer_does),
            batch_row]

    def column(csv, name):
        with open(os.path.join(d, csv)) as f:
            head = f.readline().rstrip("\n").split(",")
            at = head.index(name)
            return [float(line.split(",")[at]) for line in f]

    def same(a, b):
        with open(os.path.join(d, a)) as fa, open(os.path.join(d, b)) as fb:
            return fa.read() == fb.read()

    pos, err = column("all.csv", "position_1"), column("all.csv", "sigma_position_1")
    chain = column("chain.csv", "position_1")
    peer = subprocess.run(sides["cfityk"], check=True, capture_output=True, text=True).stdout
    fityk = [float(line.split()[0]) for line in peer.splitlines() if len(line.split()) == 3]
    ctx.notes.append(
        "series: the tables of every core and -j 1 are %s, the batch's JSON lines %s; in parts "
        "against one chain the positions differ by at most %.2g of their error; against cfityk "
        "(%d patterns) by at most %.2g" % (
            "identical" if same("all.csv", "one.csv") else "DIFFERENT",
            "identical" if same("batch_all.jsonl", "batch_one.jsonl") else "DIFFERENT",
                       max(abs(p - c) / e for p, c, e in zip(pos, chain, err)), len(fityk),
                       max(abs(p - q) / e for p, q, e in zip(pos, fityk, err))))
    return rows


@group("text")
def rows_text(ctx):
    import numpy as np
    bench = ctx.bench("bench_text_formats")
    ours, bare, peer = [], [], []
    path = None
    for _ in range(ctx.rounds):
        r = gbench(bench, "^BM_(Load|ParseNumbersOnly)/txt$")
        ours.append(r["BM_Load/txt"])
        bare.append(r["BM_ParseNumbersOnly/txt"])
        path = path or os.path.join(tempfile.gettempdir(), "rp_bench_profile.txt")
        peer.append(inproc(lambda: np.loadtxt(path), repeats=1))
    load = "LoadByExtension of the .txt into a fresh array (bench_text_formats BM_Load/txt)"
    rows = [speedup_row("reading 10^6 text points (.txt)", ours, peer, 3, "numpy.loadtxt")
            .does(load, "numpy.loadtxt of the same file into a fresh array"),
            relative_row("reading 10^6 text points against parsing their numbers", ours, bare,
                         1.2, "bare from_chars pass", "ours <= 1.2 x bare pass")
            .does(load, "std::from_chars over the bytes already in memory, summing them")]
    # Descending abscissas: the same profile read in the other order (whole processes).
    desc, asc = [], []
    for _ in range(ctx.rounds):
        desc.append(wall([ctx.cli, "convert", ctx.inputs["desc"],
                          os.path.join(ctx.dir, "d.dat")]))
        asc.append(wall([ctx.cli, "convert", ctx.inputs["asc"], os.path.join(ctx.dir, "a.dat")]))
    rows.append(relative_row("reading a .txt of 10^6 points whose abscissas descend (convert)",
                             desc, asc, 1.5, "ascending", "<= 1.5 x ascending")
                .does("rprofile-cli convert desc.txt d.dat", "rprofile-cli convert asc.txt a.dat"))
    return rows


@group("convert")
def rows_convert(ctx):
    """Text out: a whole conversion against reading alone, and against numpy writing the same
    digits."""
    import numpy as np
    src = ctx.inputs["asc"]
    out_txt = os.path.join(ctx.dir, "c.txt")
    conv, info = short_runs("%s convert %s %s" % (ctx.cli, src, out_txt),
                            "%s info %s" % (ctx.cli, src), ctx.rounds)
    npy = [inproc(lambda: np.savetxt(os.path.join(ctx.dir, "n.txt"), np.loadtxt(src),
                                     fmt="%12.5f %12.3f", newline="\r\n"), repeats=1)
           for _ in range(ctx.rounds)]
    rows = [relative_row("convert 10^6 text points .txt -> .txt, whole process", conv, info, 2.5,
                         "info", "<= 2.5 x info").does(
        "rprofile-cli convert asc.txt c.txt (read, write 12.5 / 12.3 fields, CR LF)",
        "rprofile-cli info asc.txt (reads the same points)"),
        speedup_row("convert 10^6 text points .txt -> .txt", conv, npy, None,
                    "numpy loadtxt + savetxt").reported().does(
        "rprofile-cli convert asc.txt c.txt, whole process",
        "numpy.loadtxt, then numpy.savetxt with '%12.5f %12.3f' and CR LF (the same digits)")]
    # The exchange formats read back (by numpy) to exactly the numbers of the input.
    expected = np.loadtxt(src)
    for ext in (".xy", ".xye", ".csv"):
        out = os.path.join(ctx.dir, "c" + ext)
        subprocess.run([ctx.cli, "convert", "--quiet", src, out], check=True)
        with open(out) as f:
            lines = [line for line in f if not line.startswith("#")]
        if ext == ".csv":  # the row of names
            lines = lines[1:]
        back = np.loadtxt(lines, delimiter="," if ext == ".csv" else None, usecols=(0, 1))
        ctx.notes.append("convert to %s: numpy reads back exactly the numbers of the input: %s"
                         % (ext, "yes" if np.array_equal(back, expected) else "NO"))
    return rows


@group("arrays")
def rows_arrays(ctx):
    bench = ctx.bench("bench_xy_array")
    times = {}
    for _ in range(ctx.rounds):
        for name, t in gbench(bench, "^BM_(AddXY|Deviation)/order:[012]/points:1000+$",
                              min_time="0.1").items():
            times.setdefault(name, []).append(t)
    rows = []
    for op, what in (("AddXY", "AddXY of n points"), ("Deviation", "Deviation n x n")):
        for order, oname in ((0, "ascending"), (1, "descending"), (2, "random")):
            if op == "Deviation":
                oname = {0: "other in order", 1: "other reversed", 2: "other shuffled"}[order]
            t = lambda n: times["BM_%s/order:%d/points:%d" % (op, order, n)]
            growth = statistics.median(t(100000)) / statistics.median(t(10000))
            rows.append(Row("%s, %s, n = 10^5" % (what, oname), med_min(t(100000)),
                            "10^3: %s, 10^4: %s" % (fmt_time(statistics.median(t(1000))),
                                                    fmt_time(statistics.median(t(10000)))),
                            "x%.1f per decade" % growth, "< 0.1 s, O(n log n) (x <= 20)",
                            statistics.median(t(100000)) < 0.1 and growth <= 20,
                            "bench_xy_array BM_%s at 10^5 points" % op,
                            "the same at 10^3 and 10^4 points"))
    return rows


@group("fourier")
def rows_fourier(ctx):
    bench = ctx.bench("bench_fourier")
    o = [gbench(bench, "^BM_FourierCoefficients/1000000/50$", min_time="0.1")
         ["BM_FourierCoefficients/1000000/50"] for _ in range(ctx.rounds)]
    return [absolute_row("fourier on 10^6 points, 50 coefficients", o, 0.3, "< 0.3 s").does(
        "bench_fourier BM_FourierCoefficients/1000000/50", "-")]


@group("smoothing")
def rows_smoothing(ctx):
    import numpy as np
    import pywt
    import scipy.ndimage
    import scipy.signal
    bench = ctx.bench("bench_steps")
    env = {"RPROFILE_BENCH_SIGNAL": ctx.inputs["signal_file"], "RPROFILE_BENCH_ORDER": "3",
           "RPROFILE_BENCH_LEVELS": "5", "RPROFILE_BENCH_WIDTH": "11"}
    y = ctx.inputs["signal"]
    n = len(y)
    names = ("FileMedianSmoothing", "FileMovingAverage", "FileCubicSmoothing",
             "FileWaveletSmoothing", "FileDecomposeReconstruct")
    ours = {k: [] for k in names}
    peer = {k: [] for k in ("ndimage", "medfilt", "uniform", "savgol", "approx", "full")}
    for _ in range(ctx.rounds):
        r = gbench(bench, "^(%s)$" % "|".join(names), env=env)
        for k in names:
            ours[k].append(r[k])
        peer["ndimage"].append(inproc(lambda: scipy.ndimage.median_filter(y, 11)))
        peer["medfilt"].append(inproc(lambda: scipy.signal.medfilt(y, 11), repeats=1))
        peer["uniform"].append(inproc(lambda: scipy.ndimage.uniform_filter1d(y, 11)))
        peer["savgol"].append(inproc(lambda: scipy.signal.savgol_filter(y, 5, 3)))
        peer["approx"].append(inproc(lambda: pywt.upcoef(
            "a", pywt.downcoef("a", y, "db3", mode="periodization", level=5), "db3", level=5,
            take=n)))
        peer["full"].append(inproc(lambda: pywt.waverec(
            pywt.wavedec(y, "db3", mode="periodization", level=5), "db3", mode="periodization")))
    step = ("the step from a profile of 10^6 points into a fresh array (bench_steps %s: "
            "reads the array, writes abscissas and ordinates)")
    rows = [speedup_row("median smoothing, width 11, 10^6 points", ours["FileMedianSmoothing"],
                        peer["ndimage"], 5, "scipy.ndimage.median_filter")
            .does(step % "FileMedianSmoothing",
                  "scipy.ndimage.median_filter(y, 11) into a fresh array"),
            speedup_row("median smoothing, width 11, 10^6 points", ours["FileMedianSmoothing"],
                        peer["medfilt"], None, "scipy.signal.medfilt")
            .does(step % "FileMedianSmoothing", "scipy.signal.medfilt(y, 11)"),
            speedup_row("moving average, width 11, 10^6 points", ours["FileMovingAverage"],
                        peer["uniform"], None, "scipy.ndimage.uniform_filter1d").reported()
            .does(step % "FileMovingAverage" + "; each mean summed over its 11 points",
                  "scipy.ndimage.uniform_filter1d(y, 11) (a running sum)"),
            speedup_row("five-point cubic smoothing, 10^6 points", ours["FileCubicSmoothing"],
                        peer["savgol"], None, "scipy.signal.savgol_filter").reported()
            .does(step % "FileCubicSmoothing",
                  "scipy.signal.savgol_filter(y, 5, 3) (the same five-point weights)"),
            relative_row("wavelet smoothing db3, 5 levels, 10^6 points (approximation only)",
                         ours["FileWaveletSmoothing"], peer["approx"], 1.0,
                         "PyWavelets downcoef+upcoef", "ours <= 1.0 x PyWavelets")
            .does(step % "FileWaveletSmoothing" + "; periodic extension, details not kept",
                  "pywt.upcoef('a', pywt.downcoef('a', y, 'db3', mode='periodization', "
                  "level=5), 'db3', level=5, take=n)"),
            speedup_row("wavelet transform db3, 5 levels, 10^6 points (decompose + rebuild)",
                        ours["FileDecomposeReconstruct"], peer["full"], None,
                        "PyWavelets wavedec+waverec").reported()
            .does("Decompose + Reconstruct of the ordinates with every detail (periodic)",
                  "pywt.waverec(pywt.wavedec(y, 'db3', mode='periodization', level=5))")]
    # The same values: our smoothers of a profile against scipy's inside the windows' reach.
    m = 20000
    xs = 10 + np.arange(m) * 0.005
    src = os.path.join(ctx.dir, "m.txt")
    write_text(src, xs, y[:m], "%.6f %.3f")  # values the output writes back exactly
    yin = np.loadtxt(src)[:, 1]

    def smoothed(method, width):
        dst = os.path.join(ctx.dir, "m_%s.xy" % method)  # every digit
        subprocess.run([ctx.cli, "smooth", "--method", method, "--width", str(width), src, dst],
                       check=True, stdout=subprocess.DEVNULL)
        return np.loadtxt(dst)[:, 1]

    ours_med, theirs = smoothed("median", 11), scipy.ndimage.median_filter(yin, 11)
    ctx.notes.append("median values equal scipy.ndimage.median_filter's at the %d centres: %s" % (
        m - 11, "yes" if np.array_equal(ours_med[6:m - 5], theirs[6:m - 5]) else "NO"))
    for method, width, ref, what in (
            ("linear", 11, scipy.ndimage.uniform_filter1d(yin, 11), "uniform_filter1d"),
            ("cubic", 5, scipy.signal.savgol_filter(yin, 5, 3), "savgol_filter")):
        h = width // 2
        got = smoothed(method, width)
        diff = np.max(np.abs(got[h:m - h] - ref[h:m - h]) / np.abs(ref[h:m - h]))
        ctx.notes.append("%s smoothing against scipy's %s inside the windows' reach: largest "
                         "relative difference %.1e" % (method, what, diff))
    return rows


@group("chart")
def rows_chart(ctx):
    bench = ctx.bench("bench_chart")
    if not bench:
        return []
    times = {}
    for _ in range(ctx.rounds):
        for name, t in gbench(bench, "^BM_Chart(Zoom)?Frame/", min_time="0.2").items():
            times.setdefault(name, []).append(t)
    rows = []
    for style, sname in ((0, "line"), (1, "points"), (2, "line with points")):
        for kind, kname in (("Frame", "frame"), ("ZoomFrame", "frame after a zoom")):
            big = times["BM_Chart%s/points:1000000/style:%d" % (kind, style)]
            small = times["BM_Chart%s/points:10000/style:%d" % (kind, style)]
            row = relative_row("chart %s (800 x 500), %s, 10^6 points" % (kname, sname), big,
                               small, 3 if kind == "Frame" else float("inf"), "10^4 points",
                               "<= 3 x 10^4" if kind == "Frame" else "").does(
                "bench_chart BM_Chart%s at 10^6 points" % kind, "the same at 10^4 points")
            if kind != "Frame":
                row.reported()
            rows.append(row)
    return rows


class Context:
    def __init__(self, build, rounds, scratch):
        self.build, self.rounds, self.dir = build, rounds, scratch
        self.cli = os.path.join(build, "src", "cli", "rprofile-cli")
        self.inputs = {}
        self.notes = []

    def bench(self, name):
        path = os.path.join(self.build, "bench", name)
        return path if os.access(path, os.X_OK) else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--only", default="",
                    help="comma-separated groups: " + ",".join(name for name, _ in GROUPS))
    args = ap.parse_args()
    only = [g for g in args.only.split(",") if g]
    unknown = [g for g in only if g not in [name for name, _ in GROUPS]]
    if unknown:
        sys.exit("compare: unknown group %s (known: %s)" % (
            ", ".join(unknown), ", ".join(name for name, _ in GROUPS)))

    subprocess.run([os.path.join(ROOT, "scripts", "setup-deps.sh"), "bench"], check=True)
    ctx = Context(os.path.abspath(args.build), max(1, args.rounds), tempfile.mkdtemp())
    needed = [ctx.cli] + [os.path.join(ctx.build, "bench", b) for b in (
        "bench_xy_array", "bench_decompose", "bench_steps", "bench_text_formats", "bench_fourier")]
    missing = [p for p in needed if not os.access(p, os.X_OK)]
    if missing:
        sys.exit("compare: not built: %s (run ./test.sh or scripts/build.sh)" % ", ".join(missing))
    try:
        ctx.inputs = make_inputs(ctx.dir)
        os.sync()  # the inputs on disk: a save's flush then waits for its own file only
        rows = []
        for name, rows_of in GROUPS:
            if not only or name in only:
                rows.extend(rows_of(ctx))
    finally:
        shutil.rmtree(ctx.dir, ignore_errors=True)
    print("%d interleaved rounds per row; times are medians (and minima); %s, %d cores, load %s" % (
        ctx.rounds, os.uname().machine, os.cpu_count(),
        " ".join("%.1f" % v for v in os.getloadavg())))
    print_table(rows)
    for note in ctx.notes:
        print("check: " + note)
    sys.exit(0 if all(r.met is not False for r in rows) else 1)


if __name__ == "__main__":
    main()
