"""The Python module rprofile against the command-line tool: the same inputs give the same
numbers (the module calls the core functions the commands call), float64 arrays in and out,
and the program's messages as rprofile.Error. Run by CTest (label python) with PYTHONPATH at
the build's python/ folder, RPROFILE_CLI and RPROFILE_TEST_DATA set."""
import json
import os
import subprocess

import numpy as np
import pytest

import rprofile

CLI = os.environ["RPROFILE_CLI"]
DATA = os.environ["RPROFILE_TEST_DATA"]
NACL = os.path.join(DATA, "fitting", "nacl01_23_26.dat")
STEPS_INPUT = os.path.join(DATA, "steps", "nacl01.dat")
FITYK = "/usr/share/doc/fityk/examples"


def cli(*args):
    r = subprocess.run([CLI, *map(str, args)], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    return r.stdout


def cli_json(*args):
    return json.loads(cli(*args, "--json"))


def read_xy(path):
    return np.loadtxt(path, comments="#").T


def close(a, b, rel=1e-9):
    return a == pytest.approx(b, rel=rel, abs=1e-12)


@pytest.mark.parametrize("name", [
    "fitting/nacl01_23_26.dat",      # two-column text
    "binary/three.da3",              # the program's binary profile
    "binary/range.da1",
    "binary/point.s2d",
    "text/complete.drn",
])
def test_load_gives_float64_arrays_of_every_format(name, tmp_path):
    p = rprofile.load(os.path.join(DATA, name))
    assert p["x"].dtype == np.float64 and p["y"].dtype == np.float64
    assert p["x"].ndim == 1 and p["x"].shape == p["y"].shape and p["x"].size > 0
    assert np.all(np.diff(p["x"]) >= 0)
    # The same points as the CLI reads: its conversion to .xy writes every digit.
    out = tmp_path / "p.xy"
    cli("convert", os.path.join(DATA, name), out)
    x, y = read_xy(out).reshape(2, -1)
    np.testing.assert_array_equal(p["x"], x)
    np.testing.assert_array_equal(p["y"], y)


def test_load_columns_and_sigma(tmp_path):
    f = tmp_path / "s.txt"
    f.write_text("# a b c\n1 10 2\n2 20 3\n3 15 4\n")
    p = rprofile.load(str(f), columns=(1, 3, 2))
    np.testing.assert_array_equal(p["y"], [2, 3, 4])
    np.testing.assert_array_equal(p["sigma"], [10, 20, 15])
    assert rprofile.load(str(f))["sigma"] is None


@pytest.mark.parametrize("call, message", [
    (lambda: rprofile.load("/nonexistent/scan.dat"), "/nonexistent/scan.dat"),
    (lambda: rprofile.load(NACL, block=0), "block counts from 1"),
    (lambda: rprofile.smooth([1, 2, 3], [1, 2], "median"), "one value per point"),
    (lambda: rprofile.smooth([1, 2, 3], [1, 2, 3], "spline"), "linear|cubic|median"),
    (lambda: rprofile.decompose([1, 2, 3], [1, 2, 3], [(2, 1, 0.5)], shape="box"), "unknown shape 'box'"),
    (lambda: rprofile.decompose([1, 2, 3], [1, 2, 3], [{"position": 2, "height": 1}]), "needs its position, height and width"),
])
def test_errors_are_the_programs_messages(call, message):
    with pytest.raises(rprofile.Error, match=message.replace("|", r"\|")):
        call()


def test_load_error_is_the_cli_message(tmp_path):
    bad = tmp_path / "bad.da3"
    bad.write_bytes(b"XY" + bytes(40))
    r = subprocess.run([CLI, "convert", bad, tmp_path / "o.xy"], capture_output=True, text=True)
    with pytest.raises(rprofile.Error) as e:
        rprofile.load(str(bad))
    assert str(e.value) in r.stderr


@pytest.mark.parametrize("command, options, call", [
    ("smooth", ["--method", "median", "--width", "7"], lambda x, y: rprofile.smooth(x, y, "median", 7)),
    ("smooth", ["--method", "cubic"], lambda x, y: rprofile.smooth(x, y, "cubic")),
    ("background", ["--mode", "both"], lambda x, y: rprofile.background(x, y, "both")),
    ("doublet", ["--anode", "Cu"], lambda x, y: rprofile.doublet(x, y, anode="Cu")),
    ("wavelet", ["--order", "3", "--levels", "3"], lambda x, y: rprofile.wavelet(x, y, 3, 3)),
])
def test_steps_give_the_cli_points(command, options, call, tmp_path):
    out = tmp_path / "out.xy"
    cli(command, STEPS_INPUT, out, *options)
    x, y = read_xy(out)
    p = rprofile.load(STEPS_INPUT)
    r = call(p["x"], p["y"])
    assert r["y"].dtype == np.float64
    np.testing.assert_array_equal(r["x"], x)
    np.testing.assert_array_equal(r["y"], y)


def test_decompose_one_gaussian_lm_gives_the_cli_wssr(tmp_path):
    table = tmp_path / "start.tf4"
    table.write_text("nacl\r\n 24.6 1500 0.2")
    c = cli_json("decompose", NACL, "--table", table, "--shape", "gauss", "--method", "lm")
    p = rprofile.load(NACL)
    r = rprofile.decompose(p["x"], p["y"], [(24.6, 1500, 0.2)], shape="gauss", method="lm")
    assert r["status"] == c["status"] == "good"
    assert close(r["wssr"], c["wssr"])
    for k in ("position", "height", "fwhm", "area", "sigma_position", "sigma_fwhm"):
        assert close(r["lines"][0][k], c["lines"][0][k], 1e-10), k
    assert r["evaluations"] == c["evaluations"]
    # The model and the residual at the abscissas of the data.
    assert np.isin(r["model"]["x"], p["x"]).all() and r["model"]["x"].size >= p["x"].size - 1
    np.testing.assert_array_equal(r["residual"]["x"], p["x"])


def test_decompose_options_and_lines_as_dicts(tmp_path):
    table = tmp_path / "start.tf4"
    table.write_text("nacl\r\n 24.6 1500 0.2\r\n 25.2 300 0.2")
    c = cli_json("decompose", NACL, "--table", table, "--shape", "pvoigt", "--method", "lm",
                 "--background", "linear", "--weight", "sqrt")
    p = rprofile.load(NACL)
    lines = [{"position": 24.6, "height": 1500, "width": 0.2},
             {"position": 25.2, "height": 300, "width": 0.2}]
    r = rprofile.decompose(p["x"], p["y"], lines, shape="pvoigt", method="lm",
                           background="linear", weight="sqrt")
    assert close(r["wssr"], c["wssr"])
    assert close(r["lines"][1]["mixing"], c["lines"][1]["mixing"], 1e-10)
    np.testing.assert_allclose(r["background"], c["background"], rtol=1e-10)
    # A fixed position stays where it was put.
    lines[0]["fixed"] = ["position"]
    held = rprofile.decompose(p["x"], p["y"], lines, shape="pvoigt", method="lm")
    assert held["lines"][0]["position"] == 24.6


def test_fit_single_and_estimators_as_the_cli():
    c = cli_json("fit-single", NACL, "--method", "lm")
    p = rprofile.load(NACL)
    r = rprofile.fit_single(p["x"], p["y"], method="lm")
    assert [f["shape"] for f in r["fits"]] == [f["caption"] for f in c["fits"]]
    for mine, theirs in zip(r["fits"], c["fits"]):
        assert close(mine["wssr"], theirs["wssr"])
        assert close(mine["position"], theirs["position"], 1e-10)
    e = cli_json("peak-estimate", NACL)["estimators"]
    mine = rprofile.peak_estimate(p["x"], p["y"])
    assert close(mine["parabola"]["x_max"], e[2]["x_max"], 1e-10)
    assert close(mine["centroid"]["x_max"], e[1]["x_max"], 1e-10)


def test_find_peaks_and_fit_cell_as_the_cli(tmp_path):
    sic = os.path.join(FITYK, "SiC_Zn.dat")
    if not os.path.exists(sic):
        pytest.skip("fityk's SiC_Zn.dat is not installed")
    c = cli_json("find-peaks", sic, "--range", 31, 90)
    p = rprofile.load(sic)
    r = rprofile.find_peaks(p["x"], p["y"], range=(31, 90))
    assert len(r["peaks"]) == len(c["peaks"]) > 5
    for mine, theirs in zip(r["peaks"], c["peaks"]):
        assert close(mine["position"], theirs["position"], 1e-10)

    # SiC's reflections listed, Zn's generated within the range.
    phases = tmp_path / "sic_zn.txt"
    phases.write_text("SiC cubic a=4.35 : 1 1 1, 2 2 0, 3 1 1\nZn hexagonal a=2.67 c=4.924\n")
    cell = cli_json("fit-cell", sic, "--phases", phases, "--range", 31, 90, "--background",
                    "quadratic")
    inside = (p["x"] >= 31) & (p["x"] <= 90)
    mine = rprofile.fit_cell(p["x"][inside], p["y"][inside], str(phases), background="quadratic")
    assert mine["status"] == cell["status"] == "good"
    assert close(mine["wssr"], cell["wssr"])
    assert close(mine["phases"][0]["a"], cell["phases"][0]["a"], 1e-10)
    # The phases may be given as their text too.
    again = rprofile.fit_cell(p["x"][inside], p["y"][inside], phases.read_text() + "\n",
                              background="quadratic")
    assert again["wssr"] == mine["wssr"]


def test_fit_series_rows_as_the_cli(tmp_path):
    p = rprofile.load(NACL)
    files = []
    for k in range(3):
        f = tmp_path / f"s{k}.xy"
        np.savetxt(f, np.column_stack([p["x"] + 0.01 * k, p["y"]]), fmt="%.17g")
        files.append(str(f))
    table = tmp_path / "start.tf4"
    table.write_text("s\r\n 24.6 1500 0.2")
    c = [json.loads(l) for l in cli("fit-series", *files, "--table", table, "--shape", "gauss",
                                    "--json").splitlines()]
    r = rprofile.fit_series(files, [(24.6, 1500, 0.2)], shape="gauss")
    assert [row["status"] for row in r] == [row["status"] for row in c] == ["good"] * 3
    for mine, theirs in zip(r, c):
        assert close(mine["wssr"], theirs["wssr"])
