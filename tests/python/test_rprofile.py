"""The Python module rprofile against the command-line tool: the same inputs give the same
dicts as the commands' --json objects, key for key and to the last digit (the module converts
the JSON values the commands print), float64 arrays in and out, the commands' names of shapes
and methods with their old keys, and the program's messages as rprofile.Error. Run by CTest (label python) with PYTHONPATH at
the build's python/ folder, RPROFILE_CLI and RPROFILE_TEST_DATA set."""
import json
import os
import re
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


def without(d, *keys):
    """The dict without the keys only one side has: the CLI's files, the module's arrays."""
    return {k: v for k, v in d.items() if k not in keys}


def same_as_cli(mine, theirs, *arrays):
    """The module's dict holds the CLI's JSON object, key for key and to the last digit."""
    assert without(mine, *arrays) == without(theirs, "file", "input", "output")


def start_table(tmp_path, *lines):
    table = tmp_path / "start.tf4"
    table.write_text("nacl\r\n" + "\r\n".join(" %g %g %g" % l for l in lines))
    return table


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


@pytest.mark.parametrize("name", ["fitting/nacl01_23_26.dat", "text/complete.drn"])
def test_load_tells_what_info_tells(name):
    path = os.path.join(DATA, name)
    same_as_cli(rprofile.load(path), cli_json("info", path), "x", "y", "sigma")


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
    (lambda: rprofile.decompose([1, 2, 3], [1, 2, 3], [(2, 1, 0.5)], shape="box"), "unknown shape 'box' (gauss|lorentzian|"),
    (lambda: rprofile.fit_single([1, 2, 3], [1, 2, 1], method="simplex"), "unknown method 'simplex' (hj|nm|powell|lm)"),
    (lambda: rprofile.fit_single([1, 2, 3], [1, 2, 1], anode="Zz"), "unknown anode 'Zz' (known: Cr, Fe,"),
    (lambda: rprofile.decompose([1, 2, 3], [1, 2, 3], [{"position": 2, "height": 1}]), "needs its position, height and width"),
])
def test_errors_are_the_programs_messages(call, message):
    with pytest.raises(rprofile.Error, match=re.escape(message)):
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
def test_steps_give_the_cli_points_and_json(command, options, call, tmp_path):
    out = tmp_path / "out.xy"
    c = cli_json(command, STEPS_INPUT, out, *options)
    x, y = read_xy(out)
    p = rprofile.load(STEPS_INPUT)
    r = call(p["x"], p["y"])
    assert r["y"].dtype == np.float64
    np.testing.assert_array_equal(r["x"], x)
    np.testing.assert_array_equal(r["y"], y)
    same_as_cli(r, c, "x", "y", "background")


def test_step_settings_that_are_integers_stay_integers(tmp_path):
    c = cli("wavelet", STEPS_INPUT, tmp_path / "w.xy", "--order", 4, "--levels", 2, "--json")
    assert '"order":4,"levels":2,' in c
    p = rprofile.load(STEPS_INPUT)
    r = rprofile.wavelet(p["x"], p["y"], 4, 2)
    assert type(r["order"]) is int and type(r["points"]) is int


def test_decompose_one_gaussian_lm_gives_the_cli_json(tmp_path):
    table = start_table(tmp_path, (24.6, 1500, 0.2))
    c = cli_json("decompose", NACL, "--table", table, "--shape", "gauss", "--method", "lm",
                 "--protocol")
    p = rprofile.load(NACL)
    r = rprofile.decompose(p["x"], p["y"], [(24.6, 1500, 0.2)], shape="gauss", method="lm",
                           protocol=True)
    assert r["status"] == "good" and r["method"] == "lm" and r["lines"][0]["shape"] == "gauss"
    assert r["wssr"] == pytest.approx(c["wssr"], rel=1e-9)
    same_as_cli(r, c, "model", "residual")
    # The model and the residual at the abscissas of the data.
    assert np.isin(r["model"]["x"], p["x"]).all() and r["model"]["x"].size >= p["x"].size - 1
    np.testing.assert_array_equal(r["residual"]["x"], p["x"])


@pytest.mark.parametrize("shape, method, old_shape, old_method", [
    ("lorentzian", "nm", "koshi", "opti46"),
    ("intermediate_lorentzian", "hj", "koshi15", "opti"),
    ("split_pvoigt", "powell", "pvoigt_a", "opti108"),
])
def test_decompose_takes_the_cli_names_and_the_old_keys(shape, method, old_shape, old_method,
                                                         tmp_path):
    table = start_table(tmp_path, (24.6, 1500, 0.2), (25.2, 300, 0.2))
    c = cli_json("decompose", NACL, "--table", table, "--shape", shape, "--method", method,
                 "--iterations", 300)
    p = rprofile.load(NACL)
    start = [(24.6, 1500, 0.2), (25.2, 300, 0.2)]
    r = rprofile.decompose(p["x"], p["y"], start, shape=shape, method=method, iterations=300)
    same_as_cli(r, c, "model", "residual")
    old = rprofile.decompose(p["x"], p["y"], start, shape=old_shape, method=old_method,
                             iterations=300)
    assert without(old, "model", "residual") == without(r, "model", "residual")
    assert r["shape"] == shape and r["method"] == method


