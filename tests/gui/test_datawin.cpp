// The data windows: a new and an existing .da3 file opened from the main window, insertion
// with the defaults, editing through the grid and posting, deleting through the navigator,
// the 2θ column, the cursor read-out in the status bar, the window's commands and menus,
// .da1 and .da2 windows, table exports, and a grid over 65 000 records that reads only the
// rows it shows.
//
// With RPROFILE_SCREENSHOT_DIR set, the tests of a real profile and of a .da1 file also write
// pictures of their windows there.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>
#include <utility>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/common/Language.h"
#include "core/files/TextFormats.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVDBNavigator.h"
#include "gui/windows/UKV_DA1.h"
#include "gui/windows/Ukv_DA3.h"
#include "gui/windows/Ukv_datachart.h"
#include "gui/windows/ukv_dlg.h"

using namespace rpgui;

namespace {

// The stored fields of a record of a .da3 file, read through the record set.
struct Da3Record {
    long long wave = 0, intens = 0, mult = 0;
};
std::vector<Da3Record> ReadDa3(const QString& path) {
    rp::TKV_DRecordSet rs;
    rs.Open(rpgui::ToFileName(path), 0, true);
    std::vector<Da3Record> out;
    std::vector<rp::TVariant> v;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        rs.ReadValues(i, v);
        out.push_back({v[0].AsInteger(), v[1].AsInteger(), v[2].AsInteger()});
    }
    return out;
}

QString Cell(TFKV_datachart* w, int row, const QString& field) {
    TDataSetModel* m = w->DBGrid1->Model();
    return m->data(m->index(row, m->ColumnOfField(field))).toString();
}

}  // namespace

class TestDataWin : public MainWindowTest {
    Q_OBJECT
  public:
    TestDataWin() : MainWindowTest(1300, 800) {}

  private:
    // A .da3 file of n points of a smooth peak from 20 degrees in steps of 0.02.
    QString MakeDa3(const QString& name, int n) {
        rp::TKV_GetXYBuffer a("p");
        for (int i = 0; i < n; ++i) {
            const double x = 20.0 + 0.02 * i;
            a.AddXY(x, 100.0 + 900.0 / (1.0 + std::pow((x - 21.0) / 0.1, 2)));
        }
        rp::SaveToDA3(a, rpgui::ToFileName(Path(name)));
        return Path(name);
    }
    template <class W>
    W* Open(const QString& file) {
        TKVFormCommon* f = main->LoadFile(file);
        auto* w = qobject_cast<W*>(f);
        if (w) w->DBChart1->Repaint();
        return w;
    }

  private slots:

    void newFileStartsWithOneDefaultRecord() {
        // New from the main window: a name that does not exist yet.
        const QString path = Path("new.da3");
        prompts->QueueFile(path);
        main->Execute(QStringLiteral("ActionNew"));
        auto* w = qobject_cast<TFKV_DA3*>(main->ActiveChild());
        QVERIFY(w);
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->windowTitle(), path);
        QCOMPARE(QString::fromStdString(w->KV_GetXYforSeries1.Caption()),
                 QStringLiteral("массив данных ") + path);
        // One new record with the defaults to edit, not yet in the file (nothing is written
        // before the user edits or posts).
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        QCOMPARE(w->KVD.RowCount(), 1);
        QCOMPARE(w->KVDWAVE->AsInteger(), 100);
        QCOMPARE(w->KVDINTENS->AsInteger(), 1);
        QCOMPARE(w->KVDMULT->AsInteger(), 1000);
        QCOMPARE(Cell(w, 0, "Wave2"), QStringLiteral("0,100"));
        QVERIFY(!QFileInfo::exists(path));

