#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/UKV_GetXY_Func.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Residual on x = 0..10 (step 1) with the given ordinates.
void Fill(TKV_GetXY& r, double (*y)(double)) {
    for (int i = 0; i <= 10; ++i) r.AddXY(i, y(i));
}

// Symmetric Gauss at 5 with width 1 (range 3..7) and height 2.
void MakeGauss(TKV_GetXY_Gauss& g) {
    g.SetWidth_LR(1);
    g.SetPosition(5);
    g.SetMultiplier(2);
}

}  // namespace

TEST(ParamTables, ResizingKeepsEntriesAndGivesDefaults) {
    TKV_GetXY_Gauss_A f;  // any object with parameter tables
    f.SetParamCount(5);
    f.SetParamName(4, "Extra");
    f.SetParamMode(4, 3);
    f.SetParamCount(3);
    EXPECT_EQ(f.ParamCount(), 3);
    EXPECT_EQ(f.ParamName(2), "Width_Left");
    f.SetParamCount(4);
    EXPECT_EQ(f.ParamName(3), "?");
    EXPECT_EQ(f.ParamRole(3), 0);
    EXPECT_EQ(f.ParamMode(3), 1);
    EXPECT_EQ(f.ParamDelta(3), 0);
    EXPECT_EQ(f.ParamStep(3), 1.0);

    f.SetParamName(0, std::string(40, 'a'));
    EXPECT_EQ(f.ParamName(0), std::string(32, 'a'));
    f.SetParamName(1, "Полуширина_левого_крыла_профиля_№1");  // 34 letters, cut by letters
    EXPECT_EQ(f.ParamName(1), "Полуширина_левого_крыла_профиля_");
}

TEST(ParamTables, StepParamScalesByMode) {
    const struct {
        int mode;
        double factor;
    } modes[] = {{0, 0}, {1, 1}, {2, 0.5}, {3, 0.1}, {4, 2}, {5, 10}, {6, 0}, {-1, 0}};
    for (const auto& m : modes) {
        TKV_GetXY_Koshi k;
        k.SetMultiplier(100);
        k.SetParamMode(1, m.mode);
        k.SetParamStep(1, 3);
        k.SetParamDelta(1, 0.5);
        k.StepParam(1);
        EXPECT_DOUBLE_EQ(k.Multiplier(), 100 + 3 * m.factor * 0.5) << "mode " << m.mode;
    }
    // A forbidden parameter stays put even for an infinite increment.
    TKV_GetXY_Koshi k;
    k.SetParamMode(0, 0);
    k.SetParamDelta(0, INFINITY);
    k.StepParam(0);
    EXPECT_EQ(k.Position(), 0);

    // Stepping goes through the setting rules: a moved position moves the range.
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    g.SetParamDelta(0, 0.25);
    g.StepParam(0);
    EXPECT_EQ(g.Position(), 5.25);
    EXPECT_EQ(g.RangeMin(), 3.25);
    EXPECT_EQ(g.RangeMax(), 7.25);
}

TEST(ParamTables, IncrementsByRoleFromTheResidual) {
    // Ordinates y = x - 4 over 0..10; the Gauss occupies 3..7 with centre 5.
    TKV_GetXYBuffer r;
    Fill(r, [](double x) { return x - 4; });
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    g.TKV_GetXY_Main::EstimateSteps(r, false, 1.0);
    EXPECT_NEAR(g.ParamDelta(0), 0.0158143772614, 1e-12);   // position, weighted by F
    EXPECT_NEAR(g.ParamDelta(1), 0.901390437291, 1e-12);    // height
    EXPECT_NEAR(g.ParamDelta(2), -std::sqrt(0.32), 1e-14);  // tails against the inner part
    EXPECT_EQ(g.Position(), 5);                             // without Apply nothing moves

    // Left and right widths weigh the residual alone (y = x): left g=3, p=4, m=5 gives
    // (9 + 16 - 16 - 25) / 9; right g=5, p=7, m=7 gives -(25 + 36 + 49 - 49) / 9.
    TKV_GetXYBuffer lin;
    Fill(lin, [](double x) { return x; });
    TKV_GetXY_Gauss_A a;
    a.SetWidth_Left(1);
    a.SetWidth_Right(1);
    a.SetPosition(5);
    a.TKV_GetXY_Main::EstimateSteps(lin, false, 0.5);
    EXPECT_NEAR(a.ParamDelta(2), -4.0 / 3 * 0.5, 1e-14);
    EXPECT_NEAR(a.ParamDelta(3), -std::sqrt(61.0) / 3 * 0.5, 1e-14);

    // A role outside 1..5 gives no increment.
    a.SetParamRole(3, 9);
    a.SetParamDelta(3, 7);
    a.TKV_GetXY_Main::EstimateSteps(lin, false, 1.0);
    EXPECT_EQ(a.ParamDelta(3), 0);
}

