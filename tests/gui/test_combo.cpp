// The lookup combo box: keys read and written through ComboText, the styles, and the lists
// loaded from the text files an INI file names.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/common/Error.h"
#include "core/common/TextCodec.h"
#include "gui/widgets/KVComb.h"

using rpgui::TKVLookupComboBox;

namespace {

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Cp1251(const QString& s) {
    return QByteArray::fromStdString(rp::Utf8ToCp1251(s.toStdString()));
}

}  // namespace

class TestCombo : public QObject {
    Q_OBJECT
  private slots:
    // Keys of the anode choice: display texts in Items, keys in Values.
    void keysThroughComboText() {
        TKVLookupComboBox cb;
        cb.SetItems({"Медь", "Кобальт", "Железо", "Хром"});
        cb.SetValues({"29", "27", "26"});  // one key short
        cb.SetEnableValues(true);
        QCOMPARE(cb.Style(), TKVLookupComboBox::csDropDownList);  // no free text
        QCOMPARE(cb.ItemIndex(), -1);
        QCOMPARE(cb.ComboText(), QString());

        cb.SetComboText("27");
        QCOMPARE(cb.ItemIndex(), 1);
        QCOMPARE(cb.currentText(), QStringLiteral("Кобальт"));
        QCOMPARE(cb.ComboText(), QStringLiteral("27"));
        // An item beyond the keys reads empty.
        cb.SetItemIndex(3);
        QCOMPARE(cb.ComboText(), QString());
        // A key that is not in Values clears the selection.
        cb.SetComboText("26");
        QCOMPARE(cb.ItemIndex(), 2);
        cb.SetComboText("42");
        QCOMPARE(cb.ItemIndex(), -1);
        QCOMPARE(cb.ComboText(), QString());
        // A display text is not a key.
        cb.SetComboText("Медь");
        QCOMPARE(cb.ItemIndex(), -1);
        // A new list of keys clears the selection.
        cb.SetComboText("29");
        QCOMPARE(cb.ItemIndex(), 0);
        cb.SetValues({"29", "27", "26", "24"});
        QCOMPARE(cb.ItemIndex(), -1);
        cb.SetComboText("24");
        QCOMPARE(cb.ComboText(), QStringLiteral("24"));
    }

    // Without keys the combo reads and writes the display texts.
    void itemsWithoutValues() {
        TKVLookupComboBox cb;
        cb.SetStyle(TKVLookupComboBox::csDropDownList);
        cb.SetItems({"Гаусс", "Коши"});
        cb.SetValues({"1", "2"});
        QCOMPARE(cb.ItemIndex(), -1);  // keys are not consulted: nothing was reset or chosen
        cb.SetComboText("Коши");
        QCOMPARE(cb.ItemIndex(), 1);
        QCOMPARE(cb.ComboText(), QStringLiteral("Коши"));
        cb.SetComboText("2");
        QCOMPARE(cb.ItemIndex(), -1);
        // Switching the keys on resets the selection.
        cb.SetComboText("Гаусс");
        cb.SetEnableValues(true);
        QCOMPARE(cb.ItemIndex(), -1);
        cb.SetComboText("2");
        QCOMPARE(cb.currentText(), QStringLiteral("Коши"));
    }

    // The editable styles read and write the edit text while keys are off; keys force the
    // drop-down list.
    void editableStyles() {
        TKVLookupComboBox cb;
        QCOMPARE(cb.Style(), TKVLookupComboBox::csDropDown);
        QVERIFY(cb.isEditable());
        cb.SetItems({"a", "b"});
        cb.SetComboText("b");  // the editable drop-down only sets the edit text
        QCOMPARE(cb.ComboText(), QStringLiteral("b"));
        cb.SetComboText("free text");
        QCOMPARE(cb.ComboText(), QStringLiteral("free text"));
        QCOMPARE(cb.currentText(), QStringLiteral("free text"));

        cb.SetStyle(TKVLookupComboBox::csSimple);
        cb.SetComboText("a");  // found: selected
        QCOMPARE(cb.ItemIndex(), 0);
        cb.SetComboText("zz");  // not found: no selection, the edit shows the text
        QCOMPARE(cb.ItemIndex(), -1);
        QCOMPARE(cb.ComboText(), QStringLiteral("zz"));

        cb.SetEnableValues(true);
        QCOMPARE(cb.Style(), TKVLookupComboBox::csDropDownList);
        QVERIFY(!cb.isEditable());
        cb.SetStyle(TKVLookupComboBox::csDropDown);
        QCOMPARE(cb.Style(), TKVLookupComboBox::csDropDownList);
    }

    // ITEMS_<suffix> and VALUES_<suffix> of the section name the files of the two lists.
    void loadFromIni() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        WriteFile(dir.filePath("anodes.txt"), Cp1251("Медь\r\nКобальт\r\nЖелезо\r\n"));
        WriteFile(dir.filePath("keys.txt"), QByteArray("29\n27\n26"));
        WriteFile(dir.filePath("model.ini"),
                  Cp1251("; lists\r\n[Other]\r\nITEMS_ANOD=wrong.txt\r\n[Combo]\r\n"
                         "items_anod =  anodes.txt  \r\nVALUES_ANOD=" +
                         dir.filePath("keys.txt") + "\r\nITEMS_EMPTY=\r\n"));
        TKVLookupComboBox cb;
        cb.SetEnableValues(true);
        cb.LoadFromIni(dir.filePath("model.ini"), "combo", "ANOD");
        QCOMPARE(cb.Items(), QStringList({"Медь", "Кобальт", "Железо"}));
        QCOMPARE(cb.Values(), QStringList({"29", "27", "26"}));
        cb.SetComboText("26");
        QCOMPARE(cb.currentText(), QStringLiteral("Железо"));

        // Empty or missing entries leave the lists as they are.
        cb.LoadFromIni(dir.filePath("model.ini"), "Combo", "EMPTY");
        cb.LoadFromIni(dir.filePath("model.ini"), "Nowhere", "ANOD");
        cb.LoadFromIni(dir.filePath("missing.ini"), "Combo", "ANOD");
        QCOMPARE(cb.Items().size(), 3);
        QCOMPARE(cb.Values().size(), 3);
        QCOMPARE(cb.ComboText(), QStringLiteral("26"));

        // A named file that cannot be read is an error.
        QVERIFY_THROWS_EXCEPTION(rp::Error,
                                 cb.LoadFromIni(dir.filePath("model.ini"), "Other", "ANOD"));
    }

    void iniValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "A" << true << "1";
        QTest::newRow("case and blanks") << "b" << true << "x y";
        QTest::newRow("quoted") << "C" << true << "q r";
        QTest::newRow("comment is not an entry") << "D" << false << "";
        QTest::newRow("other section") << "E" << false << "";
    }
    void iniValues() {
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);
        const QString ini = "[s]\nA=1\n  B =  x y  \nC=\"q r\"\n;D=2\n[t]\nE=3\n";
        bool f = !found;
        QCOMPARE(rpgui::IniValue(ini, "S", key, &f), value);
        QCOMPARE(f, found);
    }
};

QTEST_MAIN(TestCombo)
#include "test_combo.moc"
