#!/bin/bash
# The installation: `cmake --install` puts the programs under bin/ and the help pages and the
# line table under share/rprofile/ (without the developers' notes), and an installed program
# finds its table there before the source tree's.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${RPROFILE_BUILD_DIR:?the build folder}
cmake --install "$build" --prefix "$T/usr" >/dev/null || fail "cmake --install"
share="$T/usr/share/rprofile"
for f in bin/rprofile-cli share/rprofile/doc/index.html share/rprofile/doc/en/index.html \
         share/rprofile/doc/style.css share/rprofile/data/system/lineall.dbf; do
  [ -f "$T/usr/$f" ] || fail "not installed: $f"
done
if [ -f "$build/src/app/rprofile" ]; then
  [ -x "$T/usr/bin/rprofile" ] || fail "the workbench is not installed"
fi
[ -e "$share/doc/dev" ] && fail "the developers' notes are installed"
[ -n "$(find "$T/usr" -path '*/rprofile/librprofile-picture.so')" ] ||
  fail "the picture reader of digitize is not installed"

# The installed CLI reads pictures through its installed picture reader (Qt stays out of
# every other command).
printf 'P3\n3 2\n255\n0 0 0 255 255 255 0 0 0\n255 255 255 0 0 0 255 255 255\n' > "$T/p.ppm"
"$T/usr/bin/rprofile-cli" digitize --quiet "$T/p.ppm" "$T/p.txt" --method picture ||
  fail "the installed digitize does not read a picture"
ldd "$T/usr/bin/rprofile-cli" | grep -qE "libQt|openblas" && fail "the installed CLI links Qt or OpenBLAS (loaded only when needed)"

# A broken installed table is the one reported, by its name: the installed copy comes first.
cmp -s "$share/data/system/lineall.dbf" "$(dirname "$0")/../../data/system/lineall.dbf" ||
  fail "the installed table differs from the shipped one"
head -c 2000 "$share/data/system/lineall.dbf" > "$T/short.dbf"
mv "$T/short.dbf" "$share/data/system/lineall.dbf"
(cd "$T" && "$T/usr/bin/rprofile-cli" lines) >/dev/null 2>"$T/err" && fail "broken table read"
grep -qF "$share/data/system/lineall.dbf" "$T/err" || fail "not the installed table: $(cat "$T/err")"
# Without its installed table the installed program finds none: it never looks in the source
# tree it was built from, nor in the working folder.
rm "$share/data/system/lineall.dbf"
mkdir -p "$T/system"
cp "$(dirname "$0")/../../data/system/lineall.dbf" "$T/system/"
(cd "$T" && "$T/usr/bin/rprofile-cli" lines) >/dev/null 2>"$T/err" && fail "a table read from outside the installation"
grep -qF "не найдена ни рядом с программой, ни в папке установки" "$T/err" || fail "message: $(cat "$T/err")"
echo OK
