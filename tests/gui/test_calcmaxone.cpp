// The single-maximum window: layout and texts, the hand-over by its command, the refresh
// (table rows, memo lines, fitted curves), the anode read at the refresh, and short profiles.
#include <QAction>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "MainWindowTest.h"
#include "SamplePattern.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "core/files/Anodes.h"
#include "gui/fitting/UCalcMaxOne.h"
#include "gui/shell/Application.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCalcMaxOne;
using rpgui::TMainForm;

namespace {

// An asymmetric Cauchy maximum at 43.3 (left width 0.25, right width 0.35) on a background.
void FillPeak(rp::TKV_GetXY& a, double step = 0.01) {
    rp::TKV_GetXY_Koshi_A f;
    f.SetWidth_Left(0.25);
    f.SetWidth_Right(0.35);
    f.SetPosition(43.3);
    f.SetMultiplier(880);
    const int n = static_cast<int>(std::lround(2.0 / step));
    for (int i = 0; i <= n; ++i) {
        const double x = 42.3 + i * step;
        a.AddXY(x, f.GetY_for_X(x) + 20);
    }
}

}  // namespace

class TestCalcMaxOne : public MainWindowTest {
    Q_OBJECT
  public:
    TestCalcMaxOne() : MainWindowTest(1300, 850) {}

  private:
    TFCalcMaxOne* NewWindow(rp::TKV_GetXY& source) {
        auto* w = new TFCalcMaxOne;
        w->SetData(source, QStringLiteral("Пик 101"), rp::cmWhole);
        main->AddChild(w);
        return w;
    }

