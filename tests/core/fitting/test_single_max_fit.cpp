// Single-maximum parameters: estimators and the four relative Cauchy-type fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../support_tolerance.h"
#include "core/common/Format.h"
#include "core/files/Anodes.h"
#include "core/fitting/SingleMaxFit.h"

namespace {

// Samples f on [a, b] with step h into an array.
void Sample(rp::TKV_GetXY& xy, rp::TKV_GetXY_Func& f, double a, double b, double h) {
    const int n = static_cast<int>(std::lround((b - a) / h));
    for (int i = 0; i <= n; ++i) {
        const double x = a + i * h;
        xy.AddXY(x, f.GetY_for_X(x));
    }
}

rp::TStringGrid MarkedTable() {
    rp::TStringGrid t = rp::SingleMaxTable();
    for (int r = 1; r < rp::kSingleMaxRows; ++r)
        for (int c = 0; c < rp::kSingleMaxCols; ++c) t.SetCell(c, r, "old");
    return t;
}

double Cell(const rp::TStringGrid& t, int c, int r) {
    return rp::ParseNumber(t.Cell(c, r), ',');
}

TEST(SingleMaxFit, SpacingOfCopperAt43_3) {
    const double lambda = rp::GetLalfa1(29);
    EXPECT_EQ(rp::FormatFixed(rp::InterplanarSpacing(43.3, lambda), 5, 12, ','), "2,08778");

    // A maximum sampled exactly at 43.3: the table shows the spacing with the separator given.
    rp::TKV_GetXY_Koshi2 peak;
    peak.SetWidth_LR(0.3);
    peak.SetPosition(43.3);
    peak.SetMultiplier(900);
    rp::TKV_GetXYBuffer xy;
    Sample(xy, peak, 42.3, 44.3, 0.02);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    for (char sep : {',', '.'}) {
        rp::TStringGrid t = rp::SingleMaxTable();
        std::vector<std::string> memo;
        ASSERT_TRUE(fit.Refresh(t, memo, lambda, sep));
        EXPECT_EQ(t.Cell(1, 1), sep == ',' ? "43,30000" : "43.30000");
        EXPECT_EQ(t.Cell(2, 1), sep == ',' ? "2,08778" : "2.08778");
        EXPECT_EQ(t.Cell(3, 1), sep == ',' ? "900,00" : "900.00");
    }
}

TEST(SingleMaxFit, FitsRecoverTheShapes) {
    // Asymmetric Cauchy maximum: left width 0.2, right width 0.4.
    rp::TKV_GetXY_Koshi_A peak;
    peak.SetWidth_Left(0.2);
    peak.SetWidth_Right(0.4);
    peak.SetPosition(38.45);
    peak.SetMultiplier(500);
    rp::TKV_GetXYBuffer xy;
    Sample(xy, peak, 36.5, 41.0, 0.01);
    rp::TKV_GetXYBuffer c2, c1, c2a, c1a;
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.SetCurves(&c2, &c1, &c2a, &c1a);
    rp::TStringGrid t = rp::SingleMaxTable();
    std::vector<std::string> memo;
    ASSERT_TRUE(fit.Refresh(t, memo, rp::GetLalfa1(29), ','));

    // Row 7 is the same family as the data: position, height, mean width and asymmetry.
    EXPECT_EQ(t.Cell(0, 7), "Асимм. Коши");
    EXPECT_NEAR(Cell(t, 1, 7), 38.45, 2e-3);
    EXPECT_NEAR(Cell(t, 3, 7), 500, 1.0);
    EXPECT_NEAR(Cell(t, 4, 7), 0.3, 2e-3);
    EXPECT_NEAR(Cell(t, 5, 7), 0.5, 0.01);
    EXPECT_LT(fit.opti4.TargetValue, 1e-5);
    // The symmetric fits find a width between the two sides and leave "Асимметрия" empty.
    for (int r : {4, 5}) {
        EXPECT_GT(Cell(t, 4, r), 0.2) << r;
        EXPECT_LT(Cell(t, 4, r), 0.45) << r;
        EXPECT_EQ(t.Cell(5, r), "") << r;
    }
    EXPECT_LT(Cell(t, 5, 6), 1.0);  // the asymmetric Cauchy^2 sees the longer right side
    for (int r : {1, 2, 3}) EXPECT_EQ(t.Cell(5, r), "") << r;

    // Curves: ten points per interval, the last abscissa left out, values of the shapes.
    for (const rp::TKV_GetXYBuffer* c : {&c2, &c1, &c2a, &c1a})
        EXPECT_EQ(c->Count(), 10 * (xy.Count() - 1));
    EXPECT_DOUBLE_EQ(c1a.GetX(0), xy.GetX(0));
    EXPECT_DOUBLE_EQ(c1a.GetY(15), fit.Koshi1A.GetY_for_X(c1a.GetX(15)));
    EXPECT_LT(c1a.GetX(c1a.Count() - 1), xy.GetX(xy.Count() - 1));
}

TEST(SingleMaxFit, LevenbergMarquardtIsNeverWorseThanHookeJeeves) {
    // An asymmetric intermediate Cauchy with a little deterministic ripple: none of the four
    // shapes fits exactly. Hooke-Jeeves' relative target has the same minimum as the sum of
    // squares, so Levenberg-Marquardt, which reaches that minimum, must do at least as well on
    // every row, with the same numbers in the table and in the result.
    rp::TKV_GetXY_Koshi15_A peak;
    peak.SetWidth_Left(0.25);
    peak.SetWidth_Right(0.4);
    peak.SetPosition(38.45);
    peak.SetMultiplier(500);
    rp::TKV_GetXYBuffer xy;
    for (int i = 0; i <= 300; ++i) {
        const double x = 37.0 + 0.01 * i;
        xy.AddXY(x, peak.GetY_for_X(x) + 3 * std::sin(7.3 * i));
    }
    rp::TSingleMaxFit hj, lm;
    rp::TSingleMaxOptions o;
    o.Method = "lm";
    lm.SetOptions(o);
    rp::TStringGrid th = rp::SingleMaxTable(), tl = rp::SingleMaxTable();
    std::vector<std::string> memo;
    for (auto* f : {&hj, &lm}) f->SetSource(&xy);
    ASSERT_TRUE(hj.Refresh(th, memo, rp::GetLalfa1(29), '.'));
    ASSERT_TRUE(lm.Refresh(tl, memo, rp::GetLalfa1(29), '.'));
    for (int i = 0; i < 4; ++i) {
        const rp::TSingleFitResult& a = hj.Result().Fits[i];
        const rp::TSingleFitResult& b = lm.Result().Fits[i];
        SCOPED_TRACE(b.Label);
        ASSERT_TRUE(a.Done && b.Done);
        EXPECT_EQ(a.Stats.Method, "opti");
        EXPECT_EQ(b.Stats.Method, "lm");
        EXPECT_TRUE(b.Stats.Converged) << b.Stats.Stop;
        EXPECT_LE(b.Stats.WSSR, a.Stats.WSSR * (1 + 1e-9));
        EXPECT_GT(b.Line.SigmaPosition, 0);
        EXPECT_GT(b.Line.SigmaArea, 0);
        const std::vector<std::string> cells = rp::SingleFitCells(b, '.');
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(tl.Cell(c, 4 + i), cells[static_cast<size_t>(c - 1)]);
        EXPECT_EQ(b.Position, b.Line.Position);
    }
    // One title line and the report (two lines of statistics and the line) per fit.
    const std::vector<std::string> report = rp::SingleMaxReport(lm.Result(), ',');
    ASSERT_EQ(report.size(), 4u * 4u);
    EXPECT_EQ(report[0], "Симм. Коши^2:");
    EXPECT_EQ(report[1].rfind("  Метод Левенберга-Марквардта: ", 0), 0u);
}

TEST(SingleMaxFit, TargetIsRelativeToTheEstimates) {
    rp::TKV_GetXY_Koshi peak;
    peak.SetWidth_LR(0.5);
    peak.SetPosition(30);
    peak.SetMultiplier(100);
    rp::TKV_GetXYBuffer xy;
    Sample(xy, peak, 28, 32, 0.05);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    ASSERT_TRUE(fit.CalcMaxSt.Execute());
    fit.CalcMaxPar.Min_Y = 0.65 * fit.CalcMaxSt.YMax();
    ASSERT_TRUE(fit.CalcMaxPar.Execute());
    fit.PrepareData();
    ASSERT_GT(fit.W0(), 0);

    // The start vector loads the base values themselves.
    const double t = fit.Target(rp::TSingleMaxFit::fitKoshi1A, {1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(fit.Koshi1A.Position(), fit.P0());
    EXPECT_EQ(fit.Koshi1A.Multiplier(), fit.I0());
    EXPECT_EQ(fit.Koshi1A.Width_Left(), fit.W0());
    EXPECT_EQ(fit.Koshi1A.Width_Right(), fit.W0());
    double num = 0, den = 1;
    for (int i = 0; i < xy.Count(); ++i) {
        const double d = fit.Koshi1A.GetY_for_X(xy.GetX(i)) - xy.GetY(i);
        num += d * d;
        den += xy.GetY(i) * xy.GetY(i);
    }
    EXPECT_DOUBLE_EQ(t, num / den);

    // Factors scale the base values.
    fit.Target(rp::TSingleMaxFit::fitKoshi2, {1.01, 0.5, 2.0});
    EXPECT_DOUBLE_EQ(fit.Koshi2.Position(), 1.01 * fit.P0());
    EXPECT_DOUBLE_EQ(fit.Koshi2.Multiplier(), 0.5 * fit.I0());
    EXPECT_DOUBLE_EQ(fit.Koshi2.Width_LR(), 2.0 * fit.W0());

    // The data themselves as the start: the exact shape gives a target of 0 at the true
    // factors.
    const double w = 0.5 / fit.W0(), p = 30 / fit.P0(), m = 100 / fit.I0();
    EXPECT_NEAR(fit.Target(rp::TSingleMaxFit::fitKoshi1, {p, m, w}), 0, 1e-20);
}

TEST(SingleMaxFit, MemoLines) {
    rp::TKV_GetXY_Koshi peak;
    peak.SetWidth_LR(0.5);
    peak.SetPosition(30);
    peak.SetMultiplier(100);
    rp::TKV_GetXYBuffer xy;
    Sample(xy, peak, 29, 31, 0.05);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    rp::TStringGrid t = rp::SingleMaxTable();
    std::vector<std::string> memo = {"kept"};
    ASSERT_TRUE(fit.Refresh(t, memo, rp::GetLalfa1(24), ','));
    ASSERT_EQ(memo.size(), 1u + 1u + 7u);  // kept, coefficients, one summary per row
    EXPECT_EQ(memo[0], "kept");
    EXPECT_EQ(memo[1].rfind("A=", 0), 0u);
    EXPECT_NE(memo[1].find("  B="), std::string::npos);
    EXPECT_NE(memo[1].find("  C="), std::string::npos);
    EXPECT_EQ(memo[2], "По графику: Положение\r\nПика=" + t.Cell(1, 1) +
                           "  Межплоск.=" + t.Cell(2, 1) + "  Интенсив.=" + t.Cell(3, 1) +
                           "  Полуширина=  Асимметрия=  ");
    EXPECT_EQ(memo[3].rfind("Вершина параболы: ", 0), 0u);
    EXPECT_EQ(memo[4].rfind("Центр тяжести: ", 0), 0u);
    EXPECT_EQ(memo[8].rfind("Асимм. Коши: ", 0), 0u);
    for (size_t i = 2; i < memo.size(); ++i)
        EXPECT_NE(memo[i].find("Положение\r\nПика="), std::string::npos);
    // A second refresh appends again; the memo is never cleared.
    ASSERT_TRUE(fit.Refresh(t, memo, rp::GetLalfa1(24), ','));
    EXPECT_EQ(memo.size(), 17u);
}

TEST(SingleMaxFit, EstimatorFailuresKeepRows) {
    // Empty profile: nothing changes.
    {
        rp::TKV_GetXYBuffer xy;
        rp::TSingleMaxFit fit;
        fit.SetSource(&xy);
        rp::TStringGrid t = MarkedTable();
        std::vector<std::string> memo;
        EXPECT_FALSE(fit.Refresh(t, memo, 1.5, ','));
        EXPECT_TRUE(memo.empty());
        EXPECT_EQ(t.Cell(1, 1), "old");
    }
    // Negative ordinates: the ordinate windows of the parabola and the centroid accept no
    // point, and no half-width is known, so only row 1 changes.
    {
        rp::TKV_GetXYBuffer xy({10, 11, 12}, {-3, -1, -2});
        rp::TKV_GetXYBuffer curve;
        curve.AddXY(1, 1);
        rp::TSingleMaxFit fit;
        fit.SetSource(&xy);
        fit.SetCurves(&curve, nullptr, nullptr, nullptr);
        rp::TStringGrid t = MarkedTable();
        std::vector<std::string> memo;
        ASSERT_TRUE(fit.Refresh(t, memo, 1.5, ','));
        EXPECT_EQ(t.Cell(1, 1), "11,00000");
        for (int r = 2; r <= 7; ++r) EXPECT_EQ(t.Cell(1, r), "old") << r;
        EXPECT_EQ(curve.Count(), 0);
        ASSERT_EQ(memo.size(), 8u);  // the note on the fits, then the seven summaries
        EXPECT_EQ(memo[0], "Полуширина максимума не определена: профили Коши не подбирались");
    }
}

// A small maximum on a high flat level: every Cauchy fit spreads far wider than the points,
// and by the one verdict of the fits it fails, by either method. Its row keeps its texts, its
// curve is emptied, the memo says why; the numbers stay in the result.
TEST(SingleMaxFit, FitsWiderThanTheDataFail) {
    rp::TKV_GetXYBuffer xy;
    for (int i = 0; i <= 200; ++i) {
        const double x = 40 + 0.01 * i, t = x - 41;
        xy.AddXY(x, 1000 + 10 / (1 + t * t / 0.0025));
    }
    for (const char* method : {"opti", "lm"}) {
        SCOPED_TRACE(method);
        rp::TKV_GetXYBuffer c2, c1, c2a, c1a;
        for (rp::TKV_GetXYBuffer* c : {&c2, &c1, &c2a, &c1a}) c->AddXY(0, 0);
        rp::TSingleMaxFit fit;
        fit.SetSource(&xy);
        fit.SetCurves(&c2, &c1, &c2a, &c1a);
        fit.SetOptions({method, rp::wtOne, {}});
        ASSERT_TRUE(fit.Calculate(rp::GetLalfa1(29)));
        const rp::TSingleMaxResult& r = fit.Result();
        for (const rp::TSingleFitResult& f : r.Fits) {
            EXPECT_TRUE(f.Done);
            EXPECT_EQ(f.Failure.rfind("Подгонка растянула полуширину линии №1", 0), 0u)
                << f.Failure;
            EXPECT_GT(f.Line.Fwhm, 2);
        }
        for (const rp::TKV_GetXYBuffer* c : {&c2, &c1, &c2a, &c1a}) EXPECT_EQ(c->Count(), 0);
        rp::TStringGrid t = MarkedTable();
        rp::SingleMaxToTable(r, t, ',');
        EXPECT_EQ(t.Cell(1, 1), "41,00000");
        for (int row = 4; row <= 7; ++row) EXPECT_EQ(t.Cell(1, row), "old") << row;
        const std::vector<std::string> report = rp::SingleMaxReport(r, ',');
        EXPECT_EQ(std::count_if(report.begin(), report.end(),
                                [](const std::string& l) {
                                    return l.rfind("  Подгонка не удалась: ", 0) == 0;
                                }),
                  4);
    }
}

TEST(SingleMaxFit, SinglePointGivesNoCurve) {
    rp::TKV_GetXYBuffer xy({43.3}, {250});
    rp::TKV_GetXYBuffer c2, c1, c2a, c1a;
    c1.AddXY(0, 0);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.SetCurves(&c2, &c1, &c2a, &c1a);
    rp::TStringGrid t = MarkedTable();
    std::vector<std::string> memo;
    ASSERT_TRUE(fit.Refresh(t, memo, rp::GetLalfa1(29), ','));
    EXPECT_EQ(t.Cell(2, 1), "2,08778");
    EXPECT_EQ(t.Cell(1, 3), "43,30000");  // the centre of gravity of one point
    for (const rp::TKV_GetXYBuffer* c : {&c2, &c1, &c2a, &c1a}) EXPECT_EQ(c->Count(), 0);

    // Sampling alone: no interval, no point.
    rp::TKV_GetXY_Koshi k;
    rp::TSingleMaxFit::SampleCurve(k, xy, c1);
    EXPECT_EQ(c1.Count(), 0);
}

TEST(SingleMaxFit, SampleCurveAbscissas) {
    rp::TKV_GetXYBuffer xy({0, 1, 3}, {0, 0, 0});
    rp::TKV_GetXY_Koshi k;
    rp::TKV_GetXYBuffer c;
    rp::TSingleMaxFit::SampleCurve(k, xy, c);
    ASSERT_EQ(c.Count(), 20);
    EXPECT_DOUBLE_EQ(c.GetX(0), 0);
    EXPECT_DOUBLE_EQ(c.GetX(9), 0.9);
    EXPECT_DOUBLE_EQ(c.GetX(10), 1);
    EXPECT_DOUBLE_EQ(c.GetX(11), 1.2);
    EXPECT_DOUBLE_EQ(c.GetX(19), 1 + 9 * 2.0 / 10);
    EXPECT_DOUBLE_EQ(c.GetY(10), k.GetY_for_X(1));
}

}  // namespace
