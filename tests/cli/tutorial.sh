#!/bin/bash
# The tutorial's command-line and Python steps (doc/tutorial.html, the same blocks in
# doc/tutorial_ru.html) run as a reader runs them, in an empty folder on the examples, and
# give the results the text states: sizes near 200 A, a near 3.615 A, a series that moves.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build=${RPROFILE_BUILD_DIR:?the build folder}

# The blocks of one class of a page, as text (the page escapes <, > and &).
blocks() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import html, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
for b in re.findall(r'<pre class="%s">(.*?)</pre>' % sys.argv[2], page, re.S):
    print(html.unescape(b))
PY
}
for kind in cli python; do
  blocks "$src/doc/tutorial.html" $kind > "$T/$kind.en"
  blocks "$src/doc/tutorial_ru.html" $kind > "$T/$kind.ru"
  cmp -s "$T/$kind.en" "$T/$kind.ru" || fail "the $kind steps of the two pages differ"
  [ -s "$T/$kind.en" ] || fail "no $kind steps in the tutorial"
done

mkdir "$T/cli" "$T/py"
(cd "$T/cli" && PATH="$(dirname "$CLI"):$PATH" EX="$src/examples" bash -e "$T/cli.en") \
  > "$T/cli.out" 2>&1 || fail "the CLI steps: $(tail -5 "$T/cli.out")"
grep -Eq '^size D = 19[0-9]\.' "$T/cli.out" || fail "Williamson-Hall size: $(grep size "$T/cli.out")"
grep -Eq '^Cu cubic:  a = 3\.615' "$T/cli.out" || fail "cell: $(grep cubic "$T/cli.out")"
[ "$(grep -c ',good,' "$T/cli/series.csv")" = 10 ] || fail "series: $(cat "$T/cli/series.csv")"
[ -s "$T/cli/series.svg" ] || fail "no series picture"

if ls "$build"/python/rprofile*.so > /dev/null 2>&1; then
  (cd "$T/py" && PYTHONPATH="$build/python" EX="$src/examples" /usr/bin/python3 "$T/python.en") \
    > "$T/py.out" 2>&1 || fail "the Python steps: $(tail -5 "$T/py.out")"
  grep -Eq '^D = 19[0-9] A' "$T/py.out" || fail "Python size: $(cat "$T/py.out")"
  grep -Eq '^a = 3\.615' "$T/py.out" || fail "Python cell: $(cat "$T/py.out")"
  [ "$(grep -c ' good ' "$T/py.out")" -ge 10 ] || fail "Python series: $(cat "$T/py.out")"
  # The notebook of the examples runs through as well.
  PYTHONPATH="$build/python" /usr/bin/python3 "$src/examples/python_tour.py" > "$T/tour.out" 2>&1 ||
    fail "examples/python_tour.py: $(tail -5 "$T/tour.out")"
fi
exit $fail
