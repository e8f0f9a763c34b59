#!/usr/bin/python3
"""Writes the example profiles of examples/ (the program's own synthetic patterns):

  cu_nano.xy     a nanocrystalline copper powder (fcc, a = 3.6150 A) measured with a copper
                 tube: every reflection a Kα1 + Kα2 doublet (λ 1.54051 / 1.54433 A, ratio
                 0.5) of pseudo-Voigt lines broadened by a crystallite size of 200 A and a
                 microstrain of 0.0015 (Williamson-Hall: β cos θ / λ = 1/D + 2 ε s), on a
                 sloping background, with counting noise; 2θ 38-100°, step 0.02°
  series/t00.xy … t09.xy
                 the (111) reflection of the same powder heated in ten steps (a grows by
                 1.7e-5 per K from 300 K to 750 K: the line moves to lower angles), 40-46°,
                 Kα1 only, each with its own noise
  cu_lines.tf4   the start table of a decomposition of cu_nano.xy (position, height, width)
  series.tf4     the start table of the series
  cu.phase       the phase file of fit-cell (Cu cubic, F-centred)

Run it again to make the same files: the noise comes from a fixed seed.
    /usr/bin/python3 examples/make_examples.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
L1, L2, RATIO = 1.54051, 1.54433, 0.5  # the anode table's Cu K-alpha1, K-alpha2
A_CU = 3.6150
SIZE, STRAIN = 200.0, 0.0015  # A, dimensionless
INSTRUMENT_FWHM = 0.06        # degrees of 2θ, the lines of a perfect powder
FCC = [(1, 1, 1), (2, 0, 0), (2, 2, 0), (3, 1, 1), (2, 2, 2)]
# Relative heights of the Cu reflections (structure factor, multiplicity, Lorentz-polarisation).
HEIGHT = {(1, 1, 1): 1.0, (2, 0, 0): 0.46, (2, 2, 0): 0.20, (3, 1, 1): 0.17, (2, 2, 2): 0.05}


def two_theta(a, hkl, lam):
    d = a / math.sqrt(sum(i * i for i in hkl))
    return 2 * math.degrees(math.asin(lam / (2 * d)))


def fwhm(tt, lam):
    """Integral breadth from size and strain (radians), as a FWHM in degrees, with the
    instrument's width added in quadrature."""
    th = math.radians(tt / 2)
    beta = lam / (SIZE * math.cos(th)) + 4 * STRAIN * math.tan(th)
    # A pseudo-Voigt of mixing 0.5 has β = 1.2698 x FWHM / 2 ... taken as FWHM ~ β / 1.25
    w = math.degrees(beta) / 1.25
    return math.sqrt(w * w + INSTRUMENT_FWHM ** 2)


def pvoigt(x, c, h, w, eta=0.5):
    t = (x - c) / (w / 2)
    return h * (eta / (1 + t * t) + (1 - eta) * math.exp(-math.log(2) * t * t))


def noisy(rng, v):
    """Counts: Poisson noise (Gaussian with σ = √v at these levels), whole numbers."""
    return max(0, round(v + rng.gauss(0, math.sqrt(max(v, 1)))))


def write(name, rows, title):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write("# %s\n# 2theta counts\n" % title)
        for x, y in rows:
            f.write("%.2f %d\n" % (x, y))


def cu_nano(rng):
    lines = []
    for hkl in FCC:
        c1 = two_theta(A_CU, hkl, L1)
        lines.append((c1, two_theta(A_CU, hkl, L2), 6000 * HEIGHT[hkl], fwhm(c1, L1)))
    rows = []
    for i in range(int((100 - 38) / 0.02) + 1):
        x = 38 + 0.02 * i
        y = 150 - 0.6 * (x - 38) + 900 / x
        for c1, c2, h, w in lines:
            y += pvoigt(x, c1, h, w) + RATIO * pvoigt(x, c2, h, w)
        rows.append((x, noisy(rng, y)))
    write("cu_nano.xy", rows, "synthetic nanocrystalline Cu, Cu K-alpha1+2, D = 200 A, e = 0.0015")
    with open(os.path.join(HERE, "cu_lines.tf4"), "w", newline="") as f:
        f.write("cu_nano: start lines (position, height, width)")
        for c1, _, h, w in lines:
            f.write("\r\n %.2f %.0f %.2f" % (c1, round(h, -1), round(w, 2)))
    with open(os.path.join(HERE, "cu.phase"), "w", newline="\n") as f:
        f.write("# copper, face-centred cubic; the start of the cell parameter\n")
        f.write("Cu cubic a=3.61 absences=F\n")


def series(rng):
    for k in range(10):
        t = 300 + 50 * k
        a = A_CU * (1 + 1.7e-5 * (t - 300))
        c = two_theta(a, (1, 1, 1), L1)
        rows = []
        for i in range(int((46 - 40) / 0.02) + 1):
            x = 40 + 0.02 * i
            rows.append((x, noisy(rng, 80 + pvoigt(x, c, 5000 - 150 * k, 0.30 + 0.004 * k))))
        write("series/t%02d.xy" % k, rows, "synthetic Cu (111) at %d K" % t)
    with open(os.path.join(HERE, "series.tf4"), "w", newline="") as f:
        f.write("Cu (111): start line\r\n 43.30 5000 0.30")


if __name__ == "__main__":
    rng = random.Random(20270103)
    cu_nano(rng)
    series(rng)
