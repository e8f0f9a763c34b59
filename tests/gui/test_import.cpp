// The import window: loading every offered format through the file dialog, the caption the
// selection dialog lists, the point marks, saving by extension, the cursor read-out, and the
// main window's import and "save data as" commands.
#include <sys/stat.h>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "../core/formats/profile_fixtures.h"
#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "core/formats/ProfileFormats.h"
#include "gui/fitting/UCalcMaxOne.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/windows/Uimport.h"

using rpgui::TFCalcMaxOne;
using rpgui::TFImport;
using rpgui::TKVFormCommon;
using rpgui::TMainForm;

namespace {

// Five points of a small peak; every format keeps them to its own precision.
void FillPeak(rp::TKV_GetXY& a) {
    const double ys[] = {120, 480.4, 1310, 505.6, 130};
    for (int i = 0; i < 5; ++i) a.AddXY(31.5 + 0.25 * i, ys[i]);
}

}  // namespace

class TestImport : public MainWindowTest {
    Q_OBJECT
  public:
    TestImport() : MainWindowTest(1000, 700) {}

  private:
    TFImport* NewWindow() {
        auto* w = new TFImport;
        main->AddChild(w);
        return w;
    }
    // Writes the peak in the format of `name`'s extension.
    QString WritePeak(const QString& name) {
        rp::TKV_GetXYBuffer a("Пик 200");
        FillPeak(a);
        rp::SaveByExtension(a, rpgui::ToFileName(Path(name)));
        return Path(name);
    }
    void Load(TFImport* w, const QString& file) {
        prompts->QueueFile(file);
        w->ALoad->trigger();
    }

