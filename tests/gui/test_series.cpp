// The window "Серия профилей": a generated series of a line drifting in position and width
// with noise and a corrupted file in the middle, chosen by folder, started from a .tf4
// table or an open decomposition window; the run with its table, chart with error bars and
// marks; a click on a row opening the pattern with its fitted lines; the CSV and workbook
// exports; Cancel; and the refusals that change nothing.
//
// With RPROFILE_SCREENSHOT_DIR set, the window after the run goes to series.png.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"
#include "core/series/SeriesResult.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/series/SeriesRun.h"
#include "gui/series/USeries.h"
#include "gui/shell/Frame.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCalcMaxDiv;
using rpgui::TFSeries;

namespace {

constexpr int kPatterns = 9;
constexpr int kBad = 4;  // the corrupted file

double TruePosition(int i) {
    return 43.0 + 0.02 * i;
}
double TrueFwhm(int i) {
    return 0.30 + 0.004 * i;
}

// Pattern i: a Gaussian of height 1000 on 42 .. 45 with noise of deviation about 5 from a
// fixed generator, as a .tf1 file.
void WritePattern(const QString& file, int i) {
    rp::TKV_GetXYBuffer xy;
    xy.Name = "KV_XY";
    unsigned s = 12345u + static_cast<unsigned>(i);
    auto uniform = [&s] {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xFFFF) / 65536.0;
    };
    for (int j = 0; j <= 300; ++j) {
        const double x = 42.0 + 0.01 * j, h = TrueFwhm(i) / 2, t = x - TruePosition(i);
        const double noise = 10 * (uniform() + uniform() + uniform() - 1.5);
        xy.AddXY(x, 1000 * std::exp(-0.6931 / (h * h) * t * t) + noise);
    }
    rp::SaveByExtension(xy, file.toStdString());
}

double CellNumber(QTableWidget* t, int row, int col) {
    return t->item(row, col)->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

}  // namespace

class TestSeries : public MainWindowTest {
    Q_OBJECT
  public:
    TestSeries() : MainWindowTest(1400, 900) {}

  private:
    TFSeries* Open() {
        main->Execute(QStringLiteral("ASeries"));
        auto* w = qobject_cast<TFSeries*>(main->ActiveChild());
        if (w) w->KVLForm->SetComboText(QStringLiteral("gauss"));
        return w;
    }

