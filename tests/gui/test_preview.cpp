// The data-file dialogs with preview: the pane beside the stock controls, the profile of the
// file under the cursor, no preview (and no message) for names the record set cannot read,
// the options handed to the prompt service, and a run of the real Qt dialog.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ScriptedPrompts.h"
#include "core/files/max2data.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVChart.h"
#include "gui/windows/ukv_dlg.h"

using namespace rpgui;

namespace {

// A file dialog as the Qt prompt service sets it up, without running it.
std::unique_ptr<QFileDialog> MakeDialog(const QString& folder) {
    auto d = std::make_unique<QFileDialog>();
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setDirectory(folder);
    return d;
}

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<QTemporaryDir> dir;
    QString da3, s2d, da1, txt, sub;

    QString Path(const QString& name) const { return dir->filePath(name); }

  private slots:
    void initTestCase() {
        prompts = std::make_unique<ScriptedPrompts>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        rp::TKV_GetXYBuffer a("p");
        for (int i = 0; i < 50; ++i) a.AddXY(30 + 0.1 * i, 200 + 5 * i);
        da3 = Path("peak.da3");
        s2d = Path("peak.s2d");
        da1 = Path("peak.da1");
        rp::SaveToDA3(a, rpgui::ToFileName(da3));
        rp::SaveToS2D(a, rpgui::ToFileName(s2d));
        rp::SaveToDA1(a, rpgui::ToFileName(da1));
        txt = Path("notes.txt");
        QFile t(txt);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("30 200\r\n31 300\r\n");
        t.close();
        sub = Path("folder.da3");  // a folder with a profile's name
        QVERIFY(QDir().mkpath(sub));
    }
    void init() { prompts->Clear(); }
    void cleanup() { QCOMPARE(prompts->Pending(), 0); }