  private slots:
    void startsEmptyWithHiddenMarks() {
        TFImport* w = NewWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт"));
        QVERIFY(w->Chart1->Title().isEmpty());  // no title until a file is read
        QCOMPARE(w->KV_XY.Caption(), std::string("NoName"));
        QVERIFY(w->KV_XY.Active());
        QVERIFY(w->KV_XY.Exp_List_Enable);
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>{&w->KV_XY});
        QVERIFY(!w->cb_plot->isChecked());
        QCOMPARE(w->Series1.Style, rp::SeriesStyle::Line);
        QCOMPARE(w->Series1.Color, 0xFF0000u);
        QCOMPARE(w->cb_plot->text(), QStringLiteral("Точки"));
        // An empty chart: no point.
        QCOMPARE(w->ReadOut(10, true), QStringLiteral("|  N=-1  X=0,0000  Y=0,0000"));
    }

    void loadsEveryFormat_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("readOut");  // at 2theta 31.8, the second point
        QTest::newRow("tx5") << "peak.tx5"
                             << "peak"
                             << "|  N=1  X=31,7500  Y=480,0000";
        QTest::newRow("txt") << "a.b.txt"
                             << "a"
                             << "|  N=1  X=31,7500  Y=480,4000";
        QTest::newRow("frm") << "peak.frm"
                             << "peak"
                             << "|  N=1  X=31,7500  Y=480,0000";
        QTest::newRow("da3") << "peak.da3"
                             << "peak"
                             << "|  N=1  X=31,7500  Y=480,4000";
        QTest::newRow("s2d") << "peak.s2d"
                             << "peak"
                             << "|  N=1  X=31,7500  Y=480,0000";
        QTest::newRow("tf1") << "peak.tf1"
                             << "peak"
                             << "|  N=1  X=31,7500  Y=480,4000";
    }
    void loadsEveryFormat() {
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QString, readOut);
        const QString path = WritePeak(file);
        TFImport* w = NewWindow();
        Load(w, path);
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт ") + path);
        QCOMPARE(w->Chart1->Title(), path);
        QCOMPARE(QString::fromStdString(w->KV_XY.Caption()), caption);
        QCOMPARE(w->KV_XY.Count(), 5);
        QCOMPARE(w->ReadOut(31.8, true), readOut);
        // The open dialog is the data module's import dialog.
        const auto opens = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(opens.size(), 1);
        QVERIFY(opens[0].file.filter.startsWith(
            QStringLiteral("Prifiles for old version (*.tx5)|*.tx5")));
        QVERIFY(opens[0].file.filter.contains(QStringLiteral("VORTA old (*.s2d)|*.s2d")));
    }

    void drnFileListsItsNameAndScales() {
        const QString path = Path("profile.drn");
        QVERIFY(QFile::copy(QStringLiteral(RPROFILE_TEST_DATA "/text/complete.drn"), path));
        TFImport* w = NewWindow();
        Load(w, path);
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт ") + path);
        QCOMPARE(w->KV_XY.Caption(), std::string("profile"));
        QCOMPARE(w->KV_XY.Count(), 4);
        QCOMPARE(w->ReadOut(12.525, true), QStringLiteral("|  N=1  X=12,5200  Y=25,0000"));
    }

    void secondLoadReplacesThePoints() {
        TFImport* w = NewWindow();
        Load(w, WritePeak("one.tx5"));
        rp::TKV_GetXYBuffer b;
        b.AddXY(5, 1);
        b.AddXY(6, 2);
        rp::SaveToTX5(b, rpgui::ToFileName(Path("two.tx5")));
        Load(w, Path("two.tx5"));
        QCOMPARE(w->KV_XY.Count(), 2);
        QCOMPARE(w->KV_XY.Caption(), std::string("two"));
        // Cancel leaves everything as it was.
        prompts->QueueFileCancel();
        w->ALoad->trigger();
        QCOMPARE(w->KV_XY.Count(), 2);
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт ") + Path("two.tx5"));
    }

    void badFileShowsTheReadersMessage() {
        TFImport* w = NewWindow();
        Load(w, WritePeak("good.tf1"));
        const std::vector<double> before = w->KV_XY.YVector();
        const QString bad = Path("bad.txt");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("31.5 120\r\n31.75 oops\r\n");
        }
        Load(w, bad);
        QCOMPARE(prompts->Texts(), QStringList{"Invalid numeric input: файл \"" + bad +
                                               "\", строка 2, текст \"oops\""});
        QCOMPARE(prompts->Calls().last().msgKind, rpgui::MsgKind::Error);
        // Nothing was read: the caption, the title and the points still tell of the good file.
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт ") + Path("good.tf1"));
        QCOMPARE(w->Chart1->Title(), Path("good.tf1"));
        QVERIFY(w->KV_XY.YVector() == before);
    }

    void pointMarksFollowTheCheckBox() {
        TFImport* w = NewWindow();
        Load(w, WritePeak("p.tx5"));
        w->cb_plot->setChecked(true);
        QCOMPARE(w->Series1.Style, rp::SeriesStyle::LinePoints);
        QCOMPARE(w->Series1.PointSize, 2);
        w->cb_plot->setChecked(false);
        QCOMPARE(w->Series1.Style, rp::SeriesStyle::Line);
    }

    void saveAsUsesTheSelectedFilterExtension() {
        TFImport* w = NewWindow();
        Load(w, WritePeak("p.tx5"));
        prompts->Clear();
        // "Text format #2 (*.tf2)" is entry 7 of the profile save dialog.
        prompts->QueueFile(Path("result"), 7);
        w->ASave->trigger();
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QVERIFY(saves[0].file.filter.startsWith(QStringLiteral("Prifiles new extended (*.da3)")));
        QVERIFY(saves[0].file.confirmOverwrite);
        QCOMPARE(QString::fromStdString(rp::ReadWholeFile(rpgui::ToFileName(Path("result.tf2")))),
                 QString::fromStdString(rp::FormatTF2(w->KV_XY)));
        // A typed extension wins over the selected entry.
        prompts->QueueFile(Path("result.dat"), 7);
        w->ASave->trigger();
        QCOMPARE(rp::ReadWholeFile(rpgui::ToFileName(Path("result.dat"))), rp::FormatDAT(w->KV_XY));
        // Replacing a file named only through the added extension is asked first.
        prompts->QueueFile(Path("result"), 7);
        prompts->QueueAnswer(rpgui::Answer::No);
        w->ASave->trigger();
        QVERIFY(prompts->Texts().last().contains(QStringLiteral("уже существует")));
    }

    void pictureCommands() {
        TFImport* w = NewWindow();
        QCOMPARE(w->ABMP->text(), QStringLiteral("График в Clipboard в формате BMP"));
        QCOMPARE(w->AEMF->text(),
                 QStringLiteral("График в Clipboard в формате Enhanced Metafile  (EMF)"));
        QCOMPARE(w->AWMF->text(),
                 QStringLiteral("График в Clipboard в формате Windows Metafile (WMF)"));
        QCOMPARE(w->AGPrint->text(), QStringLiteral("Печать картинки"));
        QCOMPARE(w->AGPrint->statusTip(), QStringLiteral("Печать картинки с предпросмотром"));
        prompts->QueueFileCancel();
        w->AGSave->trigger();  // the picture save dialog
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filter,
                 rpgui::TChartExport::PictureFilter());
        QCOMPARE(w->MergeMenus().size(), 2);
        QCOMPARE(w->MergeMenus()[0].group, 10);
    }

    void mouseReadOutReachesTheStatusBar() {
        TFImport* w = NewWindow();
        // Over an empty chart.
        QTest::mouseMove(w->Chart1->Canvas(), w->Chart1->PlotRect().center());
        QCOMPARE(w->Chart1->Hint(), QStringLiteral("|  N=-1  X=0,0000  Y=0,0000"));
        QVERIFY(main->StatusPanelText(3).contains(QStringLiteral("N=-1")));
        // Over the peak: the point nearest by abscissa.
        Load(w, WritePeak("p.tx5"));
        w->Chart1->Repaint();
        const QPoint at = w->Chart1->AxesToPixel(QPointF(32.0, 700)).toPoint();
        QTest::mouseMove(w->Chart1->Canvas(), at);
        QCOMPARE(w->Chart1->Hint(), QStringLiteral("|  N=2  X=32,0000  Y=1310,0000"));
    }

    void openShowsInstrumentFilesAndColumnTextsInAnImportWindow() {
        // A column text of another program: the main window's Open shows it with a chart.
        const QString csv = Path("scan.csv");
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("2theta;I\r\n31,5;120\r\n31,75;480\r\n32;1310\r\n");
        }
        auto* w = qobject_cast<TFImport*>(main->LoadFile(csv));
        QVERIFY(w);
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Импорт ") + csv);
        QCOMPARE(w->KV_XY.YVector(), (std::vector<double>{120, 480, 1310}));
        // The program's own .dat keeps its text window; a .dat of an instrument does not.
        const QString own = WritePeak("own.dat");
        QVERIFY(!qobject_cast<TFImport*>(main->LoadFile(own)));
        const QString rigaku = Path("rigaku.dat");
        {
            QFile f(rigaku);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                "*TYPE = Raw\r\n*GROUP_COUNT = 1\r\n*BEGIN\r\n*START = 20\r\n"
                "*STEP = 0.5\r\n*COUNT = 3\r\n 5, 7, 6\r\n*END\r\n*EOF\r\n");
        }
        auto* r = qobject_cast<TFImport*>(main->LoadFile(rigaku));
        QVERIFY(r);
        QCOMPARE(r->KV_XY.XVector(), (std::vector<double>{20, 20.5, 21}));
        // A FIFO is refused at once (opening it would wait for a writer), naming the file.
        const QString fifo = Path("pipe.txt");
        QCOMPARE(::mkfifo(rpgui::ToFileName(fifo).c_str(), 0600), 0);
        prompts->Clear();
        QCOMPARE(main->LoadFile(fifo), nullptr);
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts()[0].contains(fifo));
        // The open dialog offers the table's formats after its own five.
        QVERIFY(TMainForm::OpenDialogFilter().contains(QStringLiteral("(*.xrdml)|*.xrdml")));
    }

    // Open: a .dat or .txt profile chosen under an entry of profiles (its format's or "Все
    // профили") opens with its chart; under "Text file" or "Any file" it opens by its
    // extension as before, in the text window.
    void profilesChosenUnderAProfileEntryOpenAsProfiles() {
        const QString dat = WritePeak("peak.dat");
        const QString txt = WritePeak("peak.txt");
        const auto entries = rpgui::ParseFilter(TMainForm::OpenDialogFilter());
        auto entryOf = [&](const QString& description) {
            for (int i = 0; i < entries.size(); ++i)
                if (entries[i].description.startsWith(description) ||
                    entries[i].masks == QStringList{description})
                    return i + 1;
            return 0;
        };
        const int datEntry = entryOf(QStringLiteral("*.dat"));
        const int allProfiles = entryOf(QStringLiteral("Все профили"));
        const int textFile = entryOf(QStringLiteral("Text file"));
        const int anyFile = entryOf(QStringLiteral("Any file"));
        QVERIFY(datEntry > 0 && allProfiles > 0 && textFile > 0 && anyFile > 0);
        struct Case {
            QString file;
            int entry;
            bool profile;
        };
        const Case cases[] = {{dat, datEntry, true},
                              {dat, allProfiles, true},
                              {txt, allProfiles, true},
                              {txt, textFile, false},
                              {dat, anyFile, false}};
        for (const Case& c : cases) {
            prompts->QueueFile(c.file, c.entry);
            main->Execute(QStringLiteral("ActionOpen"));
            auto* w = qobject_cast<TFImport*>(main->ActiveChild());
            QVERIFY2(bool(w) == c.profile, qPrintable(c.file + QString::number(c.entry)));
            if (w) QCOMPARE(w->KV_XY.Count(), 5);
            CloseChildWindows(main);
        }
        QVERIFY(prompts->Texts().isEmpty());
    }

    void blocksColumnsAndTheWavelengthOfAFile() {
        // Two ranges of a UXD file with its wavelength: the block is a choice of the window.
        const QString uxd = Path("scan.uxd");
        {
            QFile f(uxd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                "_FILEVERSION=1\r\n_WL1=1.789190\r\n_DRIVE='COUPLED'\r\n_STEPSIZE=0.5\r\n"
                "_START=20\r\n_COUNTS\r\n 5 7 6\r\n_DRIVE='COUPLED'\r\n_STEPSIZE=1\r\n"
                "_START=40\r\n_COUNTS\r\n 1 2\r\n");
        }
        TFImport* w = NewWindow();
        Load(w, uxd);
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->cb_block->count(), 2);
        QVERIFY(w->cb_block->isEnabled());
        // The block chooser's list as wide as its texts, the one chosen in the tool tip.
        QVERIFY(w->cb_block->view()->minimumWidth() >= w->cb_block->view()->sizeHintForColumn(0));
        QCOMPARE(w->cb_block->toolTip(), w->cb_block->currentText());
        QCOMPARE(w->KV_XY.XVector(), (std::vector<double>{20, 20.5, 21}));
        QVERIFY(w->lb_format->text().contains(QStringLiteral("Bruker/Siemens UXD")));
        QVERIFY(w->lb_lambda->text().contains(QStringLiteral("1,78919")));
        QVERIFY(w->lb_lambda->text().contains(QStringLiteral("Co")));
        w->cb_block->setCurrentIndex(1);
        QCOMPARE(w->KV_XY.XVector(), (std::vector<double>{40, 41}));
        QCOMPARE(w->KV_XY.YVector(), (std::vector<double>{1, 2}));

        // The single-maximum window given this array starts from the file's anode.
        w->cb_block->setCurrentIndex(0);
        auto* one = new TFCalcMaxOne;
        main->AddChild(one);
        one->SetData(w->KV_XY, QStringLiteral("scan"), rp::cmWhole);
        QCOMPARE(one->KVL->ComboText(), QStringLiteral("27"));  // cobalt
        qobject_cast<QMdiSubWindow*>(one->parentWidget())->close();

        // A text of three columns: any pair, and the deviations kept beside the points.
        const QString xye = Path("s.xye");
        {
            QFile f(xye);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# 2theta I esd\r\n21 7 2\r\n20 5 1\r\n");
        }
        Load(w, xye);
        QCOMPARE(w->cb_block->count(), 1);
        QVERIFY(!w->cb_block->isEnabled());
        QCOMPARE(w->se_x->value(), 1);
        QCOMPARE(w->se_y->value(), 2);
        QVERIFY(w->KV_Sigma.empty());
        w->se_sigma->setValue(3);
        QCOMPARE(w->KV_Sigma, (std::vector<double>{1, 2}));  // in the order of the points
        QCOMPARE(w->KV_XY.XVector(), (std::vector<double>{20, 21}));
        w->se_y->setValue(3);
        QCOMPARE(w->KV_XY.YVector(), (std::vector<double>{1, 2}));
        w->se_x->setValue(0);  // the index as abscissa
        QCOMPARE(w->KV_XY.XVector(), (std::vector<double>{0, 1}));
        QVERIFY(prompts->Texts().isEmpty());
        QVERIFY(w->lb_lambda->text().contains(QStringLiteral("не указана")));
        // With RPROFILE_SCREENSHOT_DIR set: the window over the UXD file's first range.
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            Load(w, uxd);
            QTest::qWait(50);  // the panel's layout takes its new texts
            QDir().mkpath(shots);
            QVERIFY(main->grab().save(QDir(shots).filePath("import_blocks.png")));
        }
    }

    void openAndImportReadEveryInstrumentFormat() {
        // Every instrument file and column text of the format table: Open shows it in an
        // import window, and the import window's own load reads the same points.
        std::vector<fixtures::TFixture> all = fixtures::InstrumentFixtures();
        for (const fixtures::TFixture& f : fixtures::ColumnTextFixtures()) all.push_back(f);
        for (const fixtures::TFixture& f : all) {
            const QString path = Path(QString::fromStdString(f.Name));
            {
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(f.Bytes.data(), static_cast<qint64>(f.Bytes.size()));
            }
            prompts->Clear();
            TKVFormCommon* opened = main->LoadFile(path);
            QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
            if (f.Format == "dat") {  // the program's own .dat keeps its text window
                QVERIFY(!qobject_cast<TFImport*>(opened));
                continue;
            }
            auto* shown = qobject_cast<TFImport*>(opened);
            QVERIFY2(shown, qPrintable(path));
            QCOMPARE(shown->KV_XY.Count(), static_cast<int>(f.Blocks[0].Y.size()));
            TFImport* w = NewWindow();
            Load(w, path);
            QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
            QVERIFY(w->KV_XY.YVector() == shown->KV_XY.YVector());
            CloseChildWindows(main);
        }
    }

    void mainWindowCommands() {
        main->Execute(QStringLiteral("AImport"));
        auto* w = qobject_cast<TFImport*>(main->ActiveChild());
        QVERIFY(w);
        Load(w, WritePeak("p.tx5"));
        prompts->Clear();
        rpgui::SetArraySelector([&](const QString& prompt, rpgui::TKVFormCommon*, bool wholeOnly,
                                    rp::TKV_GetXY*& a, QString& c, int& m) {
            if (prompt != QStringLiteral("Выбор массива для сохранения в файл") || !wholeOnly)
                return 2;
            a = &w->KV_XY;
            c = QString::fromStdString(w->KV_XY.Caption());
            m = rp::cmWhole;
            return 1;
        });
        prompts->QueueFile(Path("saved"), 4);  // "ASCII (*.txt)"
        main->Execute(QStringLiteral("ASaveMaxData"));
        rpgui::SetArraySelector({});
        QCOMPARE(rp::ReadWholeFile(rpgui::ToFileName(Path("saved.txt"))), rp::FormatTXT(w->KV_XY));
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"
