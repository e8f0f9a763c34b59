#!/usr/bin/python3
"""Generates data/system/lineall.dbf, the table of characteristic X-ray emission lines.

The energies and rates come from xraylib (Debian: python3-xraylib). One record per line of
an element for which xraylib has an energy:

    ELEMENT  C 2    element symbol
    Z        N 3    atomic number
    LINE     C 6    Siegbahn name in Latin letters: Ka1, Ka2, Ka, Kb1 ... La1 ... Ma1, Mb;
                    lines that xraylib does not resolve share one row: Kb1,3, La1,2 ...
    IUPAC    C 8    IUPAC name of the transition: K-L3, L3-M5, K-M2,3 (Kb1,3) ...
    ENERGY   N 10.4 photon energy, keV
    LAMBDA   N 10.5 wavelength, angstrom (hc / E)
    INTENS   N 7.2  relative intensity within the series: the strongest line of the series
                    is 100 (an unresolved pair counts as one line); empty for "Ka", which is
                    not a line but the mean of Ka1 and Ka2
    NOTE     C 30   what a row is when it is not one resolved line ("Kb1, Kb3 не разрешены",
                    "среднее Ka1 и Ka2"; Windows-1251)

Relative intensities: K lines from the radiative rates of the K shell (they share one initial
vacancy); L and M lines from xraylib's fluorescence-line cross sections with cascades at an
excitation energy of 1.5 times the L1 (M1) edge, which lies below the K (L3) edge, so the
Coster-Kronig transfers between the subshells are taken into account. "Ka" is xraylib's
rate-weighted mean of the Ka lines, the wavelength used in most diffraction work.

Unresolved lines: where xraylib gives two lines of an element one and the same energy (its
source did not resolve them: Ka1 and Ka2 of B ... Mg, Kb1 and Kb3 and Lb3 and Lb4 of Al ... Zn,
La1 and La2 of Sc ... Se, Ma1 and Ma2 of Ce ... Hf, Ll and Ln of Na, Mg), they are written as
one row with both names, the sum of their intensities and a note, instead of two rows that
would claim two lines at one energy. For B ... Mg the unresolved Ka1,2 is the "Ka" row itself.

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
    ("LINE", "C", 6, 0),
    ("IUPAC", "C", 8, 0),
    ("ENERGY", "N", 10, 4),
    ("LAMBDA", "N", 10, 5),
    ("INTENS", "N", 7, 2),
    ("NOTE", "C", 30, 0),
]
LANGUAGE_DRIVER_CP1251 = 0xC9
Z_RANGE = range(3, 101)
MEAN_KA_NOTE = "среднее Ka1 и Ka2"
UNRESOLVED_NOTE = "не разрешены"


def safe(f, *args):
    try:
        v = f(*args)
    except (ValueError, RuntimeError):
        return None
    return v if v and v > 0 else None


def rate(z, series, line):
    """The line's rate in the units of its series (None if unknown)."""
    if series == "K":
        return safe(xrl.RadRate, z, line)
    edge = safe(xrl.EdgeEnergy, z, EXCITATION_SHELL[series])
    return None if edge is None else safe(xrl.CS_FluorLine_Kissel_Cascade, z, line, 1.5 * edge)


def merged_name(names):
    """Ka1 + Ka2 -> Ka1,2; Ll + Ln -> Ll,n."""
    prefix = os.path.commonprefix(names)
    if len(prefix) < 2:
        prefix = names[0][:2] if all(n[:2] == names[0][:2] for n in names) else names[0][:1]
    return prefix + ",".join(n[len(prefix):] for n in names)


def merged_iupac(names):
    """K-L3 + K-L2 -> K-L2,3; L3-M1 + L2-M1 -> L2,3-M1."""
    parts = [n.split("-") for n in names]
    initial, final = {p[0] for p in parts}, {p[1] for p in parts}
    if len(initial) == 1:
        return parts[0][0] + "-" + final_merge(sorted(final))
    if len(final) == 1:
        return final_merge(sorted(initial)) + "-" + parts[0][1]
    return "/".join(names)


def final_merge(shells):
    return shells[0][0] + ",".join(s[1:] for s in shells)


def element_rows(z):
    """The rows of one element: (symbol, z, name, iupac, energy, wavelength, rel, note)."""
    symbol = xrl.AtomicNumberToSymbol(z)
    found = []  # [name, iupac, line, series, energy]
    for name, iupac, line, series in LINES:
        energy = safe(xrl.LineEnergy, z, line)
        if energy is not None:
            found.append([name, iupac, line, series, energy])
    # Lines of one energy are one unresolved line.
    groups = []
    for entry in found:
        for g in groups:
            if g[0][3] == entry[3] and abs(g[0][4] - entry[4]) < 1e-7:
                g.append(entry)
                break
        else:
            groups.append([entry])
    rows = []
    for g in groups:
        lines = [e for e in g if e[2] != xrl.KA_LINE]
        mean = len(lines) < len(g)
        series, energy = g[0][3], g[0][4]
        if mean and len(lines) <= 1:
            # The resolved mean of Ka1 and Ka2: a wavelength, not a line of its own.
            rows.append([symbol, z, "Ka", "K-L2,3", energy, None, MEAN_KA_NOTE, series])
            continue
        rates = [rate(z, series, e[2]) for e in lines]
        if any(r is None for r in rates):
            continue
        total = sum(rates)
        if len(lines) == 1:
            rows.append([symbol, z, lines[0][0], lines[0][1], energy, total, "", series])
        else:
            names = [e[0] for e in lines]
            name = "Ka" if mean else merged_name(names)
            note = ", ".join(names) + " " + UNRESOLVED_NOTE
            rows.append([symbol, z, name, merged_iupac([e[1] for e in lines]), energy, total,
                         note, series])
    # The strongest line of each series is 100.
    for series in {r[7] for r in rows}:
        top = max((r[5] for r in rows if r[7] == series and r[5] is not None), default=None)
        for r in rows:
            if r[7] == series and r[5] is not None:
                r[5] = 100.0 * r[5] / top
    return [(r[0], r[1], r[2], r[3], r[4], HC_KEV_ANGSTROM / r[4], r[5], r[6]) for r in rows
            if r[5] is None or round(r[5], 2) > 0]


def records():
    for z in Z_RANGE:
        yield from element_rows(z)


def field_text(value, ftype, width, decimals):
    if value is None:
        text = " " * width  # an empty value
    elif ftype == "C":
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
