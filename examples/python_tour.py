# %% [markdown]
# # The Python module `rprofile`: a tour on the example pattern
#
# A notebook in the percent format (Jupyter, VS Code and Spyder run it cell by cell; plain
# `python3 python_tour.py` runs it whole). From the build tree:
#
#     PYTHONPATH=build/python /usr/bin/python3 examples/python_tour.py
#
# With the Debian package installed the module is in the Python path already. Every
# function calls the computations of `rprofile-cli`, so the numbers are the command's.

# %%
import os

import numpy as np

import rprofile

HERE = os.path.dirname(os.path.abspath(__file__))
p = rprofile.load(os.path.join(HERE, "cu_nano.xy"))
x, y = p["x"], p["y"]
print(p["caption"], x.size, "points,", x.dtype, "from", x[0], "to", x[-1])

# %% [markdown]
# ## The background and the Kα2 component taken off

# %%
bg = rprofile.background(x, y, mode="both")
k1 = rprofile.doublet(bg["x"], bg["y"], anode="Cu")
print("\n".join(bg["protocol_text"] + k1["protocol_text"]))

# %% [markdown]
# ## The peaks found and fitted (pseudo-Voigt lines, Levenberg-Marquardt)

# %%
found = rprofile.find_peaks(k1["x"], k1["y"])
start = [(f["position"], f["height"], f["fwhm"]) for f in found["peaks"]]
fit = rprofile.decompose(k1["x"], k1["y"], start, shape="pvoigt", method="lm")
print(fit["status"], "WSSR", fit["wssr"], "Rwp", fit["rwp"])
for line in fit["lines"]:
    print("%8.4f ± %.4f  FWHM %.4f  area %.1f" % (
        line["position"], line["sigma_position"], line["fwhm"], line["area"]))

# %% [markdown]
# ## Size and strain by Williamson-Hall
#
# β* = β cos θ / λ against s = 2 sin θ / λ (β the integral breadth, area / height, in
# radians): the intercept is 1 / D, the slope 2 ε. No instrumental correction here.

# %%
lam = k1["lambda1"]
pos = np.array([l["position"] for l in fit["lines"]])
beta = np.radians(np.array([l["area"] / l["height"] for l in fit["lines"]]))
theta = np.radians(pos / 2)
s = 2 * np.sin(theta) / lam
beta_star = beta * np.cos(theta) / lam
slope, intercept = np.polyfit(s, beta_star, 1)
print("D = %.0f A, strain = %.5f" % (1 / intercept, slope / 2))

# %% [markdown]
# ## The lattice parameter from the whole pattern

# %%
cell = rprofile.fit_cell(k1["x"], k1["y"], os.path.join(HERE, "cu.phase"), anode="Cu",
                         background="linear")
cu = cell["phases"][0]
print("a = %.5f ± %.5f A" % (cu["a"], cu["sigma_a"]))

# %% [markdown]
# ## A series: the (111) line of the heated powder

# %%
files = sorted(os.path.join(HERE, "series", f) for f in os.listdir(os.path.join(HERE, "series")))
rows = rprofile.fit_series(files, [(43.30, 5000, 0.30)], shape="pvoigt", background="constant")
for r in rows:
    line = r["lines"][0]
    print(os.path.basename(r["file"]), r["status"], "%.4f" % line["position"])