TEST(ParamTables, ZeroResidualAndForbiddenModesMoveNothing) {
    TKV_GetXYBuffer zeros;
    Fill(zeros, [](double) { return 0.0; });
    TKV_GetXY_Pirson_A p;
    p.SetWidth_Left(1.2);
    p.SetWidth_Right(0.8);
    p.SetDegree(1.5);
    p.SetPosition(5);
    p.SetMultiplier(40);
    p.EstimateSteps(zeros, true, 1 / std::sqrt(16.5));
    for (int i = 0; i < p.ParamCount(); ++i) EXPECT_EQ(p.ParamDelta(i), 0) << i;
    EXPECT_EQ(p.Position(), 5);
    EXPECT_EQ(p.Multiplier(), 40);
    EXPECT_EQ(p.Width_Left(), 1.2);
    EXPECT_EQ(p.Degree(), 1.5);

    TKV_GetXYBuffer r;
    Fill(r, [](double x) { return x - 4; });
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    for (int i = 0; i < g.ParamCount(); ++i) g.SetParamMode(i, 0);
    g.EstimateSteps(r, true, 1.0);
    EXPECT_NE(g.ParamDelta(1), 0);
    EXPECT_EQ(g.Position(), 5);
    EXPECT_EQ(g.Multiplier(), 2);
    EXPECT_EQ(g.Width_LR(), 1);
}

TEST(ParamTables, FunctionIncrementsAreDividedByTheCurrentHeight) {
    TKV_GetXYBuffer r;
    Fill(r, [](double x) { return x - 4; });
    TKV_GetXY_Gauss raw;
    MakeGauss(raw);
    raw.TKV_GetXY_Main::EstimateSteps(r, false, 1.0);

    // Without Apply: every increment over |Multiplier| + 1 = 3.
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    g.EstimateSteps(r, false, 1.0);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(g.ParamDelta(i), raw.ParamDelta(i) / 3) << i;
    EXPECT_EQ(g.Multiplier(), 2);

    // With Apply: all raw increments come from the unchanged parameters, but the width's
    // divisor uses the height already stepped.
    TKV_GetXY_Gauss h;
    MakeGauss(h);
    h.EstimateSteps(r, true, 1.0);
    double d0 = raw.ParamDelta(0) / 3, d1 = raw.ParamDelta(1) / 3;
    double m1 = 2 + d1;
    EXPECT_DOUBLE_EQ(h.Position(), 5 + d0);
    EXPECT_DOUBLE_EQ(h.Multiplier(), m1);
    EXPECT_DOUBLE_EQ(h.ParamDelta(2), raw.ParamDelta(2) / (std::fabs(m1) + 1));
    EXPECT_DOUBLE_EQ(h.Width_LR(), 1 + h.ParamDelta(2));
}

TEST(ParamTables, RootApplyStepsEachParameterBeforeTheNext) {
    // The root's Apply moves the position at once; the later parameters see the moved range
    // (A and B) but the centre taken at the start.
    TKV_GetXYBuffer r;
    Fill(r, [](double x) { return x - 4; });
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    g.SetParamMode(1, 0);
    g.SetParamDelta(0, 0);
    g.TKV_GetXY_Main::EstimateSteps(r, true, 100.0);
    double d0 = 0.0158143772614 * 100;
    EXPECT_NEAR(g.Position(), 5 + d0, 1e-9);
    EXPECT_NEAR(g.RangeMin(), 3 + d0, 1e-9);
    // Width: range 4.58..8.58 (g=5, p=6, o=8, e=9), centre still 5:
    // q = |x-5|(x-4): 0, 2, 6, 12, 20 for x = 5..9.
    double s = (0 + 4) - (4 + 36 + 144) + (144 + 400);
    EXPECT_NEAR(g.ParamDelta(2), std::sqrt(s / 25) * 100, 1e-9);
}

TEST(ParamTables, ResidualOutsideTheRangeClampsToItsEnds) {
    // The function sits at 5; the residual lies at 100..110: every index clamps to 0, so the
    // sums run over the first point only.
    TKV_GetXYBuffer far;
    for (int i = 0; i <= 10; ++i) far.AddXY(100 + i, 2 + i);
    TKV_GetXY_Gauss_A a;
    a.SetPosition(5);
    a.TKV_GetXY_Main::EstimateSteps(far, false, 1.0);
    EXPECT_EQ(a.ParamDelta(2), 0);  // left: +y0^2 - y0^2
    EXPECT_EQ(a.ParamDelta(3), 0);
    // ... and to its last point for a residual left of the range.
    TKV_GetXYBuffer left;
    for (int i = 0; i <= 10; ++i) left.AddXY(i * 0.2, 2 + i);  // 0..2, the range is 3..7
    TKV_GetXY_Gauss g;
    MakeGauss(g);
    g.TKV_GetXY_Main::EstimateSteps(left, false, 1.0);
    double f = g.GetY_for_X(2);
    EXPECT_DOUBLE_EQ(g.ParamDelta(1), 12 * f);  // one point: sqrt((12 f)^2 / 1)
}
