// The X-ray line table window over a DBF file: opening by the command and by name, the grid
// and the navigator, the notes in the interface language, editing, inserting, deleting and
// posting into the file, the exclusive lock, and the export buttons.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/common/Language.h"
#include "gui/crystallography/DbfGrid.h"
#include "gui/crystallography/Udbf_edit.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/KVDBNavigator.h"

using rpgui::Tfdbf_edit;
using rpgui::TKVDBNavigator;

namespace {

const QString kShipped = QStringLiteral(RPROFILE_DATA_DIR "/system/lineall.dbf");

// Row of the table that holds `element` `line` (-1 when none).
int RowOf(const rp::TDbfCursor& t, const QString& element, const QString& line) {
    const int fe = t.FieldIndex("ELEMENT"), fl = t.FieldIndex("LINE");
    for (int r = 0; r < t.RowCount(); ++r)
        if (QString::fromStdString(t.CellText(r, fe)) == element &&
            QString::fromStdString(t.CellText(r, fl)) == line)
            return r;
    return -1;
}

QString Cell(Tfdbf_edit* w, int row, const char* field) {
    const int col = w->Table.FieldIndex(field);
    return w->DBGrid1->model()->index(row, col).data().toString();
}

// Types a value into a cell as the grid's editor hands it over.
bool Type(Tfdbf_edit* w, int row, const char* field, const QString& text) {
    const QModelIndex idx = w->DBGrid1->model()->index(row, w->Table.FieldIndex(field));
    w->DBGrid1->setCurrentIndex(idx);
    return w->DBGrid1->model()->setData(idx, text);
}

void Click(Tfdbf_edit* w, rpgui::TKVNavigateBtn b) {
    QAbstractButton* button = w->KVDBNavigator1->Button(b);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class TestDbf : public MainWindowTest {
    Q_OBJECT
  public:
    TestDbf() : MainWindowTest(1000, 700) {}

  private:
    QString table;  // a copy of the shipped table in the scratch folder

    Tfdbf_edit* OpenWindow(const QString& name) {
        auto* w = new Tfdbf_edit;
        if (!w->Open(name)) {
            delete w;
            return nullptr;
        }
        main->AddChild(w);
        return w;
    }
    void CloseAll() {
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        CloseChildWindows(main);
    }

  private slots:
    void init() {
        MainWindowTest::init();
        QVERIFY(QDir(Path()).mkpath(QStringLiteral("system")));
        table = Path(QStringLiteral("system/lineall.dbf"));
        QVERIFY(QFile::copy(kShipped, table));
        QFile::setPermissions(table, QFile::ReadOwner | QFile::WriteOwner);
    }
    void cleanup() {
        CloseAll();
        MainWindowTest::cleanup();
    }

    // The command opens "system/lineall.dbf" of the current folder, captioned as named.
    void commandOpensTheTableOfTheCurrentFolder() {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Path()));
        main->Execute(QStringLiteral("Abd1"));
        QDir::setCurrent(old);
        QCOMPARE(main->ChildForms().size(), 1);
        auto* w = qobject_cast<Tfdbf_edit*>(main->ChildForms().first());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("system/lineall.dbf"));
        QVERIFY(prompts->Texts().isEmpty());

