#!/usr/bin/env python3
"""Fails when a text the user sees in Russian has no English.

  check_translations.py SOURCE_ROOT [LUPDATE]

Every string literal of src/ and python/ that holds a Cyrillic letter (comments aside) is a Russian text of
the interface, and must be one of:
  - in the windows (src/gui, src/app): a text lupdate extracts (tr(), translate(),
    QT_TR_NOOP(), QT_TRANSLATE_NOOP()) with a finished English in translations/rprofile_en.ts;
  - in the core, rprofile-cli and the Python module (src/core, src/cli, python): a key of the
    catalogue translations/core_en/*.inc with its English (rp::Tr, core/common/Language.h);
  - marked as no text of the interface by the comment "// untranslated" on its line or the line
    before it (a key of a table, a name a file format holds).
The .ts file must hold every text lupdate finds, each with a finished translation; each
translation keeps the %1 … %9 of its source; and every help page doc/*.html has its English page
doc/en/*.html without Russian in it.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CYRILLIC = re.compile("[\u0400-\u04FF]")
PLACEHOLDER = re.compile(r"%([1-9])")
WINDOW_FOLDERS = ("src/gui", "src/app")
CORE_FOLDERS = ("src/core", "src/cli", "python")
TS_FILE = "translations/rprofile_en.ts"
CATALOGUE_DIR = "translations/core_en"
# -I src: lupdate reads a class's declaration through the includes, so a member's texts go to
# the context tr() looks in at run time ("rpgui::TMainForm").
LUPDATE_OPTIONS = ["-no-obsolete", "-locations", "absolute", "-source-language", "ru",
                   "-target-language", "en", "-extensions", "cpp,h"]

# Folders whose texts are not translated yet: their literals are not checked.
PENDING = ()

HOW_TO = """
How to give a Russian text its English (doc/dev/translations.md):
  * In the windows (src/gui, src/app): write the text as tr("…") in a class with Q_OBJECT,
    as QCoreApplication::translate("Context", "…") elsewhere, or as QT_TRANSLATE_NOOP("Context",
    "…") in a table translated where it is shown; the variable parts as %1, %2 with .arg().
    Then run scripts/update-translations.sh and write the English into the new <translation>
    of translations/rprofile_en.ts (removing type="unfinished"), or open that file in Qt
    Linguist (linguist translations/rprofile_en.ts) and mark the entry done.
  * In the core and rprofile-cli (src/core, src/cli): write the text as rp::Tr("…") where it
    is made (the variable parts as %1 … %9: rp::Tr("Файл %1 не найден", name)), or pass a
    Russian text kept in a table through rp::Tr where it is shown, and add its line to
    translations/core_en/<subsystem>.inc:  {"Файл %1 не найден", "File %1 not found"},
  * A literal that is no text of the interface (a key of a table, a name a file format holds):
    end its line with the comment  // untranslated
