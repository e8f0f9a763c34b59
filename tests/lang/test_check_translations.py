#!/usr/bin/env python3
"""The completeness check on a small tree of its own: it passes a tree whose every Russian
text has its English, and fails, naming the place, on each way a text can lack it.

  test_check_translations.py LUPDATE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_translations.py")
LUPDATE = sys.argv[1] if len(sys.argv) > 1 else "lupdate"

CORE = '''#include "core/common/Language.h"
void F(int n) {
    throw Error(Tr("Нет записи %1", n));
}
const char* const kKey = "Ключ";  // untranslated
'''
GUI = '''#include <QObject>
namespace rpgui {
class TFWindow : public QObject {
    Q_OBJECT
    void Build() { setObjectName(tr("Окно")); }
};
}
'''
CATALOGUE = '{"Нет записи %1", "There is no record %1"},\n'
TS = '''<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>rpgui::TFWindow</name>
    <message>
        <source>Окно</source>
        <translation>Window</translation>
    </message>
</context>
</TS>
'''


class CompletenessCheck(unittest.TestCase):
    def setUp(self):
        self.root = None
        self.fresh()

    def fresh(self):
        if self.root:
            shutil.rmtree(self.root)
        self.root = tempfile.mkdtemp()
        self.write("src/core/x/a.cpp", CORE)
        self.write("src/gui/w/b.cpp", GUI)
        os.makedirs(os.path.join(self.root, "src/app"))
        os.makedirs(os.path.join(self.root, "src/cli"))
        self.write("translations/core_en/x.inc", CATALOGUE)
        self.write("translations/rprofile_en.ts", TS)
        self.write("doc/index.html", "<p>Содержание</p>")
        self.write("doc/en/index.html", "<p>Contents</p>")
        self.write("doc/guide.html", '<p><a href="en/index.html">Contents</a> · По-русски</p>'
                   '<img src="guide/step.png">')
        self.write("doc/guide_ru.html", '<p><a href="index.html">Содержание</a></p>'
                   '<img src="guide/step_ru.png">')
        self.write("doc/guide/step.png", "")
        self.write("doc/guide/step_ru.png", "")

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def replace(self, rel, old, new):
        path = os.path.join(self.root, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        self.write(rel, text.replace(old, new))

    def check(self):
        run = subprocess.run([sys.executable, CHECK, self.root, LUPDATE], capture_output=True,
                             text=True)
        return run.returncode, run.stdout + run.stderr

    def test_a_tree_with_every_english_passes(self):
        code, out = self.check()
        self.assertEqual(code, 0, out)

    def test_each_missing_english_fails_and_says_where_and_how(self):
        cases = [
            ("a core text not in the catalogue", "src/core/x/a.cpp", 'Tr("Нет записи %1", n)',
             'Tr("Нет такой записи %1", n)', 'src/core/x/a.cpp:3: "Нет такой записи %1"'),
            ("a core message thrown without Tr", "src/core/x/a.cpp", 'Error(Tr("Нет записи %1", n))',
             'Error("Нет записи %1")', 'src/core/x/a.cpp:3: "Нет записи %1" is thrown as written'),
            ("an English that lost a placeholder", "translations/core_en/x.inc",
             "There is no record %1", "There is no record", "other placeholders"),
            ("an English left in Russian", "translations/core_en/x.inc",
             "There is no record %1", "Нет записи %1", "Cyrillic"),
            ("a window's text the .ts lacks", "src/gui/w/b.cpp", 'tr("Окно")', 'tr("Окно 2")',
             '"Окно 2" (rpgui::TFWindow) is not in translations/rprofile_en.ts'),
            ("a window's text left unfinished", "translations/rprofile_en.ts",
             "<translation>Window</translation>",
             '<translation type="unfinished"></translation>', "has no finished translation"),
            ("a window's text not through tr(), a like one elsewhere is", "src/gui/w/b.cpp",
             "};\n}", '};\n\n\n\nconst char* kTitle = "Окно";\n}',
             'src/gui/w/b.cpp:10: "Окно" is not marked for translation'),
            ("a help page without its English", "doc/en/index.html", "Contents", "Содержание",
             "Russian text in the English page"),
            ("a page of both languages with Russian in its English", "doc/guide.html",
             "Contents", "Содержание", "doc/guide.html: Russian text in the English page"),
            ("its English linking a Russian help page", "doc/guide.html", "en/index.html",
             "index.html", "doc/guide.html: links the Russian page index.html"),
            ("its English showing a Russian picture", "doc/guide.html", "step.png",
             "step_ru.png", "doc/guide.html: the picture guide/step_ru.png is of the other"),
            ("its Russian showing an English picture", "doc/guide_ru.html", "step_ru.png",
             "step.png", "doc/guide_ru.html: the picture guide/step.png is of the other"),
            ("a picture that is not there", "doc/guide_ru.html", "step_ru.png", "gone_ru.png",
             "doc/guide_ru.html: no picture guide/gone_ru.png"),
        ]
        for what, rel, old, new, said in cases:
            with self.subTest(what):
                self.fresh()
                self.replace(rel, old, new)
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn(said, out)
                self.assertIn("How to give a Russian text its English", out)

    def test_a_page_without_its_english_page_fails(self):
        self.write("doc/files.html", "<p>Файлы</p>")
        code, out = self.check()
        self.assertEqual(code, 1, out)
        self.assertIn("doc/files.html: no English page doc/en/files.html", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