def test_decompose_options_and_lines_as_dicts(tmp_path):
    table = start_table(tmp_path, (24.6, 1500, 0.2), (25.2, 300, 0.2))
    c = cli_json("decompose", NACL, "--table", table, "--shape", "pvoigt", "--method", "lm",
                 "--background", "linear", "--weight", "sqrt")
    p = rprofile.load(NACL)
    lines = [{"position": 24.6, "height": 1500, "width": 0.2},
             {"position": 25.2, "height": 300, "width": 0.2}]
    r = rprofile.decompose(p["x"], p["y"], lines, shape="pvoigt", method="lm",
                           background="linear", weight="sqrt")
    same_as_cli(r, c, "model", "residual")
    # A fixed position stays where it was put; a line may name its own shape.
    lines[0]["fixed"] = ["position"]
    lines[1]["shape"] = "lorentzian"
    held = rprofile.decompose(p["x"], p["y"], lines, shape="pvoigt", method="lm")
    assert held["lines"][0]["position"] == 24.6
    assert [l["shape"] for l in held["lines"]] == ["pvoigt", "lorentzian"]
    assert "mixing" not in held["lines"][1]


@pytest.mark.parametrize("method", ["lm", "hj"])
def test_fit_single_and_estimators_as_the_cli(method):
    p = rprofile.load(NACL)
    r = rprofile.fit_single(p["x"], p["y"], method=method)
    same_as_cli(r, cli_json("fit-single", NACL, "--method", method))
    assert [f["shape"] for f in r["fits"]] == [
        "modified_lorentzian", "lorentzian", "split_modified_lorentzian", "split_lorentzian"]
    same_as_cli(rprofile.peak_estimate(p["x"], p["y"]), cli_json("peak-estimate", NACL))


def test_find_peaks_and_fit_cell_as_the_cli(tmp_path):
    sic = os.path.join(FITYK, "SiC_Zn.dat")
    if not os.path.exists(sic):
        pytest.skip("fityk's SiC_Zn.dat is not installed")
    c = cli_json("find-peaks", sic, "--range", 31, 90)
    p = rprofile.load(sic)
    r = rprofile.find_peaks(p["x"], p["y"], range=(31, 90))
    assert len(r["peaks"]) > 5
    same_as_cli(r, c)

    # SiC's reflections listed, Zn's generated within the range.
    phases = tmp_path / "sic_zn.txt"
    phases.write_text("SiC cubic a=4.35 : 1 1 1, 2 2 0, 3 1 1\nZn hexagonal a=2.67 c=4.924\n")
    cell = cli_json("fit-cell", sic, "--phases", phases, "--range", 31, 90, "--background",
                    "quadratic")
    inside = (p["x"] >= 31) & (p["x"] <= 90)
    mine = rprofile.fit_cell(p["x"][inside], p["y"][inside], str(phases), background="quadratic")
    assert mine["status"] == "good" and mine["lines"][0]["hkl"] == [1, 1, 1]
    same_as_cli(mine, cell, "x", "model")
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
    table = start_table(tmp_path, (24.6, 1500, 0.2))
    c = [json.loads(l) for l in cli("fit-series", *files, "--table", table, "--shape", "gauss",
                                    "--json").splitlines()]
    r = rprofile.fit_series(files, [(24.6, 1500, 0.2)], shape="gauss")
    assert [row["status"] for row in r] == ["good"] * 3
    assert r == c


def test_doublet_takes_the_ratio_of_loads_measurement(tmp_path):
    # The file's stated ratio, as the command takes it; an unknown one (None) is the usual half.
    stated = os.path.join(DATA, "steps", "ratio.xrdml")
    p = rprofile.load(stated)
    m = p["measurement"]
    r = rprofile.doublet(p["x"], p["y"], wavelength=m["wavelength"], wavelength2=m["wavelength2"],
                         ratio=m["ratio"])
    c = cli_json("doublet", stated, tmp_path / "out.xy")
    assert r["ratio"] == c["ratio"] == 0.4
    np.testing.assert_array_equal(r["y"], read_xy(tmp_path / "out.xy")[1])
    p = rprofile.load(STEPS_INPUT)
    assert p["measurement"]["ratio"] is None
    assert rprofile.doublet(p["x"], p["y"], ratio=p["measurement"]["ratio"])["ratio"] == 0.5


def test_background_of_one_point_is_refused():
    # --mode left without its mark holds one point: no line, as the command refuses it.
    p = rprofile.load(STEPS_INPUT)
    with pytest.raises(rprofile.Error, match="fewer than two points"):
        rprofile.background(p["x"], p["y"], mode="left")
    assert rprofile.background(p["x"], p["y"], mode="left", left=20)["points"] == p["points"]


def test_points_that_are_not_numbers_are_refused():
    # As the file readers refuse "nan": every function, not the peak search alone.
    p = rprofile.load(STEPS_INPUT)
    y = p["y"].copy()
    y[5] = np.nan
    for call in (lambda: rprofile.fit_single(p["x"], y), lambda: rprofile.smooth(p["x"], y),
                 lambda: rprofile.find_peaks(p["x"], y)):
        with pytest.raises(rprofile.Error, match="6"):
            call()


def test_fit_cell_takes_one_phase_line_as_text(tmp_path):
    # A phase file's text of one line, as the help offers it, and that file by its name.
    p = rprofile.load(STEPS_INPUT)
    line = "NaCl cubic a=6.23 : 1 1 1"
    (tmp_path / "nacl.phase").write_text(line + "\n")
    by_text = rprofile.fit_cell(p["x"], p["y"], line)
    by_file = rprofile.fit_cell(p["x"], p["y"], str(tmp_path / "nacl.phase"))
    assert by_text["phases"] == by_file["phases"]
    assert by_text["phases"][0]["name"] == "NaCl"


def test_decompose_refuses_a_search_that_cannot_move():
    p = rprofile.load(STEPS_INPUT)
    with pytest.raises(rprofile.Error, match="start_step"):
        rprofile.decompose(p["x"], p["y"], [(24.7, 60000, 0.3)], start_step=0)
