#!/bin/bash
# The Debian package: `cpack -G DEB` of the build gives a package under 30 MB with stripped
# programs, the desktop entry and file types, icons, manual pages, copyright and changelog, help
# pages, line table, examples and the Python module; dependencies computed by dpkg-shlibdeps. Its
# programs, unpacked elsewhere, work from their own files: a trace of the CLI shows it opens
# nothing of the source tree or the build.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${RPROFILE_BUILD_DIR:?the build folder}
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[ -x "$build/src/app/rprofile" ] || { echo "the workbench is not built: no package"; exit 0; }
[ -f "$build/CPackConfig.cmake" ] || { echo "this build makes no package (the sanitizer build)"; exit 0; }

(cd "$build" && cpack -G DEB -B "$T/pkg") > "$T/cpack.log" 2>&1 || fail "cpack: $(tail -20 "$T/cpack.log")"
deb=$(ls "$T"/pkg/rprofile_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || fail "no package made: $(ls "$T/pkg")"
size=$(stat -c %s "$deb")
[ "$size" -lt $((30 * 1024 * 1024)) ] || fail "the package takes $size bytes"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$T/contents"
for f in /usr/bin/rprofile /usr/bin/rprofile-cli /usr/share/applications/rprofile.desktop \
         /usr/share/mime/packages/rprofile.xml /usr/share/man/man1/rprofile.1.gz \
         /usr/share/man/man1/rprofile-cli.1.gz /usr/share/icons/hicolor/scalable/apps/rprofile.svg \
         /usr/share/icons/hicolor/48x48/apps/rprofile.png /usr/share/doc/rprofile/copyright \
         /usr/share/doc/rprofile/changelog.Debian.gz \
         /usr/share/rprofile/data/system/lineall.dbf /usr/share/rprofile/doc/index.html \
         /usr/share/rprofile/doc/tutorial.html /usr/share/doc/rprofile/examples/cu_nano.xy; do
  grep -qx "$f" "$T/contents" || fail "not in the package: $f"
done
grep -q '^/usr/share/rprofile/doc/dev' "$T/contents" && fail "the developers' notes are packaged"
module=$(grep -E '^/usr/lib/python3/dist-packages/rprofile\..*\.so$' "$T/contents")
if [ -d "$build/python" ] && ls "$build"/python/rprofile*.so >/dev/null 2>&1; then
  [ -n "$module" ] || fail "the Python module is not in the package"
fi

control() { dpkg-deb -f "$deb" "$1"; }
control Depends | grep -q 'libqt6widgets6' || fail "Depends: $(control Depends)"
control Depends | grep -q 'libgsl' || fail "Depends without GSL: $(control Depends)"
check "section" "science" "$(control Section)"
# The changelog's newest entry is the package's version.
check "changelog version" "$(control Version)" \
    "$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Version)"
control Recommends | grep -q 'qt6-image-formats-plugins' || fail "Recommends: $(control Recommends)"
control Recommends | grep -q 'qt6-translations-l10n' || fail "Recommends: $(control Recommends)"

dpkg-deb -x "$deb" "$T/root"
for p in rprofile rprofile-cli; do
  info=$(file -b "$T/root/usr/bin/$p")
  echo "$info" | grep -q ', stripped' || fail "$p is not stripped: $info"
done
grep -q '^MimeType=.*application/x-rprofile-da3;' "$T/root/usr/share/applications/rprofile.desktop" ||
  fail "the desktop entry has no file types"
grep -q '^Categories=Science;Physics;Education;$' "$T/root/usr/share/applications/rprofile.desktop" ||
  fail "the desktop entry's categories"
for ext in da1 da2 da3 s2d kvp tf4; do
  grep -q "<glob pattern=\"\*\.$ext\"/>" "$T/root/usr/share/mime/packages/rprofile.xml" ||
    fail "no file type for .$ext"
done
head -c 4 "$T/root/usr/share/icons/hicolor/48x48/apps/rprofile.png" | grep -q PNG || fail "the icon is no PNG"
desktop-file-validate "$T/root/usr/share/applications/rprofile.desktop" > "$T/desktop.log" ||
  fail "the desktop entry: $(cat "$T/desktop.log")"
# The file types as the desktop reads them: a .da3 by its name, a file without one by its
# signature.
mkdir -p "$T/xdg/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$T/root/usr/share/mime/packages/rprofile.xml" \
   "$T/xdg/mime/packages/"
update-mime-database "$T/xdg/mime" || fail "update-mime-database"
printf 'R2\0\2\3\0\0\n' > "$T/noname"
cp "$T/noname" "$T/p.da3"
for f in p.da3 noname; do
  type=$(XDG_DATA_DIRS="$T/xdg" XDG_DATA_HOME="$T/xdg" gio info -a standard::content-type "$T/$f" |
         sed -n 's/.*content-type: //p')
  case "$type" in application/x-rprofile-*) ;; *) fail "$f is taken for $type" ;; esac
done

# The unpacked Python module reads a profile into float64 arrays.
if [ -n "$module" ]; then
  printf '1 10\n2 20\n3 15\n' > "$T/p.xy"
  (cd "$T" && PYTHONPATH="$T/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import rprofile
p = rprofile.load("p.xy")
assert p["y"].dtype.name == "float64" and list(p["y"]) == [10, 20, 15], p
assert rprofile.__file__.startswith("'"$T"'/root/"), rprofile.__file__
') || fail "the packaged Python module"
fi

# The unpacked CLI finds its line table in its own share folder and reads nothing of the
# source tree or the build (started in an empty folder, so no table is beside it). The
# programs of the package are those of the build, so they hold the build's folders.
mkdir "$T/work"
# LeakSanitizer cannot work under ptrace: a sanitizer build checks leaks elsewhere, not here.
(cd "$T/work" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -e trace=%file -o "$T/trace" "$T/root/usr/bin/rprofile-cli" lines --element Cu) \
  > "$T/lines" 2> "$T/err" || fail "lines --element Cu: $(cat "$T/err")"
grep -Eq '^Cu +29 +Ka1 +K-L3 +8\.0478 +1\.54060 ' "$T/lines" || fail "lines: $(cat "$T/lines")"
grep -q "$T/root/usr/share/rprofile/data/system/lineall.dbf" "$T/trace" || fail "not the packaged table"
# (The build folder's own name is looked up once, to tell that the program is not one of its.)
grep -F -e "\"$src/" -e "\"$build/" "$T/trace" | grep -vF "\"$build\"" &&
  fail "the packaged CLI looks into the source tree or the build"
exit $fail
