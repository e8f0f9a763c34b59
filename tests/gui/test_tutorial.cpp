// The tutorial's steps in the windows (doc/tutorial.html), on the example pattern of
// examples/: the pattern opened with its chart, the standard processing window, the
// decomposition of the Kα1 profile into the lines found (pseudo-Voigt, Levenberg-Marquardt),
// the Williamson-Hall page of the Fourier window on the fitted lines, the lattice parameter of
// the whole profile, and the series of the heated (111) line; each step in Russian and in English,
// the program started in that language. With RPROFILE_SCREENSHOT_DIR set, a picture of each is
// written there, tutorial_<step>.png in English (doc/tutorial.html) and tutorial_<step>_ru.png in
// Russian (doc/tutorial_ru.html): the tutorial's pictures are these, taken under Xvfb.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "core/common/Language.h"
#include "core/files/Anodes.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeTable.h"
#include "core/formats/ProfileFormats.h"
#include "core/peaks/PeakSearch.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "gui/crystallography/UCellFit.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/peaks/UCalcMaxFur.h"
#include "gui/preprocessing/USelectDublet.h"
#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/series/SeriesRun.h"
#include "gui/series/USeries.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"
#include "gui/widgets/KVStringGrid.h"

using namespace rpgui;

Q_DECLARE_METATYPE(rp::TLanguage)

namespace {

QString Example(const QString& name) {
    return QDir(QStringLiteral(RPROFILE_EXAMPLES_DIR)).filePath(name);
}

}  // namespace

class TestTutorial : public MainWindowTest {
    Q_OBJECT
  public:
    TestTutorial() : MainWindowTest(1280, 800) {}

  private:
    // The main window with the active child maximized, as a picture of the tutorial in the
    // program's language.
    void Picture(const QString& name) {
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        if (QMdiSubWindow* sub = main->MdiArea()->currentSubWindow()) sub->showMaximized();
        QTest::qWait(100);
        const bool russian = rp::InterfaceLanguage() == rp::TLanguage::Russian;
        const QString file = QStringLiteral("tutorial_%1%2.png")
                                 .arg(name, russian ? QStringLiteral("_ru") : QString());
        QVERIFY(main->grab().save(QDir(shots).filePath(file)));
    }

    // The example opened in its window: the processing commands ask for an array only when
    // a window holds one.
    void OpenPattern() { QVERIFY(main->LoadFile(Example(QStringLiteral("cu_nano.xy")))); }

    // The Kα1 profile of the example as the tutorial makes it: background, then the doublet.
    static void Kalpha1(rp::TKV_GetXYBuffer& out) {
        rp::TKV_GetXYBuffer raw, bg;
        rp::LoadByExtension(raw, Example(QStringLiteral("cu_nano.xy")).toStdString());
        rp::TKV_DelFon fon;
        fon.SetLeftPoint(0);
        fon.SetRightPoint(raw.Count() - 1);
        fon.SetMode(3);
        fon.SetSource(&raw);
        fon.SetDistance(&bg);
        fon.Execute();
        rp::TKV_Dublet d;
        d.SetLalfa1(rp::GetLalfa1(29));
        d.SetLalfa2(rp::GetLalfa2(29));
        d.SetSource(&bg);
        d.SetDistance(&out);
        d.Execute();
        out.SetCaption("cu_nano Kα1");
    }

  private slots:
    // Every step in either language.
    void initTestCase_data() {
        QTest::addColumn<rp::TLanguage>("language");
        QTest::newRow("ru") << rp::TLanguage::Russian;
        QTest::newRow("en") << rp::TLanguage::English;
    }
    void init() {
        QFETCH_GLOBAL(rp::TLanguage, language);
        RestartIn(language);
        MainWindowTest::init();
    }

