// The cell-fit window: opened on the chosen array by its command, the cells of a pattern
// made from known cells found with their reflection marks, the typed cells' marks, the
// phase files, the inputs refused without a change, and a picture of a real pattern.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "SamplePattern.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "core/common/FileUtil.h"
#include "core/crystallography/Phases.h"
#include "core/fitting/DecomposeFit.h"
#include "core/model/UKV_GetXY_Func.h"
#include "gui/crystallography/UCellFit.h"
#include "gui/peaks/UCalcMax.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCellFit;

namespace {

// Both the synthetic pattern and the expected mark positions rest on this wavelength. It equals
// the value the window shows at first, so the first test can fit without typing one.
constexpr double kLambda = 1.54051;
// These are starting cells, deliberately a little off those used in FillPattern: 4.004 against
// 4.0, 2.703 against 2.7, 4.905 against 4.9. A calculation that left the cells as typed would
// therefore fail the 1e-5 checks.
const char* const kPhases =
    "Cub cubic a=4.004 : 1 1 1, 2 0 0, 2 2 0\n"
    "Hex hexagonal a=2.703 c=4.905 : 0 0 2, 1 0 0, 1 0 1, 1 0 2\n";

// Pseudo-Voigt lines (FWHM 0.3, mixing 0.5) of the cells a = 4; a = 2.7, c = 4.9 shifted by
// 0.02 degrees, on a background of 5, every 0.02 degrees from 30 to 70.
void FillPattern(rp::TKV_GetXY& xy) {
    std::vector<rp::TPhase> phases = rp::ParsePhases(kPhases, "test");
    // Only the cell values are replaced, so the pattern has the same phases and reflections as the
    // typed text. For the hexagonal phase Params[0] is a and Params[1] is c.
    phases[0].Cell.Params[0] = 4.0;
    phases[1].Cell.Params[0] = 2.7;
    phases[1].Cell.Params[1] = 4.9;
    std::vector<std::unique_ptr<rp::TKV_GetXY_PVoigt>> lines;
    for (const rp::TReflection& r : rp::PhaseReflections(phases, kLambda, 30, 70)) {
        auto f = std::make_unique<rp::TKV_GetXY_PVoigt>();
        f->SetWidth_LR(0.3);
        f->SetMixing(0.5);
        // The size is read before the push, so the heights differ from line to line: 100, 140, 180
        // and so on up to 340 for the seventh.
        f->SetMultiplier(100.0 + 40 * static_cast<double>(lines.size()));
        // The same offset on every line imitates a zero shift, which the fit must report apart
        // from the cells.
        f->SetPosition(r.TwoTheta + 0.02);
        lines.push_back(std::move(f));
    }
    // The end is inclusive, giving 2001 points with the last at 30 + 0.02 * 2000 = 70. Computing x
    // from the index keeps rounding errors from adding up.
    for (int i = 0; i <= 2000; ++i) {
        const double x = 30 + 0.02 * i;
        double y = 5;
        for (const auto& f : lines) y += f->GetY_for_X(x);
        xy.AddXY(x, y);
    }
}

double Number(const QString& cell) {
    return cell.section(QLatin1Char(' '), 0, 0).replace(',', '.').toDouble();
}

}  // namespace

class TestCellFit : public MainWindowTest {
    Q_OBJECT
  public:
    TestCellFit() : MainWindowTest(1400, 900) {}

  private:
    // Opens the window directly on a given array, without the command and its array prompt, for
    // tests that are not about opening. It stands outside the slots section so that Qt Test does
    // not run it as a test.
    TFCellFit* NewWindow(rp::TKV_GetXY& source) {
        auto* w = new TFCellFit;
        w->SetData(source, QStringLiteral("Профиль"), rp::cmWhole);
        main->AddChild(w);
        return w;
    }

