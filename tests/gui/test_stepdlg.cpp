// The step dialogs run as the standard processing window runs them: loading and the marks,
// acceptance and cancellation with their protocol lines, the settings of each dialog and what
// they compute, mark placement by double-click, the cursor read-out and the failures.
#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"
#include "gui/preprocessing/USelectDublet.h"
#include "gui/preprocessing/USelectFon.h"
#include "gui/preprocessing/USelectFon2.h"
#include "gui/preprocessing/USelectSmooth.h"
#include "gui/preprocessing/USelectWaveLet.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVRadioGroup.h"

using namespace rpgui;

namespace {

// A sloping background 2x + 7 under a peak at 30°: 201 points from 20° to 40°.
void FillProfile(rp::TKV_GetXY& a, int n = 201) {
    // With the default n, point 100 lies at x = 30 with y = 67 + 500 = 567. At both ends the
    // Gaussian is about exp(-400), too small to change the sum, so the outer points lie on the
    // line itself: 47 at x = 20 and 87 at x = 40. The expected numbers in the tests rest on this.
    for (int i = 0; i < n; ++i) {
        const double x = 20 + 0.1 * i;
        a.AddXY(x, 2 * x + 7 + 500 * std::exp(-std::pow((x - 30) / 0.5, 2)));
    }
}

std::vector<double> Ys(const rp::TKV_GetXY& a) {
    return a.YVector();
}

// The coordinates are in axis units, not pixels, so a test can call a dialog's chart handlers
// directly, without a visible window or real mouse events.
TChartMouse MouseAt(double x, double y, bool inPlot = true) {
    TChartMouse m;
    m.x = x;
    m.y = y;
    m.inPlot = inPlot;
    m.button = Qt::LeftButton;
    return m;
}

template <class T>
T& As(TKVFormCommon& f) {
    // A wrong form type ends the program through qFatal, so the dereference below never sees a
    // null pointer. The returned reference is the caller's own form, and nothing changes owner.
    auto* d = qobject_cast<T*>(&f);
    if (!d) qFatal("unexpected form %s", f.metaObject()->className());
    return *d;
}

// The five dialogs: how to make one, whether it runs as a background step, and the header
// of an acceptance without interaction (on the test profile).
struct DialogCase {
    const char* name;
    // Each call returns a new dialog that belongs to the caller; the tests put it in a unique_ptr
    // at once.
    std::function<TFSelectCalc*()> create;
    // Selects RunDialogFon, which also takes a background buffer, instead of RunDialog.
    bool background;
    // Compared as a whole, so double and trailing spaces are part of the expected text.
    QString header;
};
const std::vector<DialogCase>& Cases() {
    // The order matters: two tests compare the row index with 0 to pick out TFSelectFon, so that
    // entry has to stay first. New dialogs can be appended and then run in every test that takes
    // its rows from this list.
    static const std::vector<DialogCase> cases = {
        {"fon", [] { return new TFSelectFon; }, true,
         QStringLiteral("Параметры фона:  Вид фона +Косой;  ")},
        {"fon2", [] { return new TFSelectFon2; }, true,
         QStringLiteral("Параметры фона:  Узловые точки:")},
        {"smooth", [] { return new TFSelectSmooth; }, false, QStringLiteral("Сглаживание ")},
        {"dublet", [] { return new TFSelectDublet; }, false, QStringLiteral("Дублет (Анод  Cr)")},
        {"wavelet", [] { return new TFSelectWaveLet; }, false,
         QStringLiteral("Вайвлет преобразование ")},
    };
    return cases;
}

}  // namespace