    void openThePattern() {
        main->resize(1280, 800);
        // Opened by its name in the examples' folder, as a user who went there: the title of
        // the picture's chart names the file, not the folder of the build that took it.
        const QString old = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(RPROFILE_EXAMPLES_DIR));
        TKVFormCommon* opened = main->LoadFile(QStringLiteral("cu_nano.xy"));
        QDir::setCurrent(old);
        QVERIFY(opened);
        Picture(QStringLiteral("open"));
    }

    // The background of both outer regions, then the doublet of the copper anode, each run and
    // accepted: the log lists both.
    void standardProcessing() {
        rp::TKV_GetXYBuffer pattern;
        rp::LoadByExtension(pattern, Example(QStringLiteral("cu_nano.xy")).toStdString());
        OpenPattern();
        ChooseArray(pattern);
        main->Execute(QStringLiteral("ACalcStnd"));
        auto* w = qobject_cast<Tf_Standart_calc*>(main->ActiveChild());
        QVERIFY(w);
        ScriptedModal modal;
        modal.Queue([](TKVFormCommon& f) {
            auto* d = qobject_cast<TFSelectCalc*>(&f);
            if (!d) return int(mrAbort);
            d->RGPlot->Button(3)->click();
            return int(mrOk);
        });
        modal.Queue([](TKVFormCommon& f) {
            auto* d = qobject_cast<TFSelectDublet*>(&f);
            if (!d) return int(mrAbort);
            d->KVL->SetComboText(QStringLiteral("29"));
            d->BBCalc->click();
            return int(mrOk);
        });
        for (const char* step : {"0", "3"}) {
            w->OperationBox->SetComboText(QString::fromLatin1(step));
            w->BBExec->click();
            QVERIFY(w->BBAccept->isEnabled());
            w->BBAccept->click();
        }
        QCOMPARE(modal.Shown(), (QStringList{"rpgui::TFSelectFon", "rpgui::TFSelectDublet"}));
        QVERIFY(w->KV_Calc.YVector() != pattern.YVector());
        Picture(QStringLiteral("processing"));
    }

    // The lines found by the peak search, fitted: five pseudo-Voigt lines where the pattern
    // has them; their table saved and read by the Williamson-Hall page of the Fourier window.
    void decompositionAndWilliamsonHall() {
        rp::TKV_GetXYBuffer k1;
        Kalpha1(k1);
        std::vector<double> x, y;
        for (int i = 0; i < k1.Count(); ++i) {
            x.push_back(k1.GetX(i));
            y.push_back(k1.GetY(i));
        }
        const rp::TPeakSearchResult found = rp::FindPeaks(x, y);
        QCOMPARE(static_cast<int>(found.Peaks.size()), 5);
        const QString table = Path(QStringLiteral("found.tf4"));
        rp::SaveTableFile(rp::LineTableGrid(rp::ModelFromPeaks(found.Peaks, "gauss")),
                          ToFileName(table), "found",
                          rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers, '.');
        OpenPattern();
        ChooseArray(k1);
        main->Execute(QStringLiteral("ADiv"));
        auto* w = qobject_cast<TFCalcMaxDiv*>(main->ActiveChild());
        QVERIFY(w);
        w->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        w->CBMO->SetComboText(QStringLiteral("lm"));
        w->SpinEdit3->setValue(5);
        prompts->QueueFile(table);
        w->ATLoad->trigger();
        QCOMPARE(w->LineCount(), 5);
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().size() == 1, qPrintable(prompts->Texts().join('|')));
        const double first = w->SG->Cell(1, 1).replace(',', '.').toDouble();
        QVERIFY2(std::fabs(first - 43.32) < 0.02, qPrintable(w->SG->Cell(1, 1)));
        Picture(QStringLiteral("decomposition"));
        prompts->QueueFile(Path(QStringLiteral("fit.tf4")));
        w->ATSave->trigger();
        QVERIFY(QFile::exists(Path(QStringLiteral("fit.tf4"))));

        // The sizes of the fitted lines: D near the 200 A of the example (the instrument's
        // breadth is not taken off).
        ChooseArray(k1);
        main->Execute(QStringLiteral("AFur"));
        auto* fur = qobject_cast<TFCalcMaxFur*>(main->ActiveChild());
        QVERIFY(fur);
        fur->KVLShape->SetComboText(QStringLiteral("pvoigt"));
        prompts->QueueFile(Path(QStringLiteral("fit.tf4")));
        fur->BBHall->click();
        const QString memo = fur->Memo1->toPlainText();
        QVERIFY2(memo.contains(QStringLiteral("D = 19")), qPrintable(memo));
        Picture(QStringLiteral("williamson_hall"));
    }

    // The lattice parameter of the whole Kα1 profile: a near the 3.6150 A of the example.
    void latticeParameter() {
        rp::TKV_GetXYBuffer k1;
        Kalpha1(k1);
        OpenPattern();
        ChooseArray(k1);
        main->Execute(QStringLiteral("ACellFit"));
        auto* w = qobject_cast<TFCellFit*>(main->ActiveChild());
        QVERIFY(w);
        w->EPhases->setPlainText(QStringLiteral("Cu cubic a=3.61 absences=F\n"));
        w->CBFon->SetComboText(QStringLiteral("linear"));
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        const QString a = w->SGCells->Cell(2, 1);
        QVERIFY2(
            std::fabs(a.left(a.indexOf(QChar(' '))).replace(',', '.').toDouble() - 3.615) < 0.0005,
            qPrintable(a));
        Picture(QStringLiteral("cellfit"));
    }

    // The heated series: the (111) line moves to lower angles pattern by pattern.
    void series() {
        main->Execute(QStringLiteral("ASeries"));
        auto* w = qobject_cast<TFSeries*>(main->ActiveChild());
        QVERIFY(w);
        std::vector<std::string> files;
        for (int k = 0; k < 10; ++k)
            files.push_back(
                Example(QStringLiteral("series/t%1.xy").arg(k, 2, 10, QChar('0'))).toStdString());
        w->SetFiles(files);
        w->KVLForm->SetComboText(QStringLiteral("pvoigt"));
        w->CBBack->SetComboText(QStringLiteral("constant"));
        prompts->QueueFile(Example(QStringLiteral("series.tf4")));
        w->ATable->trigger();
        QSignalSpy finished(w->Run(), &rpgui::TSeriesRun::Finished);
        w->ACalc->trigger();
        QVERIFY(finished.count() > 0 || finished.wait(120000));
        QCOMPARE(static_cast<int>(w->Rows().size()), 10);
        QVERIFY(w->Rows()[9].Lines[0].Position < w->Rows()[0].Lines[0].Position - 0.3);
        w->ShowParameter(QStringLiteral("position_1"));
        Picture(QStringLiteral("series"));
    }
};

QTEST_MAIN(TestTutorial)
#include "test_tutorial.moc"