    // The series in the folder "s", the start table beside it.
    void WriteSeries() {
        QDir().mkpath(Path(QStringLiteral("s")));
        for (int i = 0; i < kPatterns; ++i)
            WritePattern(Path(QStringLiteral("s/scan_%1.tf1").arg(i)), i);
        QFile bad(Path(QStringLiteral("s/scan_%1.tf1").arg(kBad)));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("broken\r\n42.3 1\r\n42.31 x\r\n");
        bad.close();
        QFile table(Path(QStringLiteral("start.tf4")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("start\r\n 43.03 900 0.34");
    }

    // Runs the fit and waits for its end (however long it takes: no time is asserted).
    bool RunAndWait(TFSeries* w) {
        QSignalSpy finished(w->Run(), &rpgui::TSeriesRun::Finished);
        w->ACalc->trigger();
        return finished.count() > 0 || finished.wait(120000);
    }

    // A new series window on the folder of `anyFile` from the start table `table` (names in
    // the scratch folder), fitted; null when it did not open or the run did not end.
    TFSeries* OpenFolderAndRun(const QString& anyFile, const QString& table) {
        TFSeries* w = Open();
        if (!w) return nullptr;
        prompts->QueueFile(Path(anyFile));
        w->AFolder->trigger();
        prompts->QueueFile(Path(table));
        w->ATable->trigger();
        return RunAndWait(w) ? w : nullptr;
    }

    void Screenshot(TFSeries* w, const QString& name) {
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        QTest::qWait(50);
        main->grab().save(QDir(shots).filePath(name + ".png"));
    }

  private slots:
    // Folder in natural order, start table, the run: one row per pattern, the bad file
    // marked and the others following the truth within their errors, the chart with bars.
    void runOverAFolder() {
        WriteSeries();
        TFSeries* w = Open();
        QVERIFY(w);
        prompts->QueueFile(Path(QStringLiteral("s/scan_0.tf1")));  // any file of the folder
        w->AFolder->trigger();
        QCOMPARE(static_cast<int>(w->Files().size()), kPatterns);
        QVERIFY(QString::fromStdString(w->Files()[2]).endsWith(QStringLiteral("scan_2.tf1")));
        prompts->QueueFile(Path(QStringLiteral("start.tf4")));
        w->ATable->trigger();
        QCOMPARE(static_cast<int>(w->Start().Lines.size()), 1);
        QVERIFY(w->LabelStart->text().contains(QStringLiteral("start.tf4")));

        QVERIFY(RunAndWait(w));
        QCOMPARE(w->Table->rowCount(), kPatterns);
        QCOMPARE(static_cast<int>(w->Rows().size()), kPatterns);
        // Each row widened the columns as it came: every number shows whole.
        for (int c = 0; c < w->Table->columnCount(); ++c)
            QVERIFY2(w->Table->columnWidth(c) >=
                         static_cast<QAbstractItemView*>(w->Table)->sizeHintForColumn(c),
                     qPrintable(w->Table->horizontalHeaderItem(c)->text()));
        QCOMPARE(w->CBMO->ComboText(), QStringLiteral("lm"));  // Levenberg-Marquardt by default
        QCOMPARE(w->Table->horizontalHeaderItem(3)->text(), QStringLiteral("Положение 1"));
        QCOMPARE(w->Table->horizontalHeaderItem(11)->text(), QStringLiteral("Полуширина 1"));
        for (int i = 0; i < kPatterns; ++i) {
            const QString status = w->Table->item(i, 2)->text();
            if (i == kBad) {
                QCOMPARE(status, QStringLiteral("сбой"));
                QVERIFY(w->Table->item(i, w->Table->columnCount() - 1)
                            ->text()
                            .startsWith(QStringLiteral("Invalid numeric input: файл")));
                continue;
            }
            QCOMPARE(status, QStringLiteral("норма"));
            const double p = CellNumber(w->Table, i, 3), sp = CellNumber(w->Table, i, 4);
            QVERIFY2(sp > 0 && std::fabs(p - TruePosition(i)) < 4 * sp,
                     qPrintable(QStringLiteral("%1: %2 ± %3").arg(i).arg(p).arg(sp)));
        }
        QVERIFY(w->LabelState->text().contains(QStringLiteral("сбоев 1")));
        // The chart: the positions of the good patterns, each with its bar.
        QCOMPARE(w->SeriesGood.Count(), kPatterns - 1);
        QCOMPARE(w->Chart->ErrorBarCount(&w->SeriesGood), kPatterns - 1);
        w->ShowParameter(QStringLiteral("fwhm_1"));
        QCOMPARE(w->Chart->LeftTitle(), QStringLiteral("FWHM 1"));
        for (int k = 0; k < w->SeriesGood.Count(); ++k) {
            const int i = static_cast<int>(w->SeriesGood.X(k));
            QVERIFY(std::fabs(w->SeriesGood.Y(k) - TrueFwhm(i)) < 0.005);
        }
        w->ShowParameter(QStringLiteral("rwp"));
        QCOMPARE(w->Chart->ErrorBarCount(&w->SeriesGood), 0);
        w->ShowParameter(QStringLiteral("height_1"));
        Screenshot(w, QStringLiteral("series"));

        // A click on a row: that pattern and its fitted line in a decomposition window.
        QTest::mouseClick(w->Table->viewport(), Qt::LeftButton, {},
                          w->Table->visualItemRect(w->Table->item(6, 1)).center());
        auto* div = qobject_cast<TFCalcMaxDiv*>(main->ActiveChild());
        QVERIFY(div);
        QCOMPARE(div->xy_dat.Count(), 301);
        QCOMPARE(div->KVLForm->ComboText(), QStringLiteral("gauss"));
        QCOMPARE(div->LineCount(), 1);
        QVERIFY(std::fabs(div->SG->Cell(1, 1).replace(',', '.').toDouble() - TruePosition(6)) <
                0.002);
        QCOMPARE(div->XY.Count(), 300);  // the model drawn at the data abscissas but the last
        // The failed row has no fit to open: a message, no window.
        const int windows = static_cast<int>(main->ChildForms().size());
        prompts->Clear();
        QTest::mouseClick(w->Table->viewport(), Qt::LeftButton, {},
                          w->Table->visualItemRect(w->Table->item(kBad, 1)).center());
        QVERIFY(prompts->Texts().join(' ').contains(
            QStringLiteral("не подогнан: Invalid numeric input")));
        QCOMPARE(static_cast<int>(main->ChildForms().size()), windows);
    }

    // In English every column and every choice of the chart has a name of its own (the
    // shape's width is "FWHM" there, as the measured FWHM beside it), and one start line is
    // "1 line".
    void englishNamesEachColumnOnce() {
        RestartIn(rp::TLanguage::English);
        WriteSeries();
        TFSeries* w = OpenFolderAndRun(QStringLiteral("s/scan_0.tf1"), QStringLiteral("start.tf4"));
        QVERIFY(w);
        QCOMPARE(w->LabelStart->text(), QStringLiteral("1 line (start.tf4)"));
        QStringList seen;
        for (int c = 0; c < w->Table->columnCount(); ++c) {
            const QString h = w->Table->horizontalHeaderItem(c)->text();
            if (h != QStringLiteral("σ")) QVERIFY2(!seen.contains(h), qPrintable(h));
            seen << h;
        }
        QCOMPARE(w->Table->horizontalHeaderItem(0)->text(), QStringLiteral("No."));
        QCOMPARE(w->Table->horizontalHeaderItem(7)->text(), QStringLiteral("FWHM 1"));
        QCOMPARE(w->Table->horizontalHeaderItem(11)->text(), QStringLiteral("Width 1"));
        QStringList choices;
        for (int i = 0; i < w->CBParam->count(); ++i) choices << w->CBParam->itemText(i);
        QCOMPARE(choices.removeDuplicates(), 0);
        RestartIn(rp::TLanguage::Russian);
    }

    // Positions that differ by 10^-5 from pattern to pattern: the chart's ticks still read
    // differently (not "43" at every tick).
    void tinySpreadKeepsTheTicksApart() {
        QDir().mkpath(Path(QStringLiteral("t")));
        for (int i = 0; i < 9; ++i) {
            rp::TKV_GetXYBuffer xy;
            for (int j = 0; j <= 300; ++j) {
                const double x = 42.0 + 0.01 * j, t = (x - 43.0 - 1e-5 * i) / 0.15;
                xy.AddXY(x, 1000 * std::exp(-0.6931 * t * t));
            }
            rp::SaveByExtension(xy, Path(QStringLiteral("t/scan_%1.tf1").arg(i)).toStdString());
        }
        QFile table(Path(QStringLiteral("t.tf4")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("start\r\n 43.01 900 0.32");
        table.close();
        TFSeries* w = OpenFolderAndRun(QStringLiteral("t/scan_0.tf1"), QStringLiteral("t.tf4"));
        QVERIFY(w);
        w->ShowParameter(QStringLiteral("position_1"));
        QVERIFY(w->SeriesGood.Count() == 9);
        Screenshot(w, QStringLiteral("series_tiny_spread"));
        w->Chart->Repaint();
        const QStringList ticks = w->Chart->TickLabels(false);
        QVERIFY2(
            ticks.size() >= 3 && QSet<QString>(ticks.begin(), ticks.end()).size() == ticks.size(),
            qPrintable(ticks.join(QStringLiteral("  "))));
    }

    // With a linear background the opened pattern's window has it: its choice and its row.
    void openedPatternKeepsTheBackground() {
        WriteSeries();
        TFSeries* w = Open();
        QVERIFY(w);
        w->SetFiles({Path(QStringLiteral("s/scan_0.tf1")).toStdString(),
                     Path(QStringLiteral("s/scan_1.tf1")).toStdString()});
        prompts->QueueFile(Path(QStringLiteral("start.tf4")));
        w->ATable->trigger();
        w->CBBack->SetComboText(QStringLiteral("linear"));
        QVERIFY(RunAndWait(w));
        QCOMPARE(static_cast<int>(w->Rows().size()), 2);
        const rp::TSeriesRow& r = w->Rows()[1];
        QCOMPARE(r.Status, rp::TPatternStatus::Good);
        QCOMPARE(static_cast<int>(r.Background.size()), 2);
        TFCalcMaxDiv* div = w->OpenPattern(1);
        QVERIFY(div);
        QCOMPARE(div->CBFon->ComboText(), QStringLiteral("linear"));
        QCOMPARE(div->LineCount(), 1);
        QCOMPARE(div->SG->Cell(0, 2), QStringLiteral("Фон"));
        // The row shows the terms rounded; behind it stand the series' numbers in full.
        const double a1 = div->SG->Cell(2, 2).replace(',', '.').toDouble();
        QVERIFY2(std::fabs(a1 - r.Background[1]) <= 1e-5, qPrintable(div->SG->Cell(2, 2)));
        QCOMPARE(div->TableModel().Background[1].Value, r.Background[1]);
    }

    void exports() {
        WriteSeries();
        TFSeries* w = OpenFolderAndRun(QStringLiteral("s/scan_0.tf1"), QStringLiteral("start.tf4"));
        QVERIFY(w);
        prompts->QueueFile(Path(QStringLiteral("out.csv")));
        w->ACsv->trigger();
        const std::vector<rp::TSeriesRow> back = rp::ReadSeriesCsv(
            rp::ReadWholeFile(Path(QStringLiteral("out.csv")).toStdString()), "out.csv");
        QCOMPARE(static_cast<int>(back.size()), kPatterns);
        QCOMPARE(back[kBad].Status, rp::TPatternStatus::Failed);
        QCOMPARE(back[3].Lines[0].Position, w->Rows()[3].Lines[0].Position);
        prompts->AcceptProposedSaves();  // saved under the name proposed, then opened
        prompts->QueueAnswer(rpgui::Answer::Yes);
        w->AExcel->trigger();
        const QStringList books =
            QDir(rpgui::DM().ExportFolder()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(books.size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::External).size(), 1);
        // The parameters are numbers of the sheet, in full (D2: the position of pattern 0).
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), QDir(rpgui::DM().ExportFolder()).filePath(books[0]),
                     QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        const int d2 = static_cast<int>(sheet.indexOf(QStringLiteral("<c r=\"D2\"")));
        QVERIFY2(d2 >= 0, qPrintable(sheet.left(400)));
        const QString cell = sheet.mid(d2, sheet.indexOf(QStringLiteral("</c>"), d2) - d2);
        QVERIFY2(!cell.contains(QStringLiteral("t=\"s\"")), qPrintable(cell));
        QVERIFY2(cell.contains(QString::fromStdString(
                                   rp::FormatGeneral(w->Rows()[0].Lines[0].Position, '.', 12))
                                   .left(12)),
                 qPrintable(cell));
    }

    // The start from an open decomposition window: its lines and its shape.
    void startFromADecompositionWindow() {
        auto* div = new TFCalcMaxDiv;
        main->AddChild(div);
        div->KVLForm->SetComboText(QStringLiteral("koshi2"));
        div->SpinEdit2->setValue(2);
        div->SG->SetCell(1, 1, QStringLiteral("43,1"));
        div->SG->SetCell(2, 1, QStringLiteral("500"));
        div->SG->SetCell(3, 1, QStringLiteral("0,3"));
        div->SG->SetCell(1, 2, QStringLiteral("44"));
        div->SG->SetCell(2, 2, QStringLiteral("200"));
        div->SG->SetCell(3, 2, QStringLiteral("0,25"));
        TFSeries* w = Open();
        QVERIFY(w);
        // Its help page is one of the program's pages.
        const QString page = w->HelpPage();
        QCOMPARE(page, QStringLiteral("series.html"));
        QVERIFY(QFile::exists(rpgui::DocDir() + QLatin1Char('/') + page));
        w->AFromDiv->trigger();
        QCOMPARE(static_cast<int>(w->Start().Lines.size()), 2);
        QCOMPARE(w->Start().Lines[1].Value(0), 44.0);
        QCOMPARE(w->Start().Lines[0].Value(2), 0.3);
        QCOMPARE(w->KVLForm->ComboText(), QStringLiteral("koshi2"));
    }

    // Cancel right after the start: the run ends as cancelled before it got through.
    void cancel() {
        WriteSeries();
        TFSeries* w = Open();
        QVERIFY(w);
        std::vector<std::string> files;
        for (int k = 0; k < 50; ++k)
            for (int i = 0; i < kPatterns; ++i)
                if (i != kBad)
                    files.push_back(Path(QStringLiteral("s/scan_%1.tf1").arg(i)).toStdString());
        w->SetFiles(files);
        prompts->QueueFile(Path(QStringLiteral("start.tf4")));
        w->ATable->trigger();
        QSignalSpy finished(w->Run(), &rpgui::TSeriesRun::Finished);
        w->ACalc->trigger();
        QVERIFY(w->Run()->Running());
        QVERIFY(!w->ACalc->isEnabled());
        // The progress dialog is up (as after its first moment); its Прервать stops the run and
        // the dialog goes for good, not back with an empty bar.
        QProgressDialog* dialog = w->Run()->ProgressDialog();
        QVERIFY(dialog);
        dialog->show();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(finished.count() > 0 || finished.wait(120000));
        QCoreApplication::processEvents();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(static_cast<int>(w->Rows().size()) < static_cast<int>(files.size()));
        QVERIFY(w->LabelState->text().startsWith(QStringLiteral("прерван")));
        QVERIFY(w->ACalc->isEnabled());

        // A run that goes through takes its dialog away too.
        w->SetFiles({files.begin(), files.begin() + 2});
        finished.clear();
        w->ACalc->trigger();
        dialog->show();
        QVERIFY(finished.count() > 0 || finished.wait(120000));
        QCoreApplication::processEvents();
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(!dialog->isVisible());
    }

    // What cannot run says why and changes nothing.
    void refusals() {
        WriteSeries();
        TFSeries* w = Open();
        QVERIFY(w);
        struct Case {
            const char* what;
            std::function<void()> prepare;
            QAction* action;
            QString message;
        } cases[] = {
            {"no files", [] {}, w->ACalc, QStringLiteral("Не выбраны файлы серии")},
            {"no start", [&] { w->SetFiles({Path(QStringLiteral("s/scan_0.tf1")).toStdString()}); },
             w->ACalc, QStringLiteral("Не задан старт: табличка или окно разделения")},
            {"bad range",
             [&] {
                 prompts->QueueFile(Path(QStringLiteral("start.tf4")));
                 w->ATable->trigger();
                 w->CBRange->setChecked(true);
                 w->EditFrom->setText(QStringLiteral("44"));
                 w->EditTo->setText(QStringLiteral("43"));
             },
             w->ACalc, QStringLiteral("Диапазон должен идти от меньшей абсциссы к большей")},
            {"jump threshold",
             [&] {
                 w->CBRange->setChecked(false);
                 w->EditJump->setText(QStringLiteral("1"));
             },
             w->ACalc, QStringLiteral("Порог скачка R_wp должен быть больше 1")},
            {"no decomposition window", [] {}, w->AFromDiv,
             QStringLiteral("Нет открытого окна разделения")},
            {"nothing to export", [] {}, w->ACsv, QStringLiteral("Нет результатов серии")},
        };
        for (const Case& c : cases) {
            c.prepare();
            prompts->Clear();
            c.action->trigger();
            QVERIFY2(prompts->HasText(c.message), c.what);
            QVERIFY2(w->Rows().empty(), c.what);
        }
        // An empty folder.
        QDir().mkpath(Path(QStringLiteral("empty")));
        QFile note(Path(QStringLiteral("empty/readme.md")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        prompts->Clear();
        prompts->QueueFile(Path(QStringLiteral("empty/readme.md")));
        w->AFolder->trigger();
        QVERIFY(prompts->Texts().join(' ').contains(QStringLiteral("нет файлов профилей")));
        QCOMPARE(static_cast<int>(w->Files().size()), 1);  // still the file chosen before
    }
};

QTEST_MAIN(TestSeries)
#include "test_series.moc"