  private slots:
    void opensOnTheChosenArrayAndFindsTheCells() {
        rp::TKV_GetXYBuffer src("Две фазы");
        FillPattern(src);
        ChooseArray(src, rp::cmWhole);
        main->AddChild(new rpgui::TFCalcMax);  // the array selection needs an active window
        main->Execute(QStringLiteral("ACellFit"));
        QCOMPARE(askedPrompts, QStringList{QStringLiteral("Выбор массива для обработки")});
        // The cast gives null when another kind of window is active, such as the TFCalcMax added
        // above, so the next check also proves that the command opened its own window.
        auto* w = qobject_cast<TFCellFit*>(main->ActiveChild());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Параметры решётки — Две фазы"));
        QCOMPARE(w->XY.Count(), src.Count());
        QCOMPARE(w->ELambda->text(), QStringLiteral("1,54051"));  // Cu Kα1 at first

        w->EPhases->setPlainText(QString::fromUtf8(kPhases));
        // Combo entries are chosen by an internal key, not by the shown text, which is
        // "Постоянный" for this one.
        w->CBFon->SetComboText(QStringLiteral("constant"));
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QVERIFY(w->LastResult().has_value());
        // The cells, and the zero shift, with their errors.
        QCOMPARE(w->SGCells->RowCount(), 4);
        // Cell takes the column first and then the row. Row 0 is the header, so Cub is row 1, Hex
        // row 2 and the zero shift row 3.
        QCOMPARE(w->SGCells->Cell(0, 1), QStringLiteral("Cub"));
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(2, 1)) - 4.0) < 1e-5,
                 qPrintable(w->SGCells->Cell(2, 1)));
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(2, 2)) - 2.7) < 1e-5,
                 qPrintable(w->SGCells->Cell(2, 2)));
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(4, 2)) - 4.9) < 1e-5,
                 qPrintable(w->SGCells->Cell(4, 2)));
        QCOMPARE(w->SGCells->Cell(0, 3), QStringLiteral("Сдвиг нуля"));
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(2, 3)) - 0.02) < 1e-5,
                 qPrintable(w->SGCells->Cell(2, 3)));
        // A line a row; the model, the residual and each phase's marks on the chart.
        QCOMPARE(w->SG->RowCount(), 8);
        QCOMPARE(w->SG->Cell(2, 7), QStringLiteral("1 0 2"));
        QCOMPARE(w->xy_model.Count(), src.Count());
        // Point 1000 lies at 30 + 0.02 * 1000 = 50 degrees, between the lines, where the
        // background and the tails must be reproduced.
        QVERIFY(std::fabs(w->xy_er.GetY(1000)) < 1e-3);
        QCOMPARE(static_cast<int>(w->SeriesMarks.size()), 2);
        QCOMPARE(w->SeriesMarks[0].Title, std::string("Cub"));
        QCOMPARE(w->SeriesMarks[0].Count(), 3);
        QCOMPARE(w->SeriesMarks[1].Count(), 4);
        QVERIFY(std::fabs(w->SeriesMarks[0].X(0) - Number(w->SG->Cell(4, 1))) < 1e-3);
        // Each phase's row of marks below the profile, the second below the first.
        QVERIFY(w->SeriesMarks[0].Y(0) < 0);
        QVERIFY(w->SeriesMarks[1].Y(0) < w->SeriesMarks[0].Y(0));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Cub (кубическая): a = 4,0000")));
    }

    // "Обновить" marks the reflections of the typed cells within the profile.
    void refreshMarksTheTypedCells() {
        rp::TKV_GetXYBuffer src;
        FillPattern(src);
        TFCellFit* w = NewWindow(src);
        w->EPhases->setPlainText(QStringLiteral("Fe cubic a=2.8665 absences=I"));
        w->ARefresh->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(static_cast<int>(w->SeriesMarks.size()), 1);
        QCOMPARE(w->SeriesMarks[0].Count(), 2);  // 1 1 0 at 44.7°, 2 0 0 at 65.0°
        QVERIFY(std::fabs(w->SeriesMarks[0].X(0) - 44.67) < 0.01);
        // Refreshing draws marks only; no model is calculated.
        QCOMPARE(w->xy_model.Count(), 0);
    }

    // Phases typed wrong, no wavelength, a bad phase file: a message, and nothing changes.
    void badInputChangesNothing() {
        rp::TKV_GetXYBuffer src;
        FillPattern(src);
        TFCellFit* w = NewWindow(src);
        // The reflection has two indices instead of three.
        const QString typed = QStringLiteral("Cub cubic a=4 : 1 1\n");
        w->EPhases->setPlainText(typed);
        w->ACalc->trigger();
        w->ELambda->setText(QStringLiteral("0"));
        // Good phases go back in so that the zero wavelength is the only error left for the second
        // calculation.
        w->EPhases->setPlainText(QString::fromUtf8(kPhases));
        w->ACalc->trigger();
        const QString file = Path(QStringLiteral("bad.txt"));
        // A hexagonal cell needs c as well as a, so reading this file must fail.
        rp::SaveFileAtomically(rpgui::ToFileName(file), "Zn hexagonal a=2.67\n");
        prompts->QueueFile(file);
        w->ALoadPhases->trigger();
        // The three messages are compared as one ordered list, so an extra, missing or swapped one
        // fails the test.
        QCOMPARE(
            prompts->Texts(),
            (QStringList{QStringLiteral("Фазы, строка 1: «1 1» не является тройкой целых h k l"),
                         QStringLiteral("Длина волны должна быть положительной"),
                         QStringLiteral("bad.txt, строка 1: для системы hexagonal нужен "
                                        "параметр c")}));
        // The failed load must leave the typed phases in place, and the grid keeps only its header
        // row.
        QCOMPARE(w->EPhases->toPlainText(), QString::fromUtf8(kPhases));
        QVERIFY(!w->LastResult().has_value());
        QCOMPARE(w->xy_model.Count(), 0);
        QCOMPARE(w->SG->RowCount(), 1);
    }

    // The typed phases saved to a file and read back.
    void phaseFilesRoundTrip() {
        // The array stays empty, since saving and loading phases needs no profile.
        rp::TKV_GetXYBuffer src;
        TFCellFit* w = NewWindow(src);
        w->EPhases->setPlainText(QString::fromUtf8(kPhases));
        const QString file = Path(QStringLiteral("phases.txt"));
        prompts->QueueFile(file);
        w->ASavePhases->trigger();
        // The comparison is exact, so a changed line ending or a lost final newline would show.
        QCOMPARE(rp::ReadWholeFile(rpgui::ToFileName(file)), std::string(kPhases));
        // Cleared first, so that the final comparison can pass only if the file was really read.
        w->EPhases->clear();
        prompts->QueueFile(file);
        w->ALoadPhases->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join('|')));
        QCOMPARE(w->EPhases->toPlainText(), QString::fromUtf8(kPhases));
    }

    void texts() {
        rp::TKV_GetXYBuffer src;
        TFCellFit* w = NewWindow(src);
        QStringList shapes;
        // The shape names come from the same list the core offers, so a new shape needs no edit
        // here, while the other texts are fixed.
        for (const rp::TDecomposeChoice& c : rp::DecomposeShapes())
            shapes << QStringLiteral("item: ") + QString::fromUtf8(c.text);
        QCOMPARE(
            UserTexts(w->TSOptions),
            QStringList({"label: Фазы", "label: Анод", "item: Cr", "item: Fe", "item: Co",
                         "item: Ni", "item: Cu", "item: Mo", "item: Ag", "label: Длина волны, Å",
                         "edit: 1,54051", "label: Форма линий"}) +
                shapes +
                QStringList({"label: Фон", "item: Нет", "item: Постоянный", "item: Линейный",
                             "item: Квадратичный", "label: Веса", "item: σ = 1", "item: σ = √y",
                             "check: Уточнять сдвиг нуля", "check: Доля Коши может быть больше 1",
                             "label: Начальная интенсивность", "edit: 0",
                             "label: Начальная полуширина", "edit: 0,3", "label: Итераций",
                             "spin: 200"}));
        QCOMPARE(w->KVLForm->ComboText(), QStringLiteral("pvoigt"));
        // The anode writes its Kα1 into the wavelength.
        w->KVL->SetComboText(QStringLiteral("42"));
        QCOMPARE(w->ELambda->text(), QStringLiteral("0,70926"));
    }

    // SiC + Zn 31-90 degrees with the two phases of its reflections, for looking at the window
    // (the pictures are written when RPROFILE_SCREENSHOT_DIR is set).
    void realPattern() {
        rp::TKV_GetXYBuffer src;
        // The sample belongs to another package, so its absence skips the test instead of failing
        // it.
        if (!LoadColumns(QStringLiteral("/usr/share/doc/fityk/examples/SiC_Zn.dat"), src, 31, 90))
            QSKIP("the sample pattern of the fityk package is not installed");
        TFCellFit* w = NewWindow(src);
        w->parentWidget()->showMaximized();
        w->EPhases->setPlainText(QStringLiteral(
            "SiC cubic a=4.35 : 2 2 0, 1 1 1, 3 1 1\n"
            "Zn hexagonal a=2.67 c=4.924 : 0 0 2, 1 0 0, 1 0 1, 1 0 2, 1 0 3, 1 1 0, 1 1 2, "
            "2 0 0 = 1 1 2, 2 0 1\n"));
        w->ELambda->setText(QStringLiteral("1,54051"));
        w->CBFon->SetComboText(QStringLiteral("quadratic"));
        w->CBWeight->SetComboText(QStringLiteral("sqrt"));
        w->CBFreeMixing->setChecked(true);
        w->EHeight->setText(QStringLiteral("200"));
        w->EFwhm->setText(QStringLiteral("0,4"));
        w->ACalc->trigger();
        QVERIFY2(prompts->Calls().isEmpty(), qPrintable(prompts->Texts().join('|')));
        // Measured data gets a wider tolerance than the synthetic pattern. The start of 4.35 is
        // 0.009 away from 4.359, so the fit still has to move it.
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(2, 1)) - 4.359) < 0.005,
                 qPrintable(w->SGCells->Cell(2, 1)));
        QVERIFY2(std::fabs(Number(w->SGCells->Cell(4, 2)) - 4.924) < 0.005,
                 qPrintable(w->SGCells->Cell(4, 2)));
        const QString shots = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        // The numeric checks are done by now, so without the variable the test ends here as
        // passed. The folder must already exist, because saving does not create it and a failed
        // save fails the test.
        if (shots.isEmpty()) return;
        w->PageControl1->setCurrentWidget(w->TSGraph);
        // The wait runs the event loop so that the newly shown page is laid out and painted before
        // it is grabbed.
        QTest::qWait(200);
        QVERIFY(w->grab().save(shots + QStringLiteral("/cellfit.png")));
        w->PageControl1->setCurrentWidget(w->TSResults);
        QTest::qWait(50);
        QVERIFY(w->grab().save(shots + QStringLiteral("/cellfit_memo.png")));
        w->PageControl1->setCurrentWidget(w->TSOptions);
        QTest::qWait(50);
        QVERIFY(w->grab().save(shots + QStringLiteral("/cellfit_options.png")));
    }
};

// Supplies main with an application object and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCellFit)
#include "test_cellfit.moc"