  private slots:
    void layoutAndTexts() {
        rp::TKV_GetXYBuffer src;
        const int plainWidth = rpgui::TKVStringGrid().ColWidth(0);
        TFCalcMaxOne* w = NewWindow(src);
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("Расчет параметров одиночного максимума — Пик 101"));
        QCOMPARE(w->SG->ColCount(), 6);
        QCOMPARE(w->SG->RowCount(), 8);
        QVERIFY(w->SG->RowSelect());
        QVERIFY(w->SG->ColWidth(0) >= static_cast<int>(std::lround(plainWidth * 1.6)));
        const QStringList header = {"Вариант расчета", "Положение\r\nПика", "Межплоск.",
                                    "Интенсив.",       "Полуширина",        "Асимметрия"};
        // Every header is readable before the first refresh: no column narrower than its text.
        const QFontMetrics fm(w->SG->horizontalHeader()->font());
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(w->SG->Cell(c, 0), header[c]);
            for (const QString& line : header[c].split("\r\n"))
                QVERIFY2(w->SG->ColWidth(c) > fm.horizontalAdvance(line), qPrintable(line));
        }
        // The anode chooser on the table's tool bar (keys: Z) and the options of the fits.
        QCOMPARE(w->KVL->Items(), (QStringList{"Cr", "Fe", "Co", "Ni", "Cu", "Mo", "Ag"}));
        QCOMPARE(w->KVL->Values(), (QStringList{"24", "26", "27", "28", "29", "42", "47"}));
        QCOMPARE(w->KVL->ComboText(), QStringLiteral("24"));
        QCOMPARE(UserTexts(w->TSOptions),
                 (QStringList{"label: Метод", "item: Хука-Дживса", "item: Левенберга-Марквардта",
                              "label: Веса", "item: σ = 1", "item: σ = √y"}));
        QCOMPARE(w->CBMethod->ComboText(), QStringLiteral("opti"));
        // The results page shows the fits' statistics.
        QVERIFY(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TSResults)));
        // The estimators named as the table names them; the parabola and the centre of
        // gravity see only the top of the maximum.
        QCOMPARE(w->Fit.CalcMaxCT.Caption, std::string("Центр тяжести"));
        QCOMPARE(w->Fit.CalcMaxPar.YFrameEnabled, 1);
        QCOMPARE(w->Fit.CalcMaxCT.YFrameEnabled, 1);
        QVERIFY(w->Chart1->LegendVisible());
        QCOMPARE(w->OfferedArrays(),
                 (std::vector<rp::TKV_GetXY*>{&w->XY, &w->xy_koshi2, &w->xy_koshi1, &w->xy_koshi2a,
                                              &w->xy_koshi1a}));
        // Nothing is computed on opening.
        QCOMPARE(w->SG->Cell(1, 1), QString());
        QCOMPARE(w->xy_koshi2.Count(), 0);
    }

    void commandHandsOverTheChosenArray() {
        rp::TKV_GetXYBuffer src("Пик");
        FillPeak(src, 0.1);
        src.SetXMin(42.95);
        src.SetXMax(43.65);
        ChooseArray(src, rp::cmFragment, QStringLiteral("Пик из окна"));
        // AskArray needs an active child window.
        rp::TKV_GetXYBuffer other;
        TFCalcMaxOne* holder = NewWindow(other);
        main->Execute(QStringLiteral("ACalcMaxOne"));
        QCOMPARE(askedPrompts, QStringList{QStringLiteral("Выбор массива для обработки")});
        auto* w = qobject_cast<TFCalcMaxOne*>(main->ActiveChild());
        QVERIFY(w && w != holder);
        QCOMPARE(w->XY.Count(), 7);  // 43.0 ... 43.6, inside the fragment
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Пик из окна"));
    }

    void refreshFillsTableMemoAndCurves() {
        rp::TKV_GetXYBuffer src;
        FillPeak(src);
        TFCalcMaxOne* w = NewWindow(src);
        w->Memo1->setPlainText(QStringLiteral("прежняя строка"));
        w->KVL->SetComboText(QStringLiteral("29"));
        w->ARefresh->trigger();
        QVERIFY(prompts->Calls().isEmpty());

        // Row 1: the data maximum at 43.3, spacing 2,08778 for copper.
        QCOMPARE(w->SG->Cell(0, 1), QStringLiteral("По графику"));
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("43,30000"));
        QCOMPARE(w->SG->Cell(2, 1), QStringLiteral("2,08778"));
        QCOMPARE(w->SG->Cell(3, 1), QStringLiteral("900,00"));
        QCOMPARE(w->SG->Cell(0, 2), QStringLiteral("Вершина параболы"));
        QCOMPARE(w->SG->Cell(0, 3), QStringLiteral("Центр тяжести"));
        const QStringList labels = {"Симм. Коши^2", "Симм. Коши", "Асимм. Коши^2", "Асимм. Коши"};
        for (int i = 0; i < 4; ++i) QCOMPARE(w->SG->Cell(0, 4 + i), labels[i]);
        // Only the asymmetric fits fill "Асимметрия"; the asymmetric Cauchy sees 0.25/0.35.
        for (int r = 1; r <= 5; ++r) QCOMPARE(w->SG->Cell(5, r), QString());
        const double asym = w->SG->Cell(5, 7).replace(',', '.').toDouble();
        QVERIFY2(std::fabs(asym - 0.25 / 0.35) < 0.05, qPrintable(w->SG->Cell(5, 7)));

        // Memo: the old line, the parabola line, seven summaries of two lines each, then per fit
        // its label, two lines of statistics and the line with its errors.
        const QStringList memo = w->Memo1->toPlainText().split('\n');
        QCOMPARE(memo.size(), 1 + 1 + 7 * 2 + 4 * 4);
        QCOMPARE(memo[0], QStringLiteral("прежняя строка"));
        QVERIFY(memo[1].startsWith(QStringLiteral("A=")));
        QCOMPARE(memo[2], QStringLiteral("По графику: Положение"));
        QCOMPARE(memo[3], QStringLiteral("Пика=43,30000  Межплоск.=2,08778  Интенсив.=900,00  "
                                         "Полуширина=  Асимметрия=  "));
        QVERIFY(memo[14].startsWith(QStringLiteral("Асимм. Коши: Положение")));
        QCOMPARE(memo[16], QStringLiteral("Симм. Коши^2:"));
        QVERIFY(memo[17].startsWith(QStringLiteral("  Метод Хука-Дживса: вычислений ")));
        QVERIFY(memo[18].startsWith(QStringLiteral("  WSSR = ")));
        QVERIFY(memo[19].startsWith(QStringLiteral("  Линия №1: положение 43,3")));

        // Levenberg-Marquardt, chosen on the options page, fits no worse.
        const rp::TSingleMaxResult byHookeJeeves = w->Fit.Result();
        w->CBMethod->SetComboText(QStringLiteral("lm"));
        w->ARefresh->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->Fit.Result().Fits[i].Stats.Method, std::string("lm"));
            QVERIFY(w->Fit.Result().Fits[i].Stats.WSSR <=
                    byHookeJeeves.Fits[i].Stats.WSSR * (1 + 1e-9));
        }
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Метод Левенберга-Марквардта")));

        // Curves: ten points per interval, on the chart.
        for (rp::TKV_GetXYforSeries* c :
             {&w->xy_koshi2, &w->xy_koshi1, &w->xy_koshi2a, &w->xy_koshi1a})
            QCOMPARE(c->Count(), 10 * (src.Count() - 1));
        QVERIFY(w->Chart1->HasSeries(&w->SeriesKoshi1A));

        // A new anode changes nothing until the next refresh.
        w->KVL->SetComboText(QStringLiteral("27"));
        QCOMPARE(w->SG->Cell(2, 1), QStringLiteral("2,08778"));
        w->ARefresh->trigger();
        QCOMPARE(
            w->SG->Cell(2, 1),
            rpgui::FormatFixed(rp::GetLalfa1(27) / 2 / std::sin(43.3 / 2 * M_PI / 180), 5, 12));
    }

    void shortProfiles() {
        // An empty array: the refresh does nothing.
        rp::TKV_GetXYBuffer empty;
        TFCalcMaxOne* w = NewWindow(empty);
        w->ARefresh->trigger();
        QCOMPARE(w->SG->Cell(1, 1), QString());
        QVERIFY(w->Memo1->toPlainText().isEmpty());

        // One point: rows of the estimators, no curve points, a note on the fits.
        rp::TKV_GetXYBuffer one({43.3}, {500});
        TFCalcMaxOne* v = NewWindow(one);
        v->KVL->SetComboText(QStringLiteral("29"));
        v->ARefresh->trigger();
        QVERIFY(prompts->Calls().isEmpty());
        QCOMPARE(v->SG->Cell(2, 1), QStringLiteral("2,08778"));
        QCOMPARE(v->xy_koshi2.Count(), 0);
        QCOMPARE(v->xy_koshi1a.Count(), 0);
        QVERIFY(
            v->Memo1->toPlainText().contains(QStringLiteral("Полуширина максимума не определена")));
    }

    // Fits that spread wider than the data (a small maximum on a high level) fail: their rows
    // stay empty, their curves too, and the window says why.
    void failedFitsAreReported() {
        rp::TKV_GetXYBuffer flat;
        for (int i = 0; i <= 200; ++i) {
            const double x = 40 + 0.01 * i, t = x - 41;
            flat.AddXY(x, 1000 + 10 / (1 + t * t / 0.0025));
        }
        TFCalcMaxOne* w = NewWindow(flat);
        w->ARefresh->trigger();
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY2(prompts->Texts()[0].startsWith(
                     QStringLiteral("Подгонка не удалась: Симм. Коши^2: Подгонка растянула")),
                 qPrintable(prompts->Texts()[0]));
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("41,00000"));
        for (int row = 4; row <= 7; ++row) QCOMPARE(w->SG->Cell(1, row), QString());
        QCOMPARE(w->xy_koshi2.Count(), 0);
        QCOMPARE(w->Memo1->toPlainText().count(QStringLiteral("Подгонка не удалась: ")), 4);
    }

    // Screenshots for looking at the window (written when RPROFILE_SCREENSHOT_DIR is set).
    void screenshot() {
        const QString dir = qEnvironmentVariable("RPROFILE_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("RPROFILE_SCREENSHOT_DIR not set");
        rp::TKV_GetXYBuffer src;
        if (!LoadColumns(QStringLiteral("/usr/share/fityk/samples/SiC_Zn.dat"), src, 42.4, 44.0))
            FillPeak(src);
        TFCalcMaxOne* w = NewWindow(src);
        w->KVL->SetComboText(QStringLiteral("29"));
        w->parentWidget()->showMaximized();
        w->ARefresh->trigger();
        QTest::qWait(200);
        QVERIFY(w->grab().save(dir + QStringLiteral("/calcmaxone.png")));
        // Levenberg-Marquardt with σ = √y, and the fits' statistics on the results page.
        w->CBMethod->SetComboText(QStringLiteral("lm"));
        w->CBWeight->SetComboText(QStringLiteral("sqrt"));
        w->ARefresh->trigger();
        w->PageControl1->setCurrentWidget(w->TSResults);
        QTest::qWait(100);
        QVERIFY(w->grab().save(dir + QStringLiteral("/calcmaxone_results.png")));
        w->PageControl1->setCurrentWidget(w->TSOptions);
        QTest::qWait(50);
        QVERIFY(w->grab().save(dir + QStringLiteral("/calcmaxone_options.png")));
    }
};

QTEST_MAIN(TestCalcMaxOne)
#include "test_calcmaxone.moc"
