// Habits of a desktop program in the main window: questions that can destroy data default to
// the safe answer, Qt's own texts are Russian, Ctrl+W and Ctrl+F4 close the active window,
// windows open inside the work area at a readable size (also after Cascade), dialogs open over
// their owner below the main menu, dropped files open as with Open, the recent-files list and
// the last folder of the file dialogs.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "MainWindowTest.h"
#include "core/common/Error.h"
#include "gui/crystallography/UCalc_dt1.h"
#include "gui/peaks/UCalcMax.h"
#include "gui/preprocessing/USelectCalc.h"
#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/shell/Application.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Child.h"
#include "gui/shell/Frame.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/RecentFiles.h"
#include "gui/shell/WindowPlacement.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVDBNavigator.h"
#include "gui/windows/Ukv_DA3.h"

using rpgui::Answer;
using rpgui::TMainForm;

namespace {

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs `inspect` on the modal widget of type T that `open` shows (inspect ends it). Any other
// modal widget that stays up (a message nobody expected) is closed, so the test fails instead
// of hanging.
template <class T>
void WithModal(const std::function<void()>& open, const std::function<void(T&)>& inspect) {
    bool seen = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* w = qobject_cast<T*>(modal);
        if (w && !seen) {
            seen = true;
            ticks = 0;
            inspect(*w);
        } else if (modal && ++ticks > 100) {
            modal->close();
        }
    });
    timer.start();
    open();
    timer.stop();
    QVERIFY2(seen, "the dialog was not shown");
}

QStringList RecentEntries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->data().isValid()) out << a->data().toString();
    return out;
}

}  // namespace

class TestDesktop : public MainWindowTest {
    Q_OBJECT
  public:
    TestDesktop() : MainWindowTest(1280, 800) {}

  private:
    QTemporaryDir FConfig;

    void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    rpgui::TChildForm* OpenText(const QString& name) {
        return qobject_cast<rpgui::TChildForm*>(main->LoadFile(Path(name)));
    }

  private slots:
    void initTestCase() {
        rpgui::SetConfigFolder(FConfig.path());
        MainWindowTest::initTestCase();
        QVERIFY(rpgui::InstallQtTranslations(*qApp));
    }

    // ---- safe answers and Russian texts -----------------------------------------------------

    void realQuestionBoxDefaultsToTheSafeAnswerInRussian() {
        rpgui::QtPromptService qt;
        QString yes, no, def;
        Answer got = Answer::Yes;
        WithModal<QMessageBox>(
            [&] {
                got = qt.Question(rpgui::MsgKind::Warning, "File exists.  Overwrite?",
                                  rpgui::ButtonsYesNo, Answer::No, QString());
            },
            [&](QMessageBox& box) {
                yes = box.button(QMessageBox::Yes)->text();
                no = box.button(QMessageBox::No)->text();
                def = box.defaultButton() ? box.defaultButton()->text() : QString();
                QTest::keyClick(&box, Qt::Key_Return);  // Enter takes the default
            });
        QCOMPARE(got, Answer::No);
        QCOMPARE(def, no);
        QCOMPARE(yes, QStringLiteral("&Да"));
        QCOMPARE(no, QStringLiteral("&Нет"));
    }

    void destructiveQuestionsDefaultToTheSafeAnswer() {
        // New on an existing file: both answers No keep the file and open nothing.
        WriteFile(Path("old.txt"), "старое\r\n");
        prompts->QueueFile(Path("old.txt"));
        main->Action("ActionNew")->trigger();
        auto questions = prompts->CallsOf(ScriptedPrompts::CallKind::Question);
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions[0].text, QStringLiteral("File exists.  Overwrite?"));
        QCOMPARE(questions[0].defaultButton, Answer::No);

        // Closing a changed text window.
        rpgui::TChildForm* text = OpenText("t.txt");
        text->Memo()->insertPlainText("x");
        prompts->Clear();
        main->Action("ActionClose")->trigger();
        Flush();
        QCOMPARE(prompts->Calls().value(0).text, QStringLiteral("Close without saving?"));
        QCOMPARE(prompts->Calls().value(0).defaultButton, Answer::No);
        QCOMPARE(main->ChildForms().size(), 1);  // the scripted No kept it
        CloseChildWindows(main);

        // Deleting a record of a data window, clearing a result memo and the calculator's log.
        auto* data = qobject_cast<rpgui::TFKV_DA3*>(main->LoadFile(Path("d.da3")));
        QVERIFY(data);
        data->KVDBNavigator1->ClickButton(rpgui::nbPost);  // the new file's first record
        prompts->Clear();
        data->KVDBNavigator1->ClickButton(rpgui::nbDelete);
        QCOMPARE(prompts->Calls().value(0).text, QStringLiteral("Delete record?"));
        QCOMPARE(prompts->Calls().value(0).defaultButton, Answer::Cancel);
        QCOMPARE(data->KVD.RecordCount(), 1);