"""


class Literal:
    def __init__(self, value, first, last, before=""):
        self.value, self.first, self.last = value, first, last
        self.before = before  # the code just before the literal, blanks removed


ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def decode_escapes(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else "x")
                i += 2 + (len(m.group(0)) if m else 0)
                continue
            if n in "uU":
                width = 4 if n == "u" else 8
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
                i += 2 + width
                continue
            out.append(ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def literals(text):
    """The string literals of a C++ text, adjacent ones joined as the compiler joins them, and
    the lines that carry a comment saying "untranslated"."""
    groups, marked = [], set()
    i, line, n = 0, 1, len(text)
    current = None  # the group being joined
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r\f\v":
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            if "untranslated" in text[i:end]:
                marked.add(line)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            if "untranslated" in text[i:end]:
                marked.add(line)
            line += text.count("\n", i, end)
            i = end
        else:
            m = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(').match(text, i)
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                close = ")" + m.group(1) + '"'
                end = text.find(close, m.end())
                end = n if end < 0 else end
                value, start_line = text[m.end():end], line
                line += text.count("\n", i, end)
                i = end + len(close)
                current = join(current, groups, value, start_line, line, text[max(0, i - 40):i])
                continue
            m = re.compile(r'(?:u8|u|U|L)?"').match(text, i)
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                j = m.end()
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                value = decode_escapes(text[m.end():j])
                current = join(current, groups, value, line, line, text[max(0, i - 40):i])
                i = j + 1
                continue
            if c == "'":  # a character literal ('"' is no string)
                j = i + 1
                while j < n and text[j] != "'" and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                i = j + 1
            else:
                i += 1
            current = None
    return groups, marked


def join(current, groups, value, first, last, head):
    if current is not None:
        current.value += value
        current.last = last
        return current
    lit = Literal(value, first, last, re.sub(r"\s+", "", head[-40:]))
    groups.append(lit)
    return lit


def sources(root, folders):
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(dirpath, f), root)


# The code before a literal that an exception takes as its message, as written.
THROWN = re.compile(r"(Error|Exception|_error|Cancelled)\((std::string\()?$")


def russian_literals(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        groups, marked = literals(f.read())
    for g in groups:
        if not CYRILLIC.search(g.value):
            continue
        if any(l in marked for l in range(g.first - 1, g.last + 1)):
            continue
        yield g


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def read_catalogue(root, problems):
    catalogue = {}
    folder = os.path.join(root, CATALOGUE_DIR)
    entry = re.compile(r'\{\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+),\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\}')
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".inc"):
            continue
        rel = os.path.join(CATALOGUE_DIR, f)
        with open(os.path.join(folder, f), encoding="utf-8") as fh:
            text = fh.read()
        for m in entry.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            ru = "".join(decode_escapes(s) for s in re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(1)))
            en = "".join(decode_escapes(s) for s in re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(2)))
            where = f"{rel}:{line}"
            if not en.strip():
                problems.append(f'{where}: "{ru}" has an empty English')
            elif CYRILLIC.search(en):
                problems.append(f'{where}: the English of "{ru}" holds Cyrillic letters: "{en}"')
            elif placeholders(ru) != placeholders(en):
                problems.append(f'{where}: the English of "{ru}" has other placeholders: "{en}"')
            if ru in catalogue and catalogue[ru][0] != en:
                problems.append(f'{where}: "{ru}" is also in {catalogue[ru][1]} with another English')
            catalogue.setdefault(ru, (en, where))
    return catalogue


def ts_messages(path):
    """(context, source) -> (translation or None when unfinished, [(file, line)])."""
    messages = {}
    for ctx in ET.parse(path).getroot().iter("context"):
        name = ctx.findtext("name") or ""
        for msg in ctx.iter("message"):
            source = msg.findtext("source") or ""
            tr = msg.find("translation")
            kind = tr.get("type") if tr is not None else "unfinished"
            text = (tr.text or "") if tr is not None else ""
            forms = [f.text or "" for f in tr.iter("numerusform")] if tr is not None else []
            if forms:  # a text with a count (%n): each plural form must be written
                text = "\n".join(forms) if all(f.strip() for f in forms) else ""
            done = kind not in ("unfinished", "vanished", "obsolete") and text.strip()
            locs = [(l.get("filename"), int(l.get("line", "0"))) for l in msg.iter("location")]
            messages[(name, source)] = (text if done else None, locs, kind)
    return messages


def extract(root, lupdate):
    """What lupdate finds in the windows' sources now: the messages with their locations
    relative to the source root, the texts of each file, lupdate's warnings."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "extracted_en.ts")
        cmd = [lupdate] + LUPDATE_OPTIONS + ["-I", os.path.join(root, "src")]
        cmd += [os.path.join(root, f) for f in WINDOW_FOLDERS]
        cmd += ["-ts", out]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"lupdate failed:\n{run.stdout}{run.stderr}")
        warnings = [l for l in (run.stdout + run.stderr).splitlines()
                    if l.startswith("/") and ("lacks Q_OBJECT" in l or "without context" in l
                                             or "Cannot invoke" in l or "unknown namespace" in l)]
        messages = {}
        for key, (text, locs, kind) in ts_messages(out).items():
            locs = [(os.path.relpath(os.path.normpath(os.path.join(tmp, f)), root), l)
                    for f, l in locs]
            messages[key] = (text, locs, kind)
    by_file = {}  # file -> text -> the lines lupdate found it on
    for (_, source), (_, locs, _) in messages.items():
        for f, line in locs:
            by_file.setdefault(f, {}).setdefault(source, set()).add(line)
    return messages, by_file, warnings


def extracted_at(found, g):
    """Whether lupdate took the literal group g itself (its text on its lines: a call's text
    is placed at the call's first line, a few lines above a long literal's)."""
    return any(g.first - 3 <= line <= g.last + 1 for line in found.get(g.value, ()))


def pending(rel):
    return any(rel == p or rel.startswith(p + "/") for p in PENDING)


