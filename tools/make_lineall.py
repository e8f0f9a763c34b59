#!/usr/bin/python3
"""Generates data/system/lineall.dbf, the table of characteristic X-ray emission lines.

The energies and rates come from xraylib (Debian: python3-xraylib). One record per line of
an element for which xraylib has an energy:

    ELEMENT  C 2    element symbol
    Z        N 3    atomic number
    LINE     C 4    Siegbahn name in Latin letters: Ka1, Ka2, Ka, Kb1 ... La1 ... Ma1, Mb
    IUPAC    C 8    IUPAC name of the transition: K-L3, L3-M5, K-L2,3 (the Ka average) ...
    ENERGY   N 10.4 photon energy, keV
    LAMBDA   N 10.5 wavelength, angstrom (hc / E)
    INTENS   N 7.2  relative intensity within the series, the strongest line of the series
                    (Ka1, La1, Ma1) = 100

Relative intensities: K lines from the radiative rates of the K shell (they share one initial
vacancy); L and M lines from xraylib's fluorescence-line cross sections with cascades at an
excitation energy of 1.5 times the L1 (M1) edge, which lies below the K (L3) edge, so the
Coster-Kronig transfers between the subshells are taken into account. "Ka" is xraylib's
rate-weighted mean of the Ka lines, the wavelength used in most diffraction work.

The file is dBase III (version 3, no memo), code page Windows-1251 (language driver 0xC9),
records in order of Z and then of the line list below.

usage: tools/make_lineall.py [OUTPUT]   (default: data/system/lineall.dbf beside tools/)
The header date is taken from SOURCE_DATE_EPOCH when set (reproducible output), else today.
"""
import datetime
import os
import struct
import sys

import xraylib as xrl

HC_KEV_ANGSTROM = 12.398419843320026  # h*c in keV * angstrom (CODATA 2018)

# (Siegbahn name, IUPAC name, xraylib line, series)
LINES = [
    ("Ka1", "K-L3", xrl.KA1_LINE, "K"),
    ("Ka2", "K-L2", xrl.KA2_LINE, "K"),
    ("Ka", "K-L2,3", xrl.KA_LINE, "K"),
    ("Kb1", "K-M3", xrl.KB1_LINE, "K"),
    ("Kb3", "K-M2", xrl.KB3_LINE, "K"),
    ("Kb2", "K-N3", xrl.KB2_LINE, "K"),
    ("Kb5", "K-M5", xrl.KB5_LINE, "K"),
    ("La1", "L3-M5", xrl.LA1_LINE, "L"),
    ("La2", "L3-M4", xrl.LA2_LINE, "L"),
    ("Lb1", "L2-M4", xrl.LB1_LINE, "L"),
    ("Lb2", "L3-N5", xrl.LB2_LINE, "L"),
    ("Lb3", "L1-M3", xrl.LB3_LINE, "L"),
    ("Lb4", "L1-M2", xrl.LB4_LINE, "L"),
    ("Lg1", "L2-N4", xrl.LG1_LINE, "L"),
    ("Lg3", "L1-N3", xrl.LG3_LINE, "L"),
    ("Ll", "L3-M1", xrl.LL_LINE, "L"),
    ("Ln", "L2-M1", xrl.LE_LINE, "L"),
    ("Ma1", "M5-N7", xrl.MA1_LINE, "M"),
    ("Ma2", "M5-N6", xrl.MA2_LINE, "M"),
    ("Mb", "M4-N6", xrl.MB_LINE, "M"),
    ("Mg", "M3-N5", xrl.MG_LINE, "M"),
]
REFERENCE = {"K": xrl.KA1_LINE, "L": xrl.LA1_LINE, "M": xrl.MA1_LINE}
EXCITATION_SHELL = {"L": xrl.L1_SHELL, "M": xrl.M1_SHELL}

# (name, type, width, decimals)
FIELDS = [
    ("ELEMENT", "C", 2, 0),
    ("Z", "N", 3, 0),
    ("LINE", "C", 4, 0),
    ("IUPAC", "C", 8, 0),
    ("ENERGY", "N", 10, 4),
    ("LAMBDA", "N", 10, 5),
    ("INTENS", "N", 7, 2),
]
LANGUAGE_DRIVER_CP1251 = 0xC9
Z_RANGE = range(3, 101)


def safe(f, *args):
    try:
        v = f(*args)
    except (ValueError, RuntimeError):
        return None
    return v if v and v > 0 else None


def intensity(z, series, line):
    """Intensity of a line in units of the reference line of its series (None if unknown)."""
    if series == "K":
        rate, ref = safe(xrl.RadRate, z, line), safe(xrl.RadRate, z, REFERENCE["K"])
        if line == xrl.KA_LINE:
            r1, r2 = safe(xrl.RadRate, z, xrl.KA1_LINE), safe(xrl.RadRate, z, xrl.KA2_LINE)
            rate = (r1 or 0) + (r2 or 0) or None
    else:
        edge = safe(xrl.EdgeEnergy, z, EXCITATION_SHELL[series])
        if edge is None:
            return None
        e = 1.5 * edge
        rate = safe(xrl.CS_FluorLine_Kissel_Cascade, z, line, e)
        ref = safe(xrl.CS_FluorLine_Kissel_Cascade, z, REFERENCE[series], e)
    if rate is None or ref is None:
        return None
    return 100.0 * rate / ref


def records():
    for z in Z_RANGE:
        symbol = xrl.AtomicNumberToSymbol(z)
        for name, iupac, line, series in LINES:
            energy = safe(xrl.LineEnergy, z, line)
            if energy is None:
                continue
            rel = intensity(z, series, line)
            if rel is None or round(rel, 2) <= 0:
                continue
            yield (symbol, z, name, iupac, energy, HC_KEV_ANGSTROM / energy, rel)


def field_text(value, ftype, width, decimals):
    if ftype == "C":
        text = str(value).ljust(width)
    else:
        text = f"{value:{width}.{decimals}f}" if decimals else f"{int(value):{width}d}"
    data = text.encode("cp1251")
    if len(data) != width:
        raise ValueError(f"value {value!r} does not fit a field of width {width}")
    return data


def write_dbf(path, rows, date):
    record_length = 1 + sum(f[2] for f in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    out = bytearray()
    out += struct.pack("<B3BIHH", 0x03, date.year - 1900, date.month, date.day, len(rows),
                       header_length, record_length)
    reserved = bytearray(20)
    reserved[29 - 12] = LANGUAGE_DRIVER_CP1251  # byte 29 of the header
    out += reserved
    for name, ftype, width, decimals in FIELDS:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"), ftype.encode("ascii"), width,
                           decimals)
    out += b"\r"
    for row in rows:
        out += b" "
        for value, (_, ftype, width, decimals) in zip(row, FIELDS):
            out += field_text(value, ftype, width, decimals)
    out += b"\x1a"
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, os.pardir, "data", "system", "lineall.dbf")
    path = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    date = (datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).date()
            if epoch else datetime.date.today())
    rows = list(records())
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_dbf(path, rows, date)
    print(f"{path}: {len(rows)} lines of {len({r[0] for r in rows})} elements")


if __name__ == "__main__":
    main()