class TestStepDialogs : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<ScriptedPrompts> prompts;
    // Answers the modal run of a dialog with queued scripts. A test that needs the real modal loop
    // has to release it first and put a new one back before it ends.
    std::unique_ptr<ScriptedModal> modal;
    // The buffers and the protocol are members and outlive a single test, so init() has to reset
    // everything a test may change.
    rp::TKV_GetXYBuffer input{"input"};
    rp::TKV_GetXYBuffer output{"output"};
    rp::TKV_GetXYBuffer fon{"background"};
    rp::TKV_TextList protocol;

    // Runs `dlg` on the test profile; `script` works the dialog and gives the modal result.
    int Run(TFSelectCalc& dlg, bool background, QString& header,
            std::function<int(TFSelectCalc&)> script) {
        // The script is queued before the dialog runs, because the run call returns only when the
        // dialog has ended. That is also why capturing the script and the test's locals by
        // reference works: they outlive the run. The script's return value becomes the modal
        // result.
        modal->Queue([&](TKVFormCommon& f) { return script(As<TFSelectCalc>(f)); });
        return background ? dlg.RunDialogFon(input, output, protocol, header, fon)
                          : dlg.RunDialog(input, output, protocol, header);
    }

  private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        TDM::Create();
    }
    void cleanupTestCase() { TDM::Destroy(); }
    void init() {
        prompts = std::make_unique<ScriptedPrompts>();
        modal = std::make_unique<ScriptedModal>();
        input.Clear();
        input.FWavelength = 0;
        input.FWavelength2 = 0;
        FillProfile(input);
        output.Clear();
        output.AddXY(1, 1);  // something a run must replace or keep
        fon.Clear();
        fon.AddXY(2, 2);
        protocol = {"Открыт input"};
    }
    void cleanup() {
        QCOMPARE(modal->Pending(), 0);
        modal.reset();
        prompts.reset();
    }

    // Every dialog: marks on the first and the last point, the loading recalculation's lines
    // dropped, and Cancel changes nothing outside the dialog.
    void opensWithMarksOnTheEndsAndCancelKeepsEverything_data() {
        QTest::addColumn<int>("index");
        // The row carries just the index into Cases(), since a DialogCase holds a std::function
        // and is simpler to look up than to pass as test data. Two other tests reuse these rows.
        for (size_t i = 0; i < Cases().size(); ++i) QTest::newRow(Cases()[i].name) << int(i);
    }
    void opensWithMarksOnTheEndsAndCancelKeepsEverything() {
        QFETCH(int, index);
        const DialogCase& c = Cases()[size_t(index)];
        std::unique_ptr<TFSelectCalc> dlg(c.create());
        // Starts with a text so that the empty header checked below proves the run cleared it, not
        // that nobody wrote to it.
        QString header = QStringLiteral("stale");
        const int result = Run(*dlg, c.background, header, [](TFSelectCalc& d) {
            const int n = d.R_Data.Count();
            // QCOMPARE and QVERIFY leave a function with a plain return, which does not fit a
            // lambda that returns int. The scripts therefore report a failed check as mrAbort, and
            // here the comparison of the result with mrCancel catches it.
            if (n != 201 || d.LeftIndex() != 0 || d.RightIndex() != n - 1) return int(mrAbort);
            if (d.R_Left.Count() != 1 || d.R_Left.GetX(0) != d.R_Data.GetX(0)) return int(mrAbort);
            if (d.R_Right.Count() != 1 || d.R_Right.GetX(0) != d.R_Data.GetX(n - 1))
                return int(mrAbort);
            // The result curve is already complete at opening, one value for each data point,
            // although the step lines of that first calculation are gone.
            if (d.R_Calc.Count() != n || !d.StepLines().empty()) return int(mrAbort);
            return int(mrCancel);
        });
        QCOMPARE(result, int(mrCancel));
        QVERIFY(header.isEmpty());
        QCOMPARE(protocol, rp::TKV_TextList{"Открыт input"});
        QCOMPARE(output.Count(), 1);
        QCOMPARE(fon.Count(), 1);
        QVERIFY(prompts->Texts().isEmpty());
    }

    // Accepting at once: only the header line; the output (and the background) replaced by
    // the dialog's result.
    void acceptWithoutInteractionAddsOnlyTheHeader_data() {
        opensWithMarksOnTheEndsAndCancelKeepsEverything_data();
    }
    void acceptWithoutInteractionAddsOnlyTheHeader() {
        QFETCH(int, index);
        const DialogCase& c = Cases()[size_t(index)];
        std::unique_ptr<TFSelectCalc> dlg(c.create());
        QString header;
        std::vector<double> shown;
        QCOMPARE(Run(*dlg, c.background, header,
                     [&](TFSelectCalc& d) {
                         // Copied while the dialog is still open, to prove that the output
                         // receives exactly the curve the user saw when accepting.
                         shown = Ys(d.R_Calc);
                         return int(mrOk);
                     }),
                 int(mrOk));
        QCOMPARE(header, c.header);
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", c.header.toStdString()}));
        QCOMPARE(Ys(output), shown);
        QCOMPARE(output.XVector(), input.XVector());
        // The count tells the two kinds of background apart: TFSelectFon writes its line at each
        // of the 201 abscissas, TFSelectFon2 just its two nodes. The other dialogs get no
        // background buffer, so the single point from init() stays.
        if (c.background)
            QCOMPARE(fon.Count(), index == 0 ? 201 : 2);  // a line per point, or the two nodes
        else
            QCOMPARE(fon.Count(), 1);
    }

    void smoothingSettingsRecalculateAndReachTheProtocol() {
        TFSelectSmooth dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Сглаживание  (цифровая фильтрация)"));
        QCOMPARE(dlg.RGType->title(), QStringLiteral("Вид сглаживания"));
        QCOMPARE(dlg.RGType->Items(), (QStringList{"Линейное", "Кубическое ", "Медианное"}));
        QCOMPARE(dlg.RGType->ItemIndex(), 1);
        QCOMPARE(dlg.SE_W->minimum(), 3);
        QCOMPARE(dlg.SE_W->maximum(), 10);
        QCOMPARE(dlg.SE_W->value(), 5);
        // The dialog has not been shown yet, so isVisible() would be false for all its children
        // and prove nothing. isHidden() tells whether the control itself was hidden.
        QVERIFY(dlg.RGPlot->isHidden() && dlg.RGSelelect->isHidden());
        QVERIFY(!dlg.SLeft.Visible && !dlg.SRight.Visible);
        QCOMPARE(dlg.R_Calc.Caption(), std::string("Smoothing data"));
        QString header;
        Run(dlg, false, header, [](TFSelectCalc& f) {
            auto& d = As<TFSelectSmooth>(f);
            // Both this change and the click below recalculate. The protocol checked afterwards
            // has one smoothing line, so the lines of a recalculation replace those of the one
            // before instead of piling up.
            d.SE_W->setValue(7);           // cubic over 7
            d.RGType->Button(0)->click();  // linear over 7: only the last recalculation counts
            return int(mrOk);
        });
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", "Сглаживание ",
                                             "Линейное сглаживание по 7 точкам"}));
        // The output is the linear smoothing of the core over 7 points.
        rp::TKV_GetXYBuffer expected;
        // The same core step run on the same input gives the same doubles, so the comparison needs
        // no tolerance.
        rp::TKV_SmoothLine s;
        s.SetSource(&input);
        s.SetDistance(&expected);
        s.SetWidthOfBase(7);
        s.Execute();
        QCOMPARE(Ys(output), Ys(expected));
    }

    void backgroundMarksByDoubleClickAndRegions() {
        TFSelectFon dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Отделение фона"));
        QCOMPARE(dlg.RGType->title(), QStringLiteral("Вид фона "));
        QVERIFY(!dlg.RGType->isEnabled());
        QCOMPARE(dlg.RGPlot->Items(),
                 (QStringList{"между метками", "левее желтой метки", "правее красной метки",
                              "левее желтой и правее красной"}));
        // Index 3 takes the background from both outer parts, left of the yellow mark and right of
        // the red one.
        QCOMPARE(dlg.RGPlot->ItemIndex(), 3);
        QCOMPARE(dlg.BBOk->text(), QStringLiteral("Выход с подтверждением"));
        QCOMPARE(dlg.BBCancel->text(), QStringLiteral("Отменить  вычисления"));
        QString header;
        double slope = 0, intercept = 0;
        Run(dlg, true, header, [&](TFSelectCalc& f) {
            auto& d = As<TFSelectFon>(f);
            // Yellow mark (selected at start) near point 4, then the red one near point 196.
            d.Chart1DblClick(MouseAt(20.41, 0));
            // A double-click moves the mark chosen in this group, so the switch has to come before
            // the second double-click; otherwise the yellow mark would move again.
            d.RGSelelect->Button(1)->click();
            d.Chart1DblClick(MouseAt(39.58, 0));
            slope = d.KV_DelFon1.Slope();
            intercept = d.KV_DelFon1.Intercept();
            // The marks snap to the nearest point: (20.41 - 20) / 0.1 = 4.1 gives index 4, and
            // (39.58 - 20) / 0.1 = 195.8 gives index 196.
            if (d.LeftIndex() != 4 || d.RightIndex() != 196) return int(mrAbort);
            if (d.R_Right.Count() != 1 || d.R_Right.GetX(0) != d.R_Data.GetX(196))
                return int(mrAbort);
            return int(mrOk);
        });
        // The points outside the marks are so far from the peak that they lie on 2x + 7, so the
        // fitted line has to return slope 2 and intercept 7 up to rounding.
        QVERIFY(std::fabs(slope - 2) < 1e-9);
        QVERIFY(std::fabs(intercept - 7) < 1e-7);
        // The left figure equals the left index, 4, so the yellow mark's own point is not counted.
        // The right figure includes the red mark's point: 201 - 196 = 5.
        QCOMPARE(protocol,
                 (rp::TKV_TextList{"Открыт input", "Параметры фона:  Вид фона +Косой;  ",
                                   "Отделение фона", "Использованы точки:  Слева-4 Справа-5"}));
        // The background line on every abscissa; the peak stays above the floor.
        QCOMPARE(fon.Count(), 201);
        // At point 100, x = 30: the line gives 2 * 30 + 7 = 67, and 567 - 67 leaves the full peak
        // height of 500.
        QVERIFY(std::fabs(fon.GetY(100) - 67) < 1e-6);
        QVERIFY(std::fabs(output.GetY(100) - 500) < 1e-6);
        // Data and background agree here, so the plain difference would be zero up to rounding.
        // The result has to be a small positive number instead, which shows the floor this step
        // applies.
        QVERIFY(output.GetY(0) > 0 && output.GetY(0) < 1e-3);

        // The item index of RGPlot is the step's Mode: "между метками" uses the middle.
        TFSelectFon dlg2;
        protocol.clear();
        Run(dlg2, true, header, [](TFSelectCalc& d) {
            // With the marks still on the ends, the range between them is the whole profile, hence
            // "от 0 до 200" in the protocol.
            d.RGPlot->Button(0)->click();
            return int(mrOk);
        });
        QCOMPARE(protocol.back(), std::string("Использованы точки:  от 0 до 200"));
    }

    void doubleClickOnTheShownChartMovesTheRedMark() {
        TFSelectFon dlg;
        QString header;
        Run(dlg, true, header, [](TFSelectCalc& d) {
            d.resize(1000, 700);
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) return int(mrAbort);
            d.Chart1->Repaint();
            // The marks' group says how a mark is placed (a single click only reads out).
            if (!d.RGSelelect->toolTip().startsWith(QStringLiteral("Двойной щелчок по графику")))
                return int(mrAbort);
            d.RGSelelect->Button(1)->click();
            const QPoint at = d.Chart1->AxesToPixel(QPointF(35.02, 80)).toPoint();
            QTest::mouseMove(d.Chart1->Canvas(), at);
            QTest::mouseDClick(d.Chart1->Canvas(), Qt::LeftButton, Qt::NoModifier, at);
            return d.RightIndex() == 150 && d.LeftIndex() == 0 ? int(mrOk) : int(mrAbort);
        });
        QCOMPARE(protocol.back(), std::string("Использованы точки:  Слева-0 Справа-51"));
    }

    void marksOutsideTheProfileKeepTheirIndexButRecalculate() {
        TFSelectFon dlg;
        QString header;
        Run(dlg, true, header, [](TFSelectCalc& d) {
            // Valid indices run from 0 to 200. Values outside, here 500 and -3, are ignored rather
            // than clamped or stored, so both marks stay on the ends.
            d.SetRightIndex(500);
            d.SetLeftIndex(-3);
            // Far from every point (no point within 100 units): the mark stays where it was.
            d.Chart1DblClick(MouseAt(400, 0));
            const bool kept = d.RightIndex() == 200 && d.LeftIndex() == 0 && d.CurIndex() == -1 &&
                              d.R_Left.GetX(0) == 20;
            // Opening leaves the step lines empty, so two lines here prove that a recalculation
            // ran although no mark moved.
            return kept && d.StepLines().size() == 2 ? int(mrOk) : int(mrAbort);
        });
        QCOMPARE(protocol.back(), std::string("Использованы точки:  Слева-0 Справа-1"));
    }

    void readOutShowsTheNearestPoint() {
        TFSelectSmooth dlg;
        QString header;
        Run(dlg, false, header, [](TFSelectCalc& d) {
            d.Chart1MouseMove(MouseAt(30.04, 250.5));
            const QString hint = d.ReadOutHint();
            const QString calc = FormatFixed(d.R_Calc.GetY(100), 3, 15);
            if (hint != QStringLiteral("|  N=100  X=30,0000  Данные=567,000  Результат=") + calc)
                return int(mrAbort);
            if (d.Chart1->Hint() != hint) return int(mrAbort);
            if (d.StatusPanelText() != QStringLiteral("(X=30,04000,  Y=250,50)") + hint)
                return int(mrAbort);
            // Outside the plotting rectangle, and too far from every point.
            d.Chart1MouseMove(MouseAt(30.04, 250.5, false));
            const QString none = QStringLiteral("|  N=-1  X=0,0000  Данные=0,000  Результат=0,000");
            if (d.StatusPanelText() != QStringLiteral("(X=0,00000,  Y=0,00)") + none)
                return int(mrAbort);
            d.Chart1MouseMove(MouseAt(250, 1));
            if (d.CurIndex() != -1 || d.ReadOutHint() != none) return int(mrAbort);
            return int(mrCancel);
        });
    }

    void manualBackgroundPlacesNodesWhereTheMouseIs() {
        TFSelectFon2 dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Отделение фона   (в ручную)"));
        QVERIFY(dlg.RGType->isHidden() && dlg.RGPlot->isHidden());
        QVERIFY(dlg.Panel2->isHidden() && dlg.Panel3->isHidden());
        QVERIFY(!dlg.RGSelelect->isHidden());
        QString header;
        Run(dlg, true, header, [](TFSelectCalc& d) {
            // The yellow node off every data point and far from all of them: it moves, its
            // index stays, and the line through (-100, 10) and the last point is subtracted.
            d.Chart1DblClick(MouseAt(-100, 10));
            // A node takes both coordinates of the cursor, unlike the marks of TFSelectFon, which
            // sit on data points.
            if (d.R_Left.GetX(0) != -100 || d.R_Left.GetY(0) != 10 || d.LeftIndex() != 0)
                return int(mrAbort);
            d.RGSelelect->Button(1)->click();
            d.Chart1DblClick(MouseAt(39.03, 60));  // the red node at the cursor
            // The red node stays at 39.03 and does not snap to 39.0, while its index still follows
            // the nearest point: (39.03 - 20) / 0.1 = 190.3 gives 190.
            return d.R_Right.GetX(0) == 39.03 && d.RightIndex() == 190 ? int(mrOk) : int(mrAbort);
        });
        // The line through the two nodes, worked out independently: k = 50 / 139.03, about 0.3596,
        // and b about 45.96.
        const double k = (60 - 10) / (39.03 + 100), b = 60 - 39.03 * k;
        for (int i : {0, 50, 100, 200})
            QVERIFY(std::fabs(output.GetY(i) - (input.GetY(i) - b - input.GetX(i) * k)) < 1e-9);
        // At x = 20 the line gives about 53.16 while the data value is 47, so the result is about
        // -6.16. This step keeps negative values, where TFSelectFon raises them to its floor.
        QVERIFY(output.GetY(0) < 0);  // not clipped
        QCOMPARE(fon.Count(), 2);
        QCOMPARE(fon.GetX(0), -100.0);
        QCOMPARE(fon.GetX(1), 39.03);
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", "Параметры фона:  Узловые точки:"}));
    }

    void manualBackgroundWithBothNodesOnOneAbscissaKeepsTheResult() {
        TFSelectFon2 dlg;
        QString header;
        std::vector<double> before, after;
        Run(dlg, true, header, [&](TFSelectCalc& d) {
            before = Ys(d.R_Calc);
            d.Chart1DblClick(MouseAt(39.03, 60));  // yellow node
            d.RGSelelect->Button(1)->click();
            // Two nodes with equal x give no slope, since the difference of the abscissas is zero.
            // The dialog reports this once and leaves the calculated curve as it was.
            d.Chart1DblClick(MouseAt(39.03, 90));  // red node on the same abscissa
            after = Ys(d.R_Calc);
            return int(mrCancel);
        });
        QCOMPARE(prompts->Texts(), QStringList{TFSelectFon2::NodesOnOneAbscissaMessage()});
        // The result of the yellow move stays (it differs from the one at opening).
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        // The line of the last valid state: the yellow node at (39.03, 60) and the red one still
        // on the last point, (40, 87). So k = 27 / 0.97, about 27.84, and the first result value
        // is about 516.7, far from the near-zero value at opening.
        const double k = (input.GetY(200) - 60) / (40 - 39.03), b = 60 - 39.03 * k;
        QVERIFY(std::fabs(after[0] - (input.GetY(0) - b - 20 * k)) < 1e-6);
    }

    // The doublet's result computed with `l1`, `l2` and `ratio` from the test profile.
    std::vector<double> Doublet(double l1, double l2, double ratio, int shift) {
        rp::TKV_GetXYBuffer expected;
        rp::TKV_Dublet step;
        step.SetSource(&input);
        step.SetDistance(&expected);
        step.SetLalfa1(l1);
        step.SetLalfa2(l2);
        step.SetRatio(ratio);
        step.SetShiftMode(shift);
        step.Execute();
        return Ys(expected);
    }

    void doubletAnodeAndRecalculation() {
        TFSelectDublet dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Выделение дублета"));
        QCOMPARE(dlg.RGType->Items(), (QStringList{"Речингер (слева)", "Речингер (справа)"}));
        QVERIFY(!dlg.RGType->isEnabled());
        QVERIFY(!dlg.BBCalc->isHidden());
        QCOMPARE(dlg.KVL->Items(), (QStringList{"Cr", "Fe", "Co", "Ni", "Cu", "Mo", "Ag"}));
        QCOMPARE(dlg.KVL->Values(), (QStringList{"24", "26", "27", "28", "29", "42", "47"}));
        QCOMPARE(dlg.KVL->ComboText(), QStringLiteral("24"));
        QCOMPARE(dlg.LbL1->text(), QStringLiteral("2,28962000"));
        QCOMPARE(dlg.LbL2->text(), QStringLiteral("2,29351000"));
        QCOMPARE(dlg.ERatio->text(), QStringLiteral("0,500"));
        QCOMPARE(dlg.RGShift->Items(), (QStringList{"по каждой точке", "средний"}));
        QCOMPARE(dlg.RGShift->ItemIndex(), 0);
        // Another anode recalculates at once: what is accepted without "Пересчитать" is the
        // copper result, and the protocol names copper.
        QString header;
        std::vector<double> afterAnode;
        Run(dlg, false, header, [&](TFSelectCalc& f) {
            auto& d = As<TFSelectDublet>(f);
            d.KVL->SetComboText(QStringLiteral("29"));
            if (d.LbL1->text() != QStringLiteral("1,54051000") ||
                d.LbL2->text() != QStringLiteral("1,54433000") || d.StepLines().size() != 1)
                return int(mrAbort);
            afterAnode = Ys(d.R_Calc);
            d.RGShift->Button(1)->click();  // one mean shift: recalculated as well
            return int(mrOk);
        });
        QCOMPARE(afterAnode, Doublet(1.54051, 1.54433, 0.5, rp::dsPerPoint));
        QCOMPARE(header, QStringLiteral("Дублет (Анод  Cu)"));
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", "Дублет (Анод  Cu)",
                                             "Выделение дублета - Речингер слева, средний сдвиг"}));
        QCOMPARE(Ys(output), Doublet(1.54051, 1.54433, 0.5, rp::dsMean));
    }

    // Wavelengths and a ratio typed: the result is theirs and the protocol names them.
    void doubletWavelengthsAndRatioTyped() {
        TFSelectDublet dlg;
        QString header;
        Run(dlg, false, header, [](TFSelectCalc& f) {
            auto& d = As<TFSelectDublet>(f);
            d.KVL->SetComboText(QStringLiteral("29"));
            d.LbL1->setValue(1.540562);
            d.LbL2->setValue(1.544390);
            d.ERatio->setValue(0.45);
            return int(mrOk);
        });
        QCOMPARE(header,
                 QStringLiteral("Дублет (Kα1 = 1,540562 Å, Kα2 = 1,544390 Å, Kα2/Kα1 = 0,450)"));
        QCOMPARE(Ys(output), Doublet(1.540562, 1.544390, 0.45, rp::dsPerPoint));
        // The anode's lines at another ratio: the anode and the ratio.
        TFSelectDublet again;
        Run(again, false, header, [](TFSelectCalc& f) {
            auto& d = As<TFSelectDublet>(f);
            d.ERatio->setValue(0.4);
            return int(mrOk);
        });
        QCOMPARE(header, QStringLiteral("Дублет (Анод  Cr, Kα2/Kα1 = 0,400)"));
    }

    // A profile from a file that gave its wavelength (cobalt's Kα1 here) starts on that anode,
    // its wavelengths shown; one that gave its Kα1 and Kα2 starts with them; a wavelength of
    // no anode keeps the first one.
    void doubletStartsFromTheWavelengthOfTheFile() {
        const struct {
            double wavelength, wavelength2;
            QString z, kalpha1, kalpha2, header;
        } cases[] = {
            {1.78897, 0, "27", "1,78892000", "1,79278000", "Дублет (Анод  Co)"},
            {1.540598, 1.544426, "29", "1,54059800", "1,54442600",
             "Дублет (Kα1 = 1,540598 Å, Kα2 = 1,544426 Å)"},
            {0.5, 0, "24", "2,28962000", "2,29351000", "Дублет (Анод  Cr)"},
        };
        for (const auto& c : cases) {
            input.FWavelength = c.wavelength;
            input.FWavelength2 = c.wavelength2;
            TFSelectDublet dlg;
            QString header, z, kalpha1, kalpha2;
            Run(dlg, false, header, [&](TFSelectCalc& f) {
                auto& d = As<TFSelectDublet>(f);
                z = d.KVL->ComboText();
                kalpha1 = d.LbL1->text();
                kalpha2 = d.LbL2->text();
                return int(mrOk);
            });
            QCOMPARE(z, c.z);
            QCOMPARE(kalpha1, c.kalpha1);
            QCOMPARE(kalpha2, c.kalpha2);
            QCOMPARE(header, c.header);
        }
        input.FWavelength2 = 0;
    }

    void waveletSettingsAndItsErrors() {
        TFSelectWaveLet dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("FSelectWaveLet"));
        QCOMPARE(dlg.RGType->title(), QStringLiteral("Вайвлет фильтрация"));
        for (QSpinBox* s : {dlg.WaveletOrder, dlg.DecompLevel}) {
            QCOMPARE(s->minimum(), 1);
            QCOMPARE(s->maximum(), 10);
            QCOMPARE(s->value(), 3);
        }
        QString header;
        Run(dlg, false, header, [](TFSelectCalc& f) {
            auto& d = As<TFSelectWaveLet>(f);
            d.WaveletOrder->setValue(2);
            // The curve for order 2 and level 3, the last settings that work in this script.
            const std::vector<double> good = Ys(d.R_Calc);
            // 202 samples cannot be halved 8 times for a 4-tap filter.
            d.DecompLevel->setValue(8);
            // After the failure the dialog keeps the curve and the decomposition of the last good
            // run: three detail levels, although the spin box now says 8.
            if (Ys(d.R_Calc) != good || d.Decomposition().Details.size() != 3) return int(mrAbort);
            return int(mrOk);
        });
        QCOMPARE(prompts->Texts(), QStringList{QString::fromUtf8(rp::kWaveletShortSignalMessage)});
        QCOMPARE(prompts->Calls()[0].msgKind, MsgKind::Error);
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", "Вайвлет преобразование "}));
        rp::TKV_GetXYBuffer expected;
        // Level 3, not 8: accepting after the error delivers the last good result, not one for the
        // settings on display.
        rp::WaveletSmoothing(input, expected, 2, 3);
        QCOMPARE(Ys(output), Ys(expected));
    }

    // A real pattern in each shown dialog: the chart fits data, result and background, with
    // the marks on top (the background dialog gets its marks 80 points in from either end).
    void realPatternFitsTheChart_data() { opensWithMarksOnTheEndsAndCancelKeepsEverything_data(); }
    void realPatternFitsTheChart() {
        QFETCH(int, index);
        const DialogCase& c = Cases()[size_t(index)];
        QFile file(QStringLiteral("/usr/share/fityk/samples/nacl01.dat"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            QSKIP("the sample pattern of fityk is not installed");
        input.Clear();
        while (!file.atEnd()) {
            // simplified() reduces runs of blanks and the line end, so splitting at single spaces
            // gives clean fields. Lines with fewer than two fields are skipped.
            const QList<QByteArray> p = file.readLine().simplified().split(' ');
            if (p.size() >= 2) input.AddXY(p[0].toDouble(), p[1].toDouble());
        }
        QCOMPARE(input.Count(), 840);
        std::unique_ptr<TFSelectCalc> dlg(c.create());
        QString header;
        Run(*dlg, c.background, header, [&](TFSelectCalc& d) {
            d.resize(1100, 700);
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) return int(mrAbort);
            if (index == 0) {
                d.Chart1DblClick(MouseAt(d.R_Data.GetX(80), 0));
                d.RGSelelect->Button(1)->click();
                // The last index is 839, so 839 - 80 = 759 mirrors the left mark at point 80.
                d.Chart1DblClick(MouseAt(d.R_Data.GetX(759), 0));
            }
            d.Chart1MouseMove(MouseAt(d.R_Data.GetX(400), 100));
            d.Chart1->Repaint();
            QCoreApplication::processEvents();
            const double x0 = d.R_Data.GetX(0), x1 = d.R_Data.GetX(839);
            // The axis may be wider than the data but must not cut it off at either end; the
            // vertical axis also has to include zero.
            if (d.Chart1->BottomMin() > x0 || d.Chart1->BottomMax() < x1) return int(mrAbort);
            double ymax = 0;
            for (double y : d.R_Data.YVector()) ymax = std::max(ymax, y);
            if (d.Chart1->LeftMax() < ymax || d.Chart1->LeftMin() > 0) return int(mrAbort);
            // Pictures are written only when this variable names a directory; an ordinary run
            // leaves no files behind.
            const QByteArray shots = qgetenv("RPROFILE_SCREENSHOT_DIR");
            if (!shots.isEmpty() &&
                !d.grab().save(QString::fromLocal8Bit(shots) + "/" + c.name + ".png"))
                return int(mrAbort);
            return int(mrOk);
        });
        QCOMPARE(header, c.header);
        QCOMPARE(output.Count(), 840);
    }

    // Without the scripted loop: the dialog is a window of its own centred over its parent and
    // inside the screen (not maximised over everything), and its buttons end the modal run.
    void realModalRunEndsWithItsButtons() {
        // With the scripted loop gone, RunDialog() blocks in a real modal loop, so the test has to
        // act from a timer.
        modal.reset();
        QWidget owner;
        owner.setGeometry(150, 120, 400, 300);
        owner.show();
        // Both passes share the protocol. The first one adds the two lines checked at the end, and
        // the cancelled second one must add nothing, although it changes the width as well.
        for (const int want : {int(mrOk), int(mrCancel)}) {
            TFSelectSmooth dlg(&owner);
            dlg.resize(320, 240);  // small enough to be centred on its owner
            bool wasWindow = false, placed = false;
            // Started before the blocking call and fired inside its modal loop. With the dialog as
            // context object the timer cannot fire after the dialog is gone, and the captured
            // locals live until the run returns.
            QTimer::singleShot(50, &dlg, [&] {
                wasWindow = dlg.isWindow() && dlg.isVisible() && dlg.isModal();
                const QRect screen = dlg.screen()->availableGeometry();
                const QRect g = dlg.geometry();
                // Two pixels of tolerance cover the rounding of the centres of rectangles with
                // even sizes.
                placed = !(dlg.windowState() & Qt::WindowMaximized) && screen.contains(g) &&
                         (g.center() - owner.geometry().center()).manhattanLength() <= 2;
                dlg.SE_W->setValue(9);
                (want == mrOk ? dlg.BBOk : dlg.BBCancel)->click();
            });
            QString header;
            QCOMPARE(dlg.RunDialog(input, output, protocol, header), want);
            QVERIFY(wasWindow && placed);
            QVERIFY(dlg.isHidden());
        }
        QCOMPARE(protocol, (rp::TKV_TextList{"Открыт input", "Сглаживание ",
                                             "Кубическое сглаживание по 9 точкам"}));
        // cleanup() asks this object for pending scripts, so it must exist again when the test
        // ends.
        modal = std::make_unique<ScriptedModal>();
    }

    void pictureSaveAsksForAFile() {
        TFSelectSmooth dlg;
        QCOMPARE(dlg.AGSave->text(), QStringLiteral("Сохранить картинку в файле"));
        QCOMPARE(dlg.ABMP->text(), QStringLiteral("График в Clipboard в формате BMP"));
        QCOMPARE(dlg.AEMF->text(),
                 QStringLiteral("График в Clipboard в формате Enhanced Metafile  (EMF)"));
        QCOMPARE(dlg.AWMF->text(),
                 QStringLiteral("График в Clipboard в формате Windows Metafile (WMF)"));
        QCOMPARE(dlg.AGPrint->text(), QStringLiteral("Печать картинки"));
        prompts->QueueFileCancel();
        dlg.AGSave->trigger();
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filter,
                 rpgui::TChartExport::PictureFilter());
    }
};

// Creates the QApplication that widgets need before any test runs. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestStepDialogs)
#include "test_stepdlg.moc"
