#!/usr/bin/env bash
# Brings translations/rprofile_en.ts up to the windows' sources: lupdate adds every new text of
# tr(), translate() and QT_TRANSLATE_NOOP() of src/gui and src/app as an unfinished entry and
# drops those no longer there; then the completeness check lists what still has no English
# (doc/dev/translations.md). Write the English into each new <translation> (removing
# type="unfinished") or in Qt Linguist: linguist translations/rprofile_en.ts
#   scripts/update-translations.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/setup-deps.sh" build >/dev/null
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=lupdate
# No source locations in the file: line numbers would change with every edit of the sources.
# -I src: the classes' declarations are read through the includes, so each text goes to the
# context tr() looks in at run time ("rpgui::TMainForm").
"$lupdate" -no-obsolete -locations none -source-language ru -target-language en \
  -extensions cpp,h -I src src/gui src/app -ts translations/rprofile_en.ts
python3 tests/lang/check_translations.py "$root" "$lupdate"