        // Every field is a column titled with its name; every record a row.
        const QStringList fields = {"ELEMENT", "Z",      "LINE",   "IUPAC",
                                    "ENERGY",  "LAMBDA", "INTENS", "NOTE"};
        QAbstractItemModel* m = w->DBGrid1->model();
        QCOMPARE(m->columnCount(), fields.size());
        for (int c = 0; c < fields.size(); ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), fields[c]);
        QVERIFY(m->rowCount() > 1000);
        QCOMPARE(m->rowCount(), w->VKDBF.RecordCount());
        const int cu = RowOf(w->Table, "Cu", "Ka1");
        QVERIFY(cu >= 0);
        QCOMPARE(Cell(w, cu, "ENERGY"), QStringLiteral("8,0478"));
        QCOMPARE(Cell(w, cu, "LAMBDA"), QStringLiteral("1,54060"));
        QCOMPARE(Cell(w, cu, "IUPAC"), QStringLiteral("K-L3"));
        // The K and L series are there.
        for (const char* line : {"Ka1", "Ka2", "Kb1", "La1", "Lb1"})
            QVERIFY(RowOf(w->Table, "W", line) >= 0);
        // The window opens wide enough for every column, the notes' too: no sideways scrolling.
        QTest::qWait(20);
        QCOMPARE(w->DBGrid1->horizontalScrollBar()->maximum(), 0);
    }

    // Under English the notes are shown in English, the table unchanged.
    void notesInTheInterfaceLanguage() {
        const QByteArray before = [&] {
            QFile f(table);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        rp::SetInterfaceLanguage(rp::TLanguage::English);
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        const int ka = RowOf(w->Table, "Cu", "Ka");
        QVERIFY(ka >= 0);
        QCOMPARE(Cell(w, ka, "NOTE"), QStringLiteral("mean of Ka1 and Ka2"));
        QVERIFY(Type(w, ka, "NOTE", Cell(w, ka, "NOTE")));
        QVERIFY(!w->Table.IsEditing());
        rp::SetInterfaceLanguage(rp::TLanguage::Russian);
        QCOMPARE(Cell(w, ka, "NOTE"), QStringLiteral("среднее Ka1 и Ka2"));
        CloseAll();
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
    }

    // Without a table in the current folder the command looks beside the program and in the
    // source tree: the shipped table is found.
    void commandFindsTheShippedTable() {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        const QString name = rpgui::LineTableFileName();
        QDir::setCurrent(old);
        QCOMPARE(QFileInfo(name).canonicalFilePath(), QFileInfo(kShipped).canonicalFilePath());
    }

    void navigatorButtonsFollowTheRecord() {
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        TKVDBNavigator* nav = w->KVDBNavigator1;
        int visible = 0;
        for (int i = 0; i < rpgui::kNavButtonCount; ++i) visible += nav->ButtonVisible(i) ? 1 : 0;
        QCOMPARE(visible, 13);
        QVERIFY(nav->ButtonVisible(rpgui::nbUButton3));
        QVERIFY(!nav->ButtonVisible(rpgui::nbLocate));
        QVERIFY(nav->ECleanEnable && nav->OldMode);
        QCOMPARE(w->Table.RecNo(), 0);
        QVERIFY(!nav->ButtonEnabled(rpgui::nbFirst) && !nav->ButtonEnabled(rpgui::nbPrior));
        QVERIFY(nav->ButtonEnabled(rpgui::nbNext) && nav->ButtonEnabled(rpgui::nbEdit));
        QVERIFY(!nav->ButtonEnabled(rpgui::nbPost) && !nav->ButtonEnabled(rpgui::nbCancel));
        Click(w, rpgui::nbLast);
        QCOMPARE(w->Table.RecNo(), w->Table.RecordCount() - 1);
        QCOMPARE(w->DBGrid1->currentIndex().row(), w->Table.RecNo());
        QVERIFY(!nav->ButtonEnabled(rpgui::nbNext) && nav->ButtonEnabled(rpgui::nbPrior));
        Click(w, rpgui::nbEdit);
        QVERIFY(nav->ButtonEnabled(rpgui::nbPost) && nav->ButtonEnabled(rpgui::nbCancel));
        QVERIFY(!nav->ButtonEnabled(rpgui::nbEdit));
        Click(w, rpgui::nbCancel);
        QVERIFY(nav->ButtonEnabled(rpgui::nbEdit));
    }

    // An edit posted through the navigator is in the file: a new window sees it.
    void editPostAndReopen() {
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        const int cu = RowOf(w->Table, "Cu", "Ka1");
        w->Table.SetRecNo(cu);
        Click(w, rpgui::nbEdit);
        QVERIFY(Type(w, cu, "ENERGY", QStringLiteral("8,05")));
        QCOMPARE(w->DBGrid1->model()->headerData(cu, Qt::Vertical).toString(), QStringLiteral("✎"));
        Click(w, rpgui::nbPost);
        QCOMPARE(w->Table.State(), rp::TDbfCursor::dsBrowse);
        QCOMPARE(Cell(w, cu, "ENERGY"), QStringLiteral("8,0500"));

        // A value that does not fit is refused with the error box; the cell keeps its text.
        QVERIFY(!Type(w, cu, "Z", QStringLiteral("1000")));
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].contains(QStringLiteral("Z (N 3)")),
                 qPrintable(prompts->Texts()[0]));
        QCOMPARE(Cell(w, cu, "Z"), QStringLiteral("29"));
        // Cancel drops an edit.
        QVERIFY(Type(w, cu, "INTENS", QStringLiteral("7")));
        Click(w, rpgui::nbCancel);
        QCOMPARE(Cell(w, cu, "INTENS"), QStringLiteral("100,00"));
        CloseAll();

        Tfdbf_edit* again = OpenWindow(table);
        QVERIFY(again);
        QCOMPARE(Cell(again, cu, "ENERGY"), QStringLiteral("8,0500"));
        QCOMPARE(Cell(again, cu, "INTENS"), QStringLiteral("100,00"));
    }

    // Typing into a cell edits the record; leaving the row with the arrow key posts it.
    void typingInTheGridPostsWhenLeavingTheRow() {
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        w->DBGrid1->setFocus();
        const int col = w->Table.FieldIndex("ENERGY");
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(2, col));
        QCOMPARE(w->Table.RecNo(), 2);
        QTest::keyClick(w->DBGrid1, Qt::Key_1);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != w->DBGrid1);
        QTest::keyClicks(editor, QStringLiteral(",5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor hands its text over when it closes
        QCOMPARE(w->Table.State(), rp::TDbfCursor::dsEdit);
        QCOMPARE(w->VKDBF.Value(2, col), std::string("0.3924"));  // not written yet
        QTest::keyClick(w->DBGrid1, Qt::Key_Down);
        QCOMPARE(w->Table.State(), rp::TDbfCursor::dsBrowse);
        QCOMPARE(w->Table.RecNo(), 3);
        QCOMPARE(w->DBGrid1->currentIndex(), w->DBGrid1->model()->index(3, col));
        QCOMPARE(w->VKDBF.Value(2, col), std::string("1.5000"));
        QCOMPARE(Cell(w, 2, "ENERGY"), QStringLiteral("1,5000"));
        QVERIFY(prompts->Texts().isEmpty());
    }

    // Insert adds a row at the end, post writes it; closing the window posts a pending edit.
    void insertDeleteAndCloseWithAPendingEdit() {
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        const int records = w->Table.RecordCount();
        Click(w, rpgui::nbInsert);
        QCOMPARE(w->DBGrid1->model()->rowCount(), records + 1);
        QCOMPARE(w->DBGrid1->currentIndex().row(), records);
        QCOMPARE(w->DBGrid1->model()->headerData(records, Qt::Vertical).toString(),
                 QStringLiteral("*"));
        QVERIFY(Type(w, records, "ELEMENT", QStringLiteral("Xx")));
        QVERIFY(Type(w, records, "Z", QStringLiteral("101")));
        QVERIFY(Type(w, records, "LAMBDA", QStringLiteral("1,23456")));
        Click(w, rpgui::nbPost);
        QCOMPARE(w->VKDBF.RecordCount(), records + 1);

        // Delete asks first and marks the record; the row stays, shown struck through.
        const int fe = RowOf(w->Table, "Fe", "Ka1");
        w->Table.SetRecNo(fe);
        prompts->QueueAnswer(rpgui::Answer::Ok);
        Click(w, rpgui::nbDelete);
        QCOMPARE(prompts->Texts().last(), QStringLiteral("Delete record?"));
        QVERIFY(w->Table.IsDeleted(fe));
        QVERIFY(w->DBGrid1->model()->index(fe, 0).data(Qt::FontRole).value<QFont>().strikeOut());

        // An edit left pending when the window closes is posted.
        w->Table.SetRecNo(0);
        QVERIFY(Type(w, 0, "INTENS", QStringLiteral("99,5")));
        CloseAll();

        Tfdbf_edit* again = OpenWindow(table);
        QVERIFY(again);
        QCOMPARE(again->Table.RecordCount(), records + 1);
        QCOMPARE(Cell(again, records, "ELEMENT"), QStringLiteral("Xx"));
        QCOMPARE(Cell(again, records, "LAMBDA"), QStringLiteral("1,23456"));
        QCOMPARE(Cell(again, records, "ENERGY"), QString());
        QVERIFY(again->Table.IsDeleted(fe));
        QCOMPARE(Cell(again, 0, "INTENS"), QStringLiteral("99,50"));
    }

    // A table held by a window or by another program cannot be opened a second time.
    void exclusiveLock() {
        Tfdbf_edit* first = OpenWindow(table);
        QVERIFY(first);
        auto second = std::make_unique<Tfdbf_edit>();
        second->VKDBF.WaitBusy = 0;
        QVERIFY(!second->Open(table));
        QVERIFY2(second->LastError().contains(QStringLiteral("занят")),
                 qPrintable(second->LastError()));

        // The command: no window is shown, no message box, only the status hint.
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Path()));
        main->Execute(QStringLiteral("Abd1"));
        QDir::setCurrent(old);
        QCOMPARE(main->ChildForms().size(), 1);
        QVERIFY(prompts->Texts().isEmpty());
        CloseAll();

        // Closing the window releases the table; another program's lock holds it again.
        QVERIFY(second->Open(table));
        second->Table.SetStore(nullptr);
        second->VKDBF.Close();
        const int fd = ::open(QFile::encodeName(table).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_SH | LOCK_NB), 0);
        QVERIFY(!second->Open(table));
        ::close(fd);
        QVERIFY(second->Open(table));
    }

    void missingOrBrokenFiles() {
        auto w = std::make_unique<Tfdbf_edit>();
        QVERIFY(!w->Open(Path(QStringLiteral("none.dbf"))));
        QVERIFY(w->LastError().contains(QStringLiteral("не найден")));
        QFile f(Path(QStringLiteral("text.dbf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a table\n");
        f.close();
        QVERIFY(!w->Open(f.fileName()));
        QFile src(table);
        QVERIFY(src.open(QIODevice::ReadOnly));
        QFile cut(Path(QStringLiteral("cut.dbf")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(src.read(3000));
        cut.close();
        QVERIFY(!w->Open(cut.fileName()));
        QVERIFY(w->LastError().contains(QStringLiteral("повреждена")));
        QVERIFY(!w->Table.Active());
    }

    // The user buttons export the table to a document titled with the caption and to a
    // workbook; the third does nothing.
    void exportButtons() {
        Tfdbf_edit* w = OpenWindow(table);
        QVERIFY(w);
        prompts->AcceptProposedSaves();  // saved under the names proposed, then opened
        prompts->QueueAnswer(rpgui::Answer::Yes);
        prompts->QueueAnswer(rpgui::Answer::Yes);
        QTest::mouseClick(w->KVDBNavigator1->Button(rpgui::nbUButton1), Qt::LeftButton);
        QTest::mouseClick(w->KVDBNavigator1->Button(rpgui::nbUButton2), Qt::LeftButton);
        const auto opened = prompts->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(opened.size(), 2);
        QVERIFY2(opened[0].text.endsWith(QStringLiteral(".odt")), qPrintable(opened[0].text));
        QVERIFY2(opened[1].text.endsWith(QStringLiteral(".xlsx")), qPrintable(opened[1].text));
        QVERIFY(QFileInfo(opened[0].text).size() > 10000);
        prompts->Clear();
        QTest::mouseClick(w->KVDBNavigator1->Button(rpgui::nbUButton3), Qt::LeftButton);
        QVERIFY(prompts->Calls().isEmpty());
        QCOMPARE(w->Table.RecNo(), 0);
    }
};

QTEST_MAIN(TestDbf)
#include "test_dbf.moc"