        // Insert while that record is current: it is written, and the new one gets a WAVE
        // 0.1 degree further and the same defaults.
        w->KVDBNavigator1->Button(nbInsert)->click();
        QCOMPARE(ReadDa3(path).size(), size_t(1));
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        QCOMPARE(w->FLastX, 0.1);
        QCOMPARE(w->KVDWAVE->AsInteger(), 200);
        QCOMPARE(w->KVDINTENS->AsInteger(), 1);
        QCOMPARE(w->KVDMULT->AsInteger(), 1000);
        QVERIFY(w->KVDBNavigator1->ButtonEnabled(nbPost));
        w->KVDBNavigator1->Button(nbPost)->click();
        QCOMPARE(w->KVD.State(), rp::dsBrowse);
        // The new record took the place of the current one, which moved on.
        const auto recs = ReadDa3(path);
        QCOMPARE(int(recs.size()), 2);
        QCOMPARE(recs[0].wave, 200);
        QCOMPARE(recs[1].wave, 100);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 2);
        QVERIFY(w->Series1.IsAscending());

        // Changed defaults apply to the next insertion; unchecked ones are left out.
        w->EDDX->setText(QStringLiteral("0,05"));
        w->CBMult->setChecked(false);
        w->EdInt->setText(QStringLiteral("30"));
        w->KVDBNavigator1->Button(nbInsert)->click();
        QCOMPARE(w->KVDWAVE->AsInteger(), 250);  // current X 0.2 + 0.05
        QCOMPARE(w->KVDINTENS->AsInteger(), 30);
        QVERIFY(w->KVDMULT->IsNull());
        // MULT is required: posting without it is refused and the row stays open.
        w->KVDBNavigator1->Button(nbPost)->click();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts()[0].contains(QStringLiteral("MULT")));
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        w->KVDBNavigator1->Button(nbCancel)->click();
        QCOMPARE(w->KVD.RecordCount(), 2);

        // A bad default text: the conversion error, and the record keeps what was assigned.
        prompts->Clear();
        w->EDDX->setText(QStringLiteral("0,1x"));
        w->KVDBNavigator1->Button(nbInsert)->click();
        QCOMPARE(prompts->Texts(), QStringList({"'0,1x' is not a valid floating point value"}));
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        QCOMPARE(w->KVDINTENS->AsInteger(), 30);
        QVERIFY(w->KVDWAVE->IsNull());
        w->KVDBNavigator1->Button(nbCancel)->click();
    }

    void existingFileEditPostDelete() {
        const QString path = MakeDa3(QStringLiteral("peak.da3"), 101);
        prompts->QueueFile(path);
        main->Execute(QStringLiteral("ActionOpen"));
        auto* w = qobject_cast<TFKV_DA3*>(main->ActiveChild());
        QVERIFY(w);
        QCOMPARE(w->KVD.RecordCount(), 101);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 101);
        QCOMPARE(w->DBGrid1->Model()->rowCount(), 101);
        QCOMPARE(w->DBGrid1->Model()->columnCount(), 4);
        QCOMPARE(w->DBGrid1->Model()->ColumnTitle(0), QStringLiteral("2Teta"));
        QCOMPARE(w->DBGrid1->Model()->ColumnTitle(1), QStringLiteral("2Teta*1000"));
        QCOMPARE(w->DBGrid1->Model()->ColumnTitle(2), QStringLiteral("INTENS"));
        QCOMPARE(w->DBGrid1->Model()->ColumnTitle(3), QStringLiteral("MULT"));
        QCOMPARE(Cell(w, 50, "Wave2"), QStringLiteral("21,000"));
        QCOMPARE(Cell(w, 50, "WAVE"), QStringLiteral("21000"));
        const auto before = ReadDa3(path);

        // Navigator at the first record.
        TKVDBNavigator* nav = w->KVDBNavigator1;
        QVERIFY(!nav->ButtonEnabled(nbFirst) && !nav->ButtonEnabled(nbPrior));
        QVERIFY(nav->ButtonEnabled(nbNext) && nav->ButtonEnabled(nbLast));
        QVERIFY(nav->ButtonEnabled(nbUButton1) && nav->ButtonVisible(nbUButton2));
        QVERIFY(!nav->ButtonVisible(nbUButton3));

        // Typing into the grid edits the record; post writes only that record.
        TDBGrid* grid = w->DBGrid1;
        grid->setFocus();
        const QModelIndex cell = grid->Model()->index(3, grid->Model()->ColumnOfField("INTENS"));
        grid->setCurrentIndex(cell);
        QCOMPARE(w->KVD.RecNo(), 3);
        QTest::keyClick(grid, Qt::Key_7);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("77"));
        QCOMPARE(editor->text(), QStringLiteral("777"));
        QCOMPARE(w->KVD.State(), rp::dsEdit);     // typing began the edit
        QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits a moment later
        QTRY_COMPARE(w->KVDINTENS->AsInteger(), 777);
        QCOMPARE(w->KVD.State(), rp::dsEdit);
        QVERIFY(nav->ButtonEnabled(nbPost) && !nav->ButtonEnabled(nbEdit));
        nav->Button(nbPost)->click();
        auto after = ReadDa3(path);
        QCOMPARE(after[3].intens, 777);
        for (size_t i = 0; i < after.size(); ++i)
            if (i != 3) QCOMPARE(after[i].intens, before[i].intens);
        QCOMPARE(w->KV_GetXYforSeries1.GetY(3), 777 * 0.001 * after[3].mult);

        // A 2θ typed into the "2Teta" column sets WAVE; a text that is no number is refused.
        TDataSetModel* m = grid->Model();
        QVERIFY(m->setData(m->index(5, 0), QStringLiteral("20,1234")));
        QCOMPARE(w->KVDWAVE->AsInteger(), 20123);
        QCOMPARE(Cell(w, 5, "Wave2"), QStringLiteral("20,123"));
        nav->Button(nbPost)->click();
        QCOMPARE(ReadDa3(path)[5].wave, 20123);
        QVERIFY(!m->setData(m->index(6, 0), QStringLiteral("двадцать")));
        QCOMPARE(prompts->Texts(), QStringList({"'двадцать' is not a valid floating point value"}));
        w->KVD.Cancel();
        QCOMPARE(ReadDa3(path)[6].wave, before[6].wave);
        prompts->Clear();

        // Delete asks first; Cancel keeps the record, OK deletes it.
        w->KVD.SetRecNo(10);
        prompts->QueueAnswer(Answer::Cancel);
        nav->Button(nbDelete)->click();
        QCOMPARE(w->KVD.RecordCount(), 101);
        prompts->QueueAnswer(Answer::Ok);
        nav->Button(nbDelete)->click();
        QCOMPARE(prompts->Texts(), QStringList({"Delete record?", "Delete record?"}));
        QCOMPARE(w->KVD.RecordCount(), 100);
        QCOMPARE(int(ReadDa3(path).size()), 100);
        QCOMPARE(ReadDa3(path)[10].wave, before[11].wave);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 100);
        QCOMPARE(w->DBGrid1->Model()->rowCount(), 100);
        // The grid follows the navigator.
        nav->Button(nbLast)->click();
        QCOMPARE(grid->currentIndex().row(), 99);
        QVERIFY(!nav->ButtonEnabled(nbNext));

        // Down from the last row appends a record 0.1 degree beyond it; Escape drops it.
        const long long lastWave = after.back().wave;
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        QCOMPARE(w->KVD.RecNo(), 100);
        QCOMPARE(grid->Model()->rowCount(), 101);
        QCOMPARE(grid->currentIndex().row(), 100);
        QCOMPARE(w->KVDWAVE->AsInteger(), lastWave + 100);
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(w->KVD.State(), rp::dsBrowse);
        QCOMPARE(grid->Model()->rowCount(), 100);
        // Insert in the grid inserts at the current record.
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(w->KVD.State(), rp::dsInsert);
        QCOMPARE(w->KVD.RecNo(), 99);
        nav->Button(nbCancel)->click();
    }

    // Edits, insertions and deletions reach the file at once; Ctrl+Z and Ctrl+Y take them
    // back and forth, each step written to the file at once; the Edit menu says which.
    void undoAndRedoOfGridEdits() {
        const QString path = MakeDa3(QStringLiteral("undo.da3"), 20);
        auto* w = Open<TFKV_DA3>(path);
        QVERIFY(w);
        const auto start = ReadDa3(path);
        TDBGrid* grid = w->DBGrid1;
        TKVDBNavigator* nav = w->KVDBNavigator1;
        QApplication::setActiveWindow(main);
        grid->setFocus();
        QVERIFY(!w->AUndo->isEnabled() && !w->ARedo->isEnabled());

        // A typed value, then an inserted record, then a deleted one.
        grid->setCurrentIndex(grid->Model()->index(2, grid->Model()->ColumnOfField("INTENS")));
        QTest::keyClicks(grid, QStringLiteral("5"));
        QTest::keyClick(grid->findChild<QLineEdit*>(), Qt::Key_Return);
        QTRY_COMPARE(w->KVDINTENS->AsInteger(), 5);
        nav->Button(nbPost)->click();
        const auto edited = ReadDa3(path);
        QCOMPARE(edited[2].intens, 5);
        nav->Button(nbInsert)->click();
        nav->Button(nbPost)->click();
        const auto inserted = ReadDa3(path);
        QCOMPARE(inserted.size(), size_t(21));
        w->KVD.SetRecNo(10);
        prompts->QueueAnswer(Answer::Ok);
        nav->Button(nbDelete)->click();
        const auto deleted = ReadDa3(path);
        QCOMPARE(deleted.size(), size_t(20));
        QCOMPARE(w->AUndo->text(), QStringLiteral("Отменить удаление записи 11"));
        QStringList edit;
        for (const TMergeMenu& m : w->MergeMenus())
            if (m.menu->title() == QStringLiteral("Правка"))
                for (QAction* a : m.menu->actions()) edit << a->objectName();
        QCOMPARE(edit, QStringList({"AUndo", "ARedo"}));

        auto same = [](const std::vector<Da3Record>& a, const std::vector<Da3Record>& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].wave != b[i].wave || a[i].intens != b[i].intens || a[i].mult != b[i].mult)
                    return false;
            return true;
        };
        // Ctrl+Z three times: each state of the file in turn, the grid and chart with it.
        for (const auto* state : {&inserted, &edited, &start}) {
            QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(same(ReadDa3(path), *state));
            QCOMPARE(w->KVD.RecordCount(), int(state->size()));
            QCOMPARE(w->KV_GetXYforSeries1.Count(), int(state->size()));
        }
        QVERIFY(!w->AUndo->isEnabled());
        QCOMPARE(Cell(w, 2, "INTENS"), QString::number(start[2].intens));
        // Ctrl+Y brings them back.
        for (const auto* state : {&edited, &inserted, &deleted}) {
            QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
            QVERIFY(same(ReadDa3(path), *state));
        }
        QVERIFY(!w->ARedo->isEnabled());

        // Another file starts with no history.
        w->Load(MakeDa3(QStringLiteral("other.da3"), 5));
        QVERIFY(!w->AUndo->isEnabled() && !w->ARedo->isEnabled());
        QVERIFY(same(ReadDa3(path), deleted));
    }

    void pendingEditsAreNotLost() {
        const QString path = MakeDa3(QStringLiteral("pending.da3"), 5);
        auto* w = Open<TFKV_DA3>(path);
        QVERIFY(w);
        // Text still in the cell editor when Post is pressed goes into the record first.
        TDBGrid* grid = w->DBGrid1;
        grid->setCurrentIndex(grid->Model()->index(1, grid->Model()->ColumnOfField("MULT")));
        QTest::keyClick(grid, Qt::Key_4);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(w->KVD.State(), rp::dsEdit);  // typing began the edit
        QVERIFY(w->KVDBNavigator1->ButtonEnabled(nbPost));
        QTest::keyClicks(editor, QStringLiteral("2"));
        w->KVDBNavigator1->Button(nbPost)->click();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(ReadDa3(path)[1].mult, 42);
        QCOMPARE(w->KVD.State(), rp::dsBrowse);

        // Escape in a cell where nothing changed leaves edit mode again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old editor
        QTest::keyClick(grid, Qt::Key_5);
        editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(w->KVD.State(), rp::dsEdit);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_COMPARE(w->KVD.State(), rp::dsBrowse);
        QCOMPARE(ReadDa3(path)[1].mult, 42);
        // An editor left without a change leaves the record unmodified: moving on drops the
        // edit instead of writing the record again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid, Qt::Key_F2);
        QCOMPARE(w->KVD.State(), rp::dsEdit);
        QPointer<QLineEdit> unchanged = grid->findChild<QLineEdit*>();
        QVERIFY(unchanged && unchanged->isVisible());
        QTest::keyClick(unchanged, Qt::Key_Return);
        QTRY_VERIFY(!unchanged || !unchanged->isVisible());
        QVERIFY(!w->KVD.Modified());
        w->KVDBNavigator1->Button(nbNext)->click();
        QCOMPARE(w->KVD.State(), rp::dsBrowse);

        // A new record the user asked to write on closing but that cannot be posted keeps the
        // window open with the error shown.
        w->CBMult->setChecked(false);
        w->KVDBNavigator1->Button(nbInsert)->click();
        QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
        prompts->QueueAnswer(Answer::Yes);
        QVERIFY(!sub->close());
        QCOMPARE(prompts->Texts().size(), 2);
        QVERIFY(prompts->Texts()[1].contains(QStringLiteral("MULT")));
        w->KVDBNavigator1->Button(nbCancel)->click();
        QVERIFY(sub->close());
        QCOMPARE(int(ReadDa3(path).size()), 5);
    }

    // A value typed into a cell and not posted reaches the file on closing only when the user
    // says so: the question's default keeps the window and the typing, No closes without
    // writing, Yes writes it as one step of the history. Loading another file asks the same.
    void closingWithAPendingEditAsks() {
        const QString path = MakeDa3(QStringLiteral("close.da3"), 5);
        const auto start = ReadDa3(path);
        auto typeIntoIntens = [&](TFKV_DA3* w, const QString& more = QStringLiteral("7777")) {
            TDBGrid* grid = w->DBGrid1;
            QApplication::setActiveWindow(main);
            grid->setFocus();
            grid->setCurrentIndex(grid->Model()->index(1, grid->Model()->ColumnOfField("INTENS")));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // old editors
            QTest::keyClick(grid, Qt::Key_7);  // opens the editor
            auto* editor = grid->findChild<QLineEdit*>();
            QVERIFY(editor && editor->isVisible());
            QTest::keyClicks(editor, more);  // no Enter
        };
        auto* w = Open<TFKV_DA3>(path);
        QVERIFY(w);
        typeIntoIntens(w);
        prompts->Clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const auto asked = prompts->CallsOf(ScriptedPrompts::CallKind::Question);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].defaultButton, Answer::Cancel);
        QVERIFY(asked[0].text.contains(QStringLiteral("записи 2")));
        QCOMPARE(main->ActiveChild(), w);
        QCOMPARE(ReadDa3(path)[1].intens, start[1].intens);

        prompts->QueueAnswer(Answer::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(main->ChildForms().isEmpty());
        QCOMPARE(ReadDa3(path)[1].intens, start[1].intens);

        w = Open<TFKV_DA3>(path);
        typeIntoIntens(w);
        prompts->QueueAnswer(Answer::Yes);
        QPointer<TFKV_DA3> closing = w;
        QVERIFY(main->MdiArea()->currentSubWindow()->close());
        QVERIFY(closing);  // deleted once the events run
        QCOMPARE(closing->KVDUndo.UndoText(), std::string("изменение записи 2"));
        QCoreApplication::processEvents();
        QCOMPARE(ReadDa3(path)[1].intens, 77777);

        // Another file asked for while typing: Cancel keeps this one, No drops the typing.
        w = Open<TFKV_DA3>(path);
        typeIntoIntens(w, QStringLiteral("1"));
        prompts->Clear();
        w->ALoad->trigger();
        QVERIFY(prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile).isEmpty());
        prompts->QueueAnswer(Answer::No);
        prompts->QueueFileCancel();
        w->ALoad->trigger();
        QCOMPARE(w->KVD.State(), rp::dsBrowse);
        QCOMPARE(ReadDa3(path)[1].intens, 77777);
    }

    // Opening writes nothing: an empty file keeps its 0 bytes with a message and one new
    // record to edit, which closing without a change drops; a name given on the command line
    // that does not exist is said and no file is made.
    void emptyAndMissingFilesAreNotWritten() {
        const QString empty = Path("empty.da3");
        QFile f(empty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        prompts->Clear();
        auto* w = Open<TFKV_DA3>(empty);
        QVERIFY(w);
        QCOMPARE(prompts->Texts().size(), 1);
        QCOMPARE(prompts->Calls()[0].msgKind, MsgKind::Information);
        QVERIFY(prompts->Texts()[0].contains(QStringLiteral("нет ни одной записи")));
        QCOMPARE(w->KVD.RowCount(), 1);
        QCOMPARE(w->KVDWAVE->AsInteger(), 100);
        QCOMPARE(QFileInfo(empty).size(), 0);
        QVERIFY(main->MdiArea()->currentSubWindow()->close());
        QCoreApplication::processEvents();
        QCOMPARE(prompts->Texts().size(), 1);  // no question for the untouched record
        QCOMPARE(QFileInfo(empty).size(), 0);

        // An edit of that record is the user's: then it is written.
        w = Open<TFKV_DA3>(empty);
        w->KVDINTENS->SetAsInteger(55);
        w->KVDBNavigator1->Button(nbPost)->click();
        QCOMPARE(ReadDa3(empty).size(), size_t(1));
        QCOMPARE(ReadDa3(empty)[0].intens, 55);
        CloseChildWindows(main);

        const QString missing = Path("missing.da3");
        prompts->Clear();
        const QString old = QDir::currentPath();
        QDir::setCurrent(Path());
        const int opened = rpgui::OpenCommandLineFiles(*main, {"missing.da3"});
        QDir::setCurrent(old);
        QCOMPARE(opened, 0);
        QCOMPARE(
            prompts->Texts(),
            QStringList(
                {QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(missing))}));
        QVERIFY(main->ChildForms().isEmpty());
        QVERIFY(!QFileInfo::exists(missing));

        // A folder named like a data file: the reason in words, in either language.
        QDir(Path()).mkdir("folder.da3");
        for (const auto& [language, reason] :
             {std::pair{rp::TLanguage::Russian,
                        QStringLiteral("Не удалось открыть файл \"%1\": это папка")},
              std::pair{rp::TLanguage::English,
                        QStringLiteral("Could not open the file \"%1\": it is a folder")}}) {
            rp::SetInterfaceLanguage(language);
            prompts->Clear();
            main->LoadFile(Path("folder.da3"));
            QCOMPARE(prompts->Texts(), QStringList({"KVD: " + reason.arg(Path("folder.da3"))}));
        }
        rp::SetInterfaceLanguage(rp::TLanguage::Russian);
        CloseChildWindows(main);
    }

    void cursorReadOut() {
        auto* w = Open<TFKV_DA3>(MakeDa3(QStringLiteral("r.da3"), 11));
        QVERIFY(w);
        QTest::qWait(50);
        const double midY = (w->DBChart1->LeftMin() + w->DBChart1->LeftMax()) / 2;
        const QPoint at = w->DBChart1->AxesToPixel(QPointF(20.061, midY)).toPoint();
        QTest::mouseMove(w->DBChart1->Canvas(), at);
        QVERIFY2(w->DBChart1->Hint().startsWith(QStringLiteral("|  N=3  X=20,0600     Y=")),
                 qPrintable(w->DBChart1->Hint()));
        QCOMPARE(main->StatusPanelText(3), w->DBChart1->Hint().mid(1));
        QCOMPARE(w->ReadOut(20.061, true), w->DBChart1->Hint());
        // Outside the plotting rectangle, or too far from every point.
        QCOMPARE(w->ReadOut(20.061, false), QStringLiteral("|  N=-1  X=0,0000     Y=0,0000"));
        QCOMPARE(w->ReadOut(200, true), QStringLiteral("|  N=-1  X=0,0000     Y=0,0000"));
    }

    void commandsAndMenus() {
        auto* w = Open<TFKV_DA3>(MakeDa3(QStringLiteral("c.da3"), 5));
        QVERIFY(w);
        QCOMPARE(w->AEWord->text(), QStringLiteral("Экспорт таблицы в Word"));
        QCOMPARE(w->AEExcel->text(), QStringLiteral("Экспорт  таблицы в Excel"));
        QCOMPARE(w->ALoad->text(), QStringLiteral("Загрузить данные"));
        QCOMPARE(w->ANew->text(), QStringLiteral("Новый набор данных"));
        QCOMPARE(w->ASave->text(), QStringLiteral("Сохранить данные"));
        QCOMPARE(w->ABMP->text(), QStringLiteral("BMP"));
        QCOMPARE(w->AWMF->text(), QStringLiteral("WMF"));
        QCOMPARE(w->AEMF->text(), QStringLiteral("EMF"));
        QCOMPARE(w->AGSave->text(), QStringLiteral("Сохранить картинку"));
        QCOMPARE(w->AGPrint->text(), QStringLiteral("Печать графика"));
        QCOMPARE(w->ToolBar1->actions(),
                 QList<QAction*>({w->ABMP, w->AWMF, w->AEMF, w->AGSave, w->AGPrint}));
        QCOMPARE(w->CBX->text(), QStringLiteral("Автоинкремент X (Wave)"));
        QCOMPARE(w->EDDX->text(), QStringLiteral("0,1"));
        QCOMPARE(w->CBY->text(), QStringLiteral("Интенсивность (по умолч.)"));
        QCOMPARE(w->EdInt->text(), QStringLiteral("1"));
        QCOMPARE(w->CBMult->text(), QStringLiteral("Множитель (по умолч.)"));
        QCOMPARE(w->EdMult->text(), QStringLiteral("1000"));
        QVERIFY(w->CBX->isChecked() && w->CBY->isChecked() && w->CBMult->isChecked());

        prompts->QueueFileCancel();
        w->AGSave->trigger();  // the picture save dialog
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filter,
                 rpgui::TChartExport::PictureFilter());
        w->ASave->trigger();  // edits are in the file already: nothing happens
        QVERIFY(prompts->Texts().isEmpty());

        // The window's menus join the main menu after its own.
        QStringList bar;
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible()) bar << a->text();
        QCOMPARE(bar.mid(bar.size() - 4), QStringList({"Данные", "Правка", "Экспорт", "Картинка"}));
        QCOMPARE(w->MergeMenus().size(), 4);
        QCOMPARE(w->MergeMenus()[0].group, 10);

        // ALoad and ANew use the window's open dialog with their titles.
        const QString other = MakeDa3(QStringLiteral("other.da3"), 7);
        prompts->Clear();
        prompts->QueueFile(other);
        w->ALoad->trigger();
        QCOMPARE(w->windowTitle(), other);
        QCOMPARE(w->KVD.RecordCount(), 7);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 7);
        auto files = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].file.title, QStringLiteral("Открытие файла"));
        QCOMPARE(files[0].file.filter, QStringLiteral("*.da3|*.da3"));
        QCOMPARE(files[0].file.defaultExt, QStringLiteral("da3"));
        QVERIFY(bool(files[0].file.customize));  // the preview pane
        prompts->QueueFile(Path("fresh.da3"));
        w->ANew->trigger();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile)[1].file.title,
                 QStringLiteral("Создание файла"));
        QCOMPARE(w->KVD.RowCount(), 1);
        w->KVDBNavigator1->Button(nbPost)->click();  // the new record is written
        prompts->QueueFileCancel();
        w->ALoad->trigger();
        QCOMPARE(w->windowTitle(), Path("fresh.da3"));

        // A file the record set cannot open: the dataset's error; the caption stays.
        QFile bad(Path("bad.s2e"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a profile");
        bad.close();
        prompts->Clear();
        prompts->QueueFile(Path("bad.s2e"));
        w->ALoad->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].startsWith(QStringLiteral("KVD: ")),
                 qPrintable(prompts->Texts()[0]));
        QCOMPARE(w->windowTitle(), Path("fresh.da3"));
        // ...and the window goes on showing the file it had.
        QVERIFY(w->KVD.Active());
        QCOMPARE(QString::fromStdString(w->KVD.FileName), Path("fresh.da3"));
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 1);
        QCOMPARE(w->DBGrid1->Model()->rowCount(), 1);
        // A .da1 file typed into a .da3 window lacks the fields of the table.
        rp::TKV_GetXYBuffer one("p");
        one.AddXY(20, 1);
        rp::SaveToDA1(one, rpgui::ToFileName(Path("typed.da1")));
        prompts->Clear();
        prompts->QueueFile(Path("typed.da1"));
        w->ALoad->trigger();
        QCOMPARE(prompts->Texts(), QStringList({"KVD: Поле 'MULT' не найдено"}));
        QCOMPARE(w->KVD.RecordCount(), 1);
        QCOMPARE(QString::fromStdString(w->KVD.FileName), Path("fresh.da3"));
        // A text named like the window's kind: refused by its signature, the file it had kept.
        QFile text(Path("text.da3"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("20.00 100\n20.02 105\n20.04 103\n20.06 99\n20.08 101\n");
        text.close();
        prompts->Clear();
        prompts->QueueFile(Path("text.da3"));
        w->ALoad->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].contains(QStringLiteral("не профиль .da3")),
                 qPrintable(prompts->Texts()[0]));
        QVERIFY(w->KVD.Active());
        QCOMPARE(QString::fromStdString(w->KVD.FileName), Path("fresh.da3"));
        QCOMPARE(w->windowTitle(), Path("fresh.da3"));
    }

    void da1Window() {
        rp::TKV_GetXYBuffer a("p");
        for (int i = 0; i < 10; ++i) a.AddXY(20.125 + 0.25 * i, 100 + 10 * i);
        const QString path = Path("p.da1");
        rp::SaveToDA1(a, rpgui::ToFileName(path));
        auto* w = Open<TFKV_da1>(path);
        QVERIFY(w);
        QVERIFY(!w->DBChart1->isVisible());
        QVERIFY(!w->RightPanel->isVisible());
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>({&w->KV_GetXYforSeries1}));
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 10);
        TDataSetModel* m = w->DBGrid1->Model();
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(m->ColumnTitle(0), QStringLiteral("WAVE"));
        QCOMPARE(m->ColumnTitle(1), QStringLiteral("INTENS"));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
        QCOMPARE(Cell(w, 2, "INTENS"), QStringLiteral("120"));
        QCOMPARE(Cell(w, 2, "WAVE"), QStringLiteral("20,625"));  // positions with their decimals
        QCOMPARE(w->KV_GetXYforSeries1.GetX(9), 22.375);
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(main->grab().save(QDir(shots).filePath("datawin_da1.png")));
        }
        // No defaults in a .da1 window: an inserted record stays empty.
        w->KVDBNavigator1->Button(nbInsert)->click();
        QVERIFY(w->KVDINTENS->IsNull());
        w->KVDBNavigator1->Button(nbCancel)->click();
        prompts->QueueFile(Path("q.da1"));
        w->ALoad->trigger();
        auto files = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(files.last().file.filter, QStringLiteral("*.da1|*.da1"));
        QCOMPARE(files.last().file.defaultExt, QStringLiteral("da1"));
        QCOMPARE(w->KVD.RowCount(), 1);  // a new .da1 gets its one record too
    }

    void da2AndOtherWindows() {
        rp::TKV_GetXYBuffer a("p");
        for (int i = 0; i < 4; ++i) a.AddXY(20 + i, 100 + 10 * i);
        const QString path = Path("p.da2");
        rp::SaveToDA2(a, rpgui::ToFileName(path));
        TKVFormCommon* f = main->LoadFile(path);
        QVERIFY(f);
        QCOMPARE(f->metaObject()->className(), "rpgui::TFKV_datachart");
        auto* w = static_cast<TFKV_datachart*>(f);
        QVERIFY(w->ChartBound());
        QCOMPARE(w->KVD.RecordCount(), 4);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 4);
        QCOMPARE(w->DBGrid1->Model()->columnCount(), 4);  // INTENS, WAVE, X, Y
        // A .txt name still opens a text window.
        QFile t(Path("a.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.close();
        QVERIFY(!qobject_cast<TFKV_datachart*>(main->LoadFile(Path("a.txt"))));
    }

    void tableExports() {
        auto* w = Open<TFKV_DA3>(MakeDa3(QStringLiteral("e.da3"), 6));
        QVERIFY(w);
        w->KVD.SetRecNo(2);
        // Each report saved under the name proposed, then opened.
        prompts->AcceptProposedSaves();
        for (int i = 0; i < 4; ++i) prompts->QueueAnswer(rpgui::Answer::Yes);
        // Navigator user buttons: Word with the window caption, then Excel.
        w->KVDBNavigator1->Button(nbUButton1)->click();
        w->KVDBNavigator1->Button(nbUButton2)->click();
        w->AEWord->trigger();
        main->Execute(QStringLiteral("AExcel"));  // the main window's command, this window active
        const auto opened = prompts->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(opened.size(), 4);
        QVERIFY(opened[0].text.endsWith(QStringLiteral(".odt")));
        QVERIFY(opened[1].text.endsWith(QStringLiteral(".xlsx")));
        QVERIFY(opened[2].text.endsWith(QStringLiteral(".odt")));
        QVERIFY(opened[3].text.endsWith(QStringLiteral(".xlsx")));
        for (const auto& c : opened) QVERIFY(QFileInfo(c.text).size() > 0);
        QCOMPARE(w->KVD.RecNo(), 2);  // back where it was
        // Nothing said but where each report went.
        for (const QString& t : prompts->Texts())
            QVERIFY2(
                t.contains(QStringLiteral(" в файле ")) && t.contains(QStringLiteral("Открыть")),
                qPrintable(t));
    }

    void largeFileReadsOnlyVisibleRows() {
        const QString path = MakeDa3(QStringLiteral("big.da3"), 65000);
        QElapsedTimer t;
        t.start();
        auto* w = Open<TFKV_DA3>(path);
        QVERIFY(w);
        const qint64 openMs = t.elapsed();
        QCOMPARE(w->KVD.RecordCount(), 65000);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 65000);
        TDBGrid* grid = w->DBGrid1;
        QCoreApplication::processEvents();
        grid->viewport()->grab();
        QVERIFY(grid->Model()->MaxRowRead() < 100);  // the first screen only

        // Scroll through the middle and to the end: each screen reads only what it shows.
        const int visible =
            grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize() + 2;
        QScrollBar* sb = grid->verticalScrollBar();
        t.restart();
        for (int target : {30000, 30100, 45000, 64990}) {
            target = std::min(target, sb->maximum());
            grid->Model()->ResetReadStats();
            sb->setValue(target);
            grid->viewport()->grab();  // paints what is shown now
            QVERIFY2(grid->Model()->MinRowRead() >= target - 1,
                     qPrintable(QString::number(grid->Model()->MinRowRead())));
            QVERIFY(grid->Model()->MaxRowRead() <= std::min(64999, target + visible + 1));
            QVERIFY(grid->Model()->RowReads() <= 8 * (visible + 2) * 4);
        }
        const qint64 scrollMs = t.elapsed();
        qInfo("65000 records: open %lld ms, four screens %lld ms", openMs, scrollMs);

        // Moving the record through the navigator scrolls the grid along.
        w->KVDBNavigator1->Button(nbLast)->click();
        QCOMPARE(grid->currentIndex().row(), 64999);

        // An edit posted in the middle rewrites that record; the chart follows.
        w->KVD.SetRecNo(30000);
        t.restart();
        w->KVD.Edit();
        w->KVDINTENS->SetAsInteger(123456);
        w->KVDBNavigator1->Button(nbPost)->click();
        qInfo("post of one record in 65000: %lld ms", t.elapsed());
        QCOMPARE(ReadDa3(path)[30000].intens, 123456);
        QCOMPARE(w->KV_GetXYforSeries1.GetY(30000), 123456 * 0.001 * ReadDa3(path)[30000].mult);
    }

    void realProfileSideBySide() {
        const QString sample = QStringLiteral("/usr/share/fityk/samples/SiC_Zn.dat");
        if (!QFileInfo::exists(sample)) QSKIP("fityk's SiC_Zn.dat sample is not installed");
        rp::TKV_GetXYBuffer a("SiC_Zn");
        rp::LoadFromTXT(a, rpgui::ToFileName(sample), false);
        QCOMPARE(a.Count(), 4001);
        const QString path = Path("SiC_Zn.da3");
        rp::SaveToDA3(a, rpgui::ToFileName(path));
        auto* w = Open<TFKV_DA3>(path);
        QVERIFY(w);
        QCOMPARE(w->KV_GetXYforSeries1.Count(), 4001);
        QMdiSubWindow* sub = main->MdiArea()->currentSubWindow();
        sub->resize(1150, 640);
        QTest::qWait(100);
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(main->grab().save(QDir(shots).filePath("datawin_da3.png")));
        }
        // The table and the chart share the window; the table shows all its columns.
        QVERIFY(w->DBChart1->width() > w->LeftPanel->width());
        QVERIFY(w->LeftPanel->width() >= 300);
        int columns = 0;
        for (int c = 0; c < w->DBGrid1->Model()->columnCount(); ++c)
            columns += w->DBGrid1->columnWidth(c);
        QVERIFY2(columns + w->DBGrid1->verticalHeader()->width() <=
                     w->DBGrid1->viewport()->width() + w->DBGrid1->verticalHeader()->width(),
                 "the grid's columns do not fit the left panel");
        // The chart fits the data.
        QVERIFY(w->DBChart1->BottomMin() <= a.GetX(0));
        QVERIFY(w->DBChart1->BottomMax() >= a.GetX(4000));
    }
};

QTEST_MAIN(TestDataWin)
#include "test_datawin.moc"