        auto* peak = new rpgui::TFCalcMax;
        main->AddChild(peak);
        peak->Memo1->setPlainText("результат");
        prompts->Clear();
        peak->AMClear->trigger();
        QCOMPARE(prompts->Calls().value(0).defaultButton, Answer::No);
        QCOMPARE(peak->Memo1->toPlainText(), QStringLiteral("результат"));

        auto* calc = new rpgui::TFCalc_dt1;
        main->AddChild(calc);
        calc->Memo1->setPlainText("a=2,950");
        prompts->Clear();
        calc->BBClear->click();
        QCOMPARE(prompts->Calls().value(0).defaultButton, Answer::No);
        QCOMPARE(calc->Memo1->toPlainText(), QStringLiteral("a=2,950"));
    }

    void fileDialogSpeaksRussianAndRemembersTheFolder() {
        rpgui::QtPromptService qt;
        QDir(Path()).mkdir("first");
        WriteFile(Path("first/a.txt"), "a");
        WriteFile(Path("first/profile.da3"), "R2");  // listed under the first filter entry
        QString lookIn;
        rpgui::FileDialogResult r;
        WithModal<QFileDialog>(
            [&] {
                rpgui::FileDialogOptions o;
                o.filter = TMainForm::OpenDialogFilter();
                o.initialDir = Path("first");
                r = qt.OpenFileName(o);
            },
            [&](QFileDialog& d) {
                if (auto* l = d.findChild<QLabel*>("lookInLabel")) lookIn = l->text();
                // Names, sizes, types and dates show whole, and so do the places' names.
                auto* view = d.findChild<QTreeView*>("treeView");
                QVERIFY(view);
                QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) > 0);
                auto* files = static_cast<QAbstractItemView*>(view);
                for (int c = 0; c < view->header()->count(); ++c)
                    QVERIFY2(view->header()->sectionSize(c) >= files->sizeHintForColumn(c),
                             qPrintable(QString::number(c)));
                auto* places = d.findChild<QListView*>("sidebar");
                QVERIFY(places);
                QVERIFY(places->width() >=
                        static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0));
                // The name typed in full, then Enter, as a user would.
                auto* edit = d.findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(edit);
                edit->setText(Path("first/a.txt"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        QVERIFY(r.accepted);
        QCOMPARE(r.fileName, Path("first/a.txt"));
        QCOMPARE(lookIn, QStringLiteral("Перейти к:"));
        // The next dialog without a folder of its own starts where the last one ended.
        QString startedIn;
        WithModal<QFileDialog>(
            [&] {
                rpgui::FileDialogOptions o;
                o.fileName = QStringLiteral("Protokol");
                r = qt.SaveFileName(o);
            },
            [&](QFileDialog& d) {
                startedIn = d.directory().absolutePath();
                d.reject();
            });
        QVERIFY(!r.accepted);
        QCOMPARE(startedIn, QDir(Path("first")).absolutePath());
    }

    // ---- closing and placing windows ----------------------------------------------------------

    void closeKeysCloseTheActiveChild() {
        OpenText("a.txt");
        OpenText("b.txt");
        QApplication::setActiveWindow(main);
        QCOMPARE(main->ChildForms().size(), 2);
        QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
        Flush();
        QCOMPARE(main->ChildForms().size(), 1);
        QCOMPARE(main->ChildForms()[0]->windowTitle(), Path("a.txt"));
        QTest::keyClick(main, Qt::Key_F4, Qt::ControlModifier);
        Flush();
        QVERIFY(main->ChildForms().isEmpty());
    }

    void windowsOpenInsideTheAreaAndCascadeKeepsThemReadable() {
        const QRect area = main->MdiArea()->viewport()->rect();
        const QSize readable = rpgui::ReadableSize(area);
        for (int i = 0; i < 14; ++i) OpenText(QStringLiteral("w%1.txt").arg(i));
        auto check = [&](const char* when) {
            QList<QPoint> corners;
            for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) {
                QVERIFY2(area.contains(s->geometry()), when);
                QVERIFY2(s->width() >= readable.width() && s->height() >= readable.height(), when);
                corners << s->pos();
            }
            QVERIFY(corners.size() == 14);
        };
        check("opened");
        main->Action("ActionCascade")->trigger();
        check("cascaded");
        // Cascaded windows step down one by one, so that their title bars show.
        const QList<QMdiSubWindow*> subs = main->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        QVERIFY(subs[1]->pos().y() > subs[0]->pos().y());
        QVERIFY(subs[1]->pos().x() > subs[0]->pos().x());
    }

    void placementRules() {
        const QRect area(0, 0, 1000, 600);
        // Too large: the area; too small: readable; the steps wrap inside the area.
        QCOMPARE(rpgui::NewChildGeometry(area, QSize(3000, 2000), 0), area);
        QCOMPARE(rpgui::NewChildGeometry(area, QSize(260, 170), 0).size(), QSize(640, 420));
        for (int i = 0; i < 40; ++i)
            QVERIFY(area.contains(rpgui::NewChildGeometry(area, QSize(900, 500), i)));
        // A work area smaller than readable gives all of it.
        QCOMPARE(rpgui::ReadableSize(QRect(0, 0, 500, 300)), QSize(500, 300));
        const QList<QRect> c = rpgui::CascadeGeometry(area, QList<QSize>(30, QSize(260, 170)));
        for (const QRect& r : c) {
            QVERIFY(area.contains(r));
            QVERIFY(r.width() >= 640 && r.height() >= 420);
        }
        // A dialog: centred on its owner, inside the allowed area below the title bar, never
        // larger than it.
        const QRect allowed(0, 100, 1200, 700);
        QCOMPARE(rpgui::DialogGeometry(allowed, QRect(200, 200, 600, 400), QSize(300, 200), 0),
                 QRect(350, 300, 300, 200));
        const QRect top =
            rpgui::DialogGeometry(allowed, QRect(0, 0, 100, 100), QSize(400, 300), 30);
        QCOMPARE(top.topLeft(), QPoint(0, 130));
        QCOMPARE(rpgui::DialogGeometry(allowed, QRect(), QSize(2000, 2000), 30),
                 QRect(0, 130, 1200, 670));
        // A dialog clear of a chart: beside it where there is room (right first), else where it
        // hides the least; centred without a chart.
        const struct {
            QRect chart;
            QRect dialog;
        } clear[] = {
            {QRect(0, 100, 600, 400), QRect(608, 150, 400, 300)},    // to the right
            {QRect(700, 100, 500, 400), QRect(292, 150, 400, 300)},  // to the left
            {QRect(0, 100, 1200, 300), QRect(400, 438, 400, 300)},   // below, title bar too
            {QRect(0, 500, 1200, 300), QRect(400, 192, 400, 300)},   // above
            {QRect(100, 100, 1100, 700), QRect(0, 300, 400, 300)},   // the least of it hidden
            {QRect(), QRect(400, 315, 400, 300)},                    // no chart: centred
        };
        for (const auto& c : clear)
            QCOMPARE(rpgui::DialogClearOf(allowed, c.chart, QSize(400, 300), 30), c.dialog);
    }

    void stepDialogOpensOverItsOwnerBelowTheMainMenu() {
        rp::TKV_GetXYBuffer profile;
        for (int i = 0; i <= 100; ++i) profile.AddXY(30 + 0.1 * i, 100 + i % 7);
        OpenText("source.txt");
        ChooseArray(profile);
        main->Execute(QStringLiteral("ACalcStnd"));
        auto* w = qobject_cast<rpgui::Tf_Standart_calc*>(main->ActiveChild());
        QVERIFY(w);
        const QRect area(main->MdiArea()->mapToGlobal(QPoint(0, 0)), main->MdiArea()->size());
        QRect dialog;
        bool maximised = true;
        WithModal<rpgui::TFSelectCalc>(
            [&] {
                w->OperationBox->SetComboText("2");
                w->BBExec->click();
            },
            [&](rpgui::TFSelectCalc& d) {
                dialog = d.geometry();
                maximised = d.isMaximized();
                d.BBCancel->click();
            });
        QVERIFY(!maximised);
        QVERIFY2(area.contains(dialog), qPrintable(QString("%1,%2 %3x%4")
                                                       .arg(dialog.x())
                                                       .arg(dialog.y())
                                                       .arg(dialog.width())
                                                       .arg(dialog.height())));
    }

    // ---- long work ------------------------------------------------------------------------------

    void longWorkShowsItselfAndCancelKeepsThePrevious() {
        QWidget owner;
        // A quick work: no dialog, the result is the caller's to apply.
        int result = 0;
        QVERIFY(rpgui::RunBusy(&owner, "x", [&](const rp::TProgressSink&) { result = 42; }));
        QCOMPARE(result, 42);

        // A long one: its dialog follows the progress; Cancel stops it through the sink, and
        // RunBusy says so (the caller keeps what it had).
        bool followed = false;
        bool secondRefused = false;
        bool ended = true;
        WithModal<QProgressDialog>(
            [&] {
                ended = rpgui::RunBusy(&owner, "Оцифровка...", [&](const rp::TProgressSink& p) {
                    for (int i = 0;; i = (i + 1) % 1000) rp::ReportProgress(p, i / 1000.0);
                });
            },
            [&](QProgressDialog& d) {
                QCOMPARE(d.labelText(), QStringLiteral("Оцифровка..."));
                QVERIFY(QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::BusyCursor);
                // One run at a time per window.
                secondRefused = !rpgui::RunBusy(&owner, "y", [](const rp::TProgressSink&) {});
                QTRY_VERIFY(d.value() > 0);  // the progress reaches the bar
                followed = true;
                QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
            });
        QVERIFY(!ended);
        QVERIFY(secondRefused);
        QCOMPARE(prompts->Texts(), QStringList{"Расчет в этом окне уже идет"});
        QVERIFY(followed);
        QVERIFY(!QApplication::overrideCursor());

        // A work that never asks its sink is waited for, and its result is dropped on Cancel.
        std::atomic<bool> release{false};
        WithModal<QProgressDialog>(
            [&] {
                ended = rpgui::RunBusy(&owner, "z", [&](const rp::TProgressSink&) {
                    while (!release) std::this_thread::yield();
                });
            },
            [&](QProgressDialog& d) {
                QTest::mouseClick(d.findChild<QPushButton*>(), Qt::LeftButton);
                release = true;
            });
        QVERIFY(!ended);

        // A failure of the work is raised again on the GUI thread.
        bool raised = false;
        try {
            rpgui::RunBusy(&owner, "e", [](const rp::TProgressSink&) { throw rp::Error("сбой"); });
        } catch (const rp::Error& e) {
            raised = QString::fromUtf8(e.what()) == QStringLiteral("сбой");
        }
        QVERIFY(raised);
    }

    // ---- drop, recent files --------------------------------------------------------------------

    void droppedFilesOpenAsWithOpen() {
        WriteFile(Path("dropped.txt"), "текст\r\n");
        QDir(Path()).mkdir("folder");
        QMimeData mime;
        mime.setUrls(
            {QUrl::fromLocalFile(Path("dropped.txt")), QUrl::fromLocalFile(Path("folder"))});
        const QPoint at = main->MdiArea()->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(main->ChildForms().size(), 1);  // the folder is left alone
        QCOMPARE(main->ChildForms()[0]->windowTitle(), Path("dropped.txt"));

        // Text without files is not taken.
        QMimeData plain;
        plain.setText("x");
        QDragEnterEvent other(at, Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &other);
        QVERIFY(!other.isAccepted());
    }

    void recentFilesListTheLastOpened() {
        rpgui::RecentFiles().Clear();
        for (const char* n : {"r1.txt", "r2.txt", "r3.txt"}) WriteFile(Path(n), "x");
        for (const char* n : {"r1.txt", "r2.txt", "r1.txt", "r3.txt"}) OpenText(n);
        QMenu* menu = main->RecentMenu();
        QVERIFY(menu->isEnabled());
        QCOMPARE(RecentEntries(menu),
                 QStringList({Path("r3.txt"), Path("r1.txt"), Path("r2.txt")}));
        // Kept in the configuration folder given, read back as it was written.
        QVERIFY(QFile::exists(rpgui::TRecentFiles::ListFile(FConfig.path())));
        rpgui::TRecentFiles again;
        again.Load();
        QCOMPARE(again.Files(), rpgui::RecentFiles().Files());

        // An entry opens its file; one whose file is gone says so and leaves the list.
        CloseChildWindows(main);
        QAction* second = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toString() == Path("r2.txt")) second = a;
        QVERIFY(second);
        second->trigger();
        QCOMPARE(main->ChildForms().size(), 1);
        QCOMPARE(main->ChildForms()[0]->windowTitle(), Path("r2.txt"));
        QFile::remove(Path("r1.txt"));
        prompts->Clear();
        main->OpenRecent(Path("r1.txt"));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Message).size(), 1);
        QVERIFY(!RecentEntries(main->RecentMenu()).contains(Path("r1.txt")));

        // At most ten; "Очистить список" empties it.
        for (int i = 0; i < 12; ++i)
            rpgui::RecentFiles().Add(Path(QStringLiteral("n%1.txt").arg(i)));
        QCOMPARE(rpgui::RecentFiles().Files().size(), rpgui::TRecentFiles::kMaxFiles);
        QCOMPARE(rpgui::RecentFiles().Files().first(), Path("n11.txt"));
        OpenText("r3.txt");
        main->RecentMenu()->findChild<QAction*>("ClearRecent")->trigger();
        QVERIFY(rpgui::RecentFiles().Files().isEmpty());
        QVERIFY(!main->RecentMenu()->isEnabled());
        again.Load();
        QVERIFY(again.Files().isEmpty());
    }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