    void paneBesideTheStockControls() {
        TOpenKvornDataDialog dlg;
        QCOMPARE(dlg.Filter, QStringLiteral("*.s2d|*.s2d|*.da3|*.da3"));
        auto d = MakeDialog(dir->path());
        const int columns = qobject_cast<QGridLayout*>(d->layout())->columnCount();
        dlg.AttachPreview(*d);
        QVERIFY(dlg.PicturePanel());
        QCOMPARE(dlg.PicturePanel()->parentWidget(), d.get());
        QCOMPARE(dlg.PicturePanel()->objectName(), QStringLiteral("PicturePanel"));
        QCOMPARE(dlg.PictureLabel()->objectName(), QStringLiteral("PictureLabel"));
        QVERIFY(dlg.PictureLabel()->text().isEmpty());
        QCOMPARE(dlg.PaintPanel()->objectName(), QStringLiteral("PaintPanel"));
        QCOMPARE(dlg.DBChart1()->objectName(), QStringLiteral("DBChart1"));
        QVERIFY(dlg.DBChart1()->HasSeries(&dlg.Series1()));
        QVERIFY(!dlg.DataSet().Active());  // closed until a file is selected
        // In a column of its own right of the stock controls.
        auto* grid = qobject_cast<QGridLayout*>(d->layout());
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(dlg.PicturePanel()), &row, &col, &rs, &cs);
        QCOMPARE(col, columns);
        QCOMPARE(row, 0);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(dlg.PicturePanel()->geometry().left() > d->width() / 2);
        QVERIFY(dlg.PicturePanel()->width() >= 250);
        QVERIFY(dlg.DBChart1()->height() >= 150);
    }

    void previewFollowsTheSelection() {
        TOpenKvornDataDialog dlg;
        auto d = MakeDialog(dir->path());
        dlg.AttachPreview(*d);
        dlg.SelectionChange(da3);
        QVERIFY(dlg.DataSet().Active());
        QCOMPARE(dlg.Series1().Count(), 50);
        QCOMPARE(dlg.Series1().X(10), 31.0);
        QCOMPARE(dlg.Series1().Y(10), 250.0);
        QVERIFY(dlg.DBChart1()->BottomMax() >= 34.9);

        // Other kinds the record set reads show what their X and Y give.
        dlg.SelectionChange(da1);
        QCOMPARE(dlg.Series1().Count(), 50);
        dlg.SelectionChange(s2d);
        QCOMPARE(dlg.Series1().Count(), 50);

        // A folder, a missing name, a kind without a layout and no name: an empty preview.
        for (const QString& name : {sub, Path("missing.da3"), txt, QString()}) {
            dlg.SelectionChange(da3);
            QCOMPARE(dlg.Series1().Count(), 50);
            dlg.SelectionChange(name);
            QCOMPARE(dlg.Series1().Count(), 0);
            QVERIFY(!dlg.DataSet().Active());
        }
        QVERIFY(prompts->Calls().isEmpty());  // never a message

        // Closing the dialog closes the preview's file.
        dlg.SelectionChange(da3);
        QVERIFY(dlg.DataSet().Active());
        d->reject();
        QVERIFY(!dlg.DataSet().Active());
        QCOMPARE(dlg.Series1().Count(), 0);
    }

    void currentFileOfTheDialogDrivesThePane() {
        TOpenKvornDataDialog dlg;
        auto d = MakeDialog(dir->path());
        dlg.AttachPreview(*d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto* view = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(view);
        auto* fsm = qobject_cast<QFileSystemModel*>(view->model());
        QVERIFY(fsm);
        QTRY_VERIFY(fsm->index(da3).isValid());
        view->setCurrentIndex(fsm->index(da3));
        QTRY_COMPARE(dlg.Series1().Count(), 50);
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QTest::qWait(100);
            QVERIFY(d->grab().save(QDir(shots).filePath("preview_dialog.png")));
        }
        view->setCurrentIndex(fsm->index(txt));
        QTRY_COMPARE(dlg.Series1().Count(), 0);
    }

    void executeThroughThePromptService() {
        TOpenKvornDataDialog open;
        open.Filter = QStringLiteral("*.da3|*.da3");
        open.DefaultExt = QStringLiteral("*.da3");
        open.Title = QStringLiteral("Загрузка файла");
        prompts->QueueFile(da3, 1);
        QVERIFY(open.Execute());
        QCOMPARE(open.FileName, da3);
        auto calls = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].file.title, QStringLiteral("Загрузка файла"));
        QCOMPARE(calls[0].file.filter, QStringLiteral("*.da3|*.da3"));
        QCOMPARE(calls[0].file.defaultExt, QStringLiteral("da3"));  // not "*.da3"
        QVERIFY(!calls[0].file.mustExist);
        QVERIFY(bool(calls[0].file.customize));
        QVERIFY(!open.DataSet().Active());

        // Cancel keeps the name; old-style dialogs run without the pane.
        prompts->QueueFileCancel();
        QVERIFY(!open.Execute());
        QCOMPARE(open.FileName, da3);
        open.OldStyleDialog = true;
        QVERIFY(!open.Options().customize);

        TSaveKvornDataDialog save;
        prompts->QueueFile(Path("out.da3"));
        QVERIFY(save.Execute());
        QCOMPARE(save.FileName, Path("out.da3"));
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QVERIFY(saves[0].file.confirmOverwrite);
        QCOMPARE(saves[0].file.filter, QStringLiteral("*.s2d|*.s2d|*.da3|*.da3"));
    }

    void realDialogRun() {
        // The Qt dialogs for this test: the pane is placed by the service's customize hook.
        PromptService* scripted = InstallPrompts(nullptr);
        TOpenKvornDataDialog dlg;
        dlg.InitialDir = dir->path();
        bool sawPreview = false;
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) d = fd;
            }
            QVERIFY(d);
            QVERIFY(d->findChild<QWidget*>(QStringLiteral("PicturePanel")));
            dlg.SelectionChange(da3);
            sawPreview = dlg.Series1().Count() == 50;
            d->selectFile(da3);
            static_cast<QDialog*>(d)->accept();
        });
        const bool ok = dlg.Execute();
        InstallPrompts(scripted);
        QVERIFY(sawPreview);
        QVERIFY(ok);
        QCOMPARE(dlg.FileName, da3);
        QVERIFY(!dlg.DataSet().Active());
        QVERIFY(!dlg.PicturePanel());  // freed with the dialog
    }
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