def paired_page_problems(doc, pages):
    """A page written in both languages (X.html in English, X_ru.html in Russian) shows the
    pictures of its language (X_ru.html the *_ru.png ones) and the English one is English
    throughout, its links to the help pages going to their English in en/."""
    problems = []
    for page in sorted(p for p in pages if p.endswith("_ru.html")):
        english = page[:-len("_ru.html")] + ".html"
        if english not in pages:
            continue
        for name, russian in ((english, False), (page, True)):
            with open(os.path.join(doc, name), encoding="utf-8") as f:
                text = f.read()
            for src in re.findall(r'<img[^>]*\bsrc="([^"]+)"', text):
                if not os.path.exists(os.path.join(doc, src)):
                    problems.append(f"doc/{name}: no picture {src}")
                elif src.endswith("_ru.png") != russian:
                    problems.append(f"doc/{name}: the picture {src} is of the other language "
                                    "(test_tutorial takes each in both)")
            if russian:
                continue
            if CYRILLIC.search(re.sub(r"по-русски|По-русски", "", text)):
                problems.append(f"doc/{name}: Russian text in the English page")
            for href in re.findall(r'<a[^>]*\bhref="([^"#]+\.html)', text):
                if href in pages and os.path.exists(os.path.join(doc, "en", href)):
                    problems.append(f"doc/{name}: links the Russian page {href} "
                                    f"(its English is en/{href})")
    return problems


def main():
    root = os.path.abspath(sys.argv[1])
    lupdate = sys.argv[2] if len(sys.argv) > 2 else "lupdate"
    problems = []

    catalogue = read_catalogue(root, problems)
    for rel in sources(root, CORE_FOLDERS):
        if pending(rel):
            continue
        for g in russian_literals(root, rel):
            if g.value not in catalogue:
                problems.append(f'{rel}:{g.first}: "{g.value}" is not in the catalogue '
                                f"{CATALOGUE_DIR}/")
            elif THROWN.search(g.before):
                problems.append(f'{rel}:{g.first}: "{g.value}" is thrown as written, so it '
                                "stays Russian under English: throw Error(Tr(\"…\"))")

    extracted, by_file, warnings = extract(root, lupdate)
    for w in warnings:
        problems.append(f"lupdate: {w} (such a text goes to a context Qt does not look in)")
    ts = ts_messages(os.path.join(root, TS_FILE))
    for rel in sources(root, WINDOW_FOLDERS):
        if pending(rel):
            continue
        found = by_file.get(rel, {})
        for g in russian_literals(root, rel):
            # A window's own text goes through tr(); a text it shares with rprofile-cli (a
            # file compiled into both) may go through the core's catalogue, rp::Tr("…").
            in_catalogue = g.before.endswith("Tr(") and g.value in catalogue
            if not extracted_at(found, g) and not in_catalogue:
                problems.append(f'{rel}:{g.first}: "{g.value}" is not marked for translation')
    for (ctx, source), (_, locs, _) in sorted(extracted.items()):
        if locs and all(pending(f) for f, _ in locs):
            continue
        where = ", ".join(f"{f}:{l}" for f, l in locs[:3])
        if (ctx, source) not in ts:
            problems.append(f'{where}: "{source}" ({ctx}) is not in {TS_FILE}')
            continue
        english = ts[(ctx, source)][0]
        if english is None:
            problems.append(f'{TS_FILE}: "{source}" ({ctx}) has no finished translation')
        elif CYRILLIC.search(english):
            problems.append(f'{TS_FILE}: the English of "{source}" ({ctx}) holds Cyrillic '
                            f'letters: "{english}"')
        elif placeholders(source) != placeholders(english):
            problems.append(f'{TS_FILE}: the English of "{source}" ({ctx}) has other '
                            f'placeholders: "{english}"')

    # A help page has its English in doc/en/ under the same name; a page written in both
    # languages side by side (tutorial.html and tutorial_ru.html) is its own pair.
    doc = os.path.join(root, "doc")
    pages = set(p for p in os.listdir(doc) if p.endswith(".html"))
    for page in sorted(pages):
        pair = page[:-len("_ru.html")] + ".html" if page.endswith("_ru.html") else None
        if pair in pages or page[:-len(".html")] + "_ru.html" in pages:
            continue
        if not os.path.exists(os.path.join(doc, "en", page)):
            problems.append(f"doc/{page}: no English page doc/en/{page}")
    for page in sorted(os.listdir(os.path.join(doc, "en"))):
        with open(os.path.join(doc, "en", page), encoding="utf-8") as f:
            text = re.sub(r"Язык\s*/\s*Language|Русский|по-русски|По-русски", "", f.read())
        if CYRILLIC.search(text):
            problems.append(f"doc/en/{page}: Russian text in the English page")
    problems += paired_page_problems(doc, pages)

    stale = sorted(k for k in ts if k not in extracted)
    if stale:
        print(f"note: {len(stale)} entries of {TS_FILE} are no longer in the sources "
              "(scripts/update-translations.sh drops them)")
    if problems:
        print("\n".join(problems))
        print(HOW_TO)
        return 1
    print(f"every Russian text has its English ({len(catalogue)} in the catalogue, "
          f"{len(extracted)} in the windows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
