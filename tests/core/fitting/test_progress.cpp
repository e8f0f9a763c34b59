// Progress sinks of the long fitting computations: fractions in order, and a stop that leaves
// the caller's table and the lines as they were.
#include <gtest/gtest.h>

#include <cmath>

#include "core/common/Format.h"
#include "core/common/Progress.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/ModelProfile.h"
#include "core/fitting/SingleMaxFit.h"

namespace {

// Two Gaussian lines on 301 points.
void TwoLines(rp::TKV_GetXY& xy) {
    // The centres lie 0.7 apart with widths of 0.3 and 0.25, and the abscissas run from 34.5 to
    // 34.5 + 0.01 * 300 = 37.5, so both maxima are inside the range.
    rp::TKV_GetXY_Gauss a, b;
    a.SetWidth_LR(0.3);
    a.SetPosition(35.6);
    a.SetMultiplier(400);
    b.SetWidth_LR(0.25);
    b.SetPosition(36.3);
    b.SetMultiplier(250);
    for (int i = 0; i <= 300; ++i) {
        const double x = 34.5 + 0.01 * i;
        xy.AddXY(x, a.GetY_for_X(x) + b.GetY_for_X(x));
    }
}

// Every start value is off the true one (35.55 against 35.6, 0.2 against 0.25), so a fit that has
// moved can be told from one put back at its start.
rp::TFitModel Start() {
    rp::TFitModel m;
    m.Lines = {rp::ModelLine("gauss", {35.55, 350, 0.35}),
               rp::ModelLine("gauss", {36.35, 200, 0.2})};
    return m;
}

// Records the fractions and stops after `stopAfter` calls (never when negative).
struct TRecorder {
    std::vector<double> fractions;
    int stopAfter = -1;
    rp::TProgressSink Sink() {
        // The sink holds a pointer to this recorder, so the recorder must outlive the call it is
        // passed to.
        return [this](double f) {
            // Storing comes before the decision, so the refusing call is counted too: with
            // stopAfter = 25 the 25th call returns false and 25 fractions remain.
            fractions.push_back(f);
            return stopAfter < 0 || static_cast<int>(fractions.size()) < stopAfter;
        };
    }
    bool Ordered() const {
        for (size_t i = 0; i < fractions.size(); ++i)
            if (fractions[i] < 0 || fractions[i] > 1 || (i && fractions[i] < fractions[i - 1]))
                return false;
        // Equal neighbours are accepted, but an empty record is not: a computation that never
        // reports must fail the check.
        return !fractions.empty();
    }
};

TEST(Progress, DecompositionReportsAndStops) {
    rp::TKV_GetXYBuffer xy;
    TwoLines(xy);
    rp::TDecomposeOptions o;
    o.Iterations = 400;
    for (const char* method : {"opti", "opti46", "opti108"}) {
        SCOPED_TRACE(method);
        o.Method = method;
        rp::TDecomposeFit fit;
        fit.SetData(&xy);
        TRecorder all;
        fit.Fit(Start(), o, all.Sink());
        EXPECT_TRUE(all.Ordered());

        TRecorder stop;
        stop.stopAfter = 25;
        // The same object has already completed a fit, so the values checked below must come from
        // the start passed to this call, not from the earlier result.
        EXPECT_THROW(fit.Fit(Start(), o, stop.Sink()), rp::Cancelled);
        EXPECT_EQ(stop.fractions.size(), 25u);
        // Line() counts from 1 and Model().Lines from 0; both checks read the first line.
        EXPECT_DOUBLE_EQ(fit.Line(1).Position(), 35.55);  // back at the start
        EXPECT_DOUBLE_EQ(fit.Model().Lines[0].Value(0), 35.55);
        EXPECT_DOUBLE_EQ(fit.Line(2).Width_LR(), 0.2);
    }
}

TEST(Progress, SingleMaximumFitsReportAndStop) {
    rp::TKV_GetXY_Koshi peak;
    peak.SetWidth_LR(0.3);
    peak.SetPosition(43.3);
    peak.SetMultiplier(900);
    rp::TKV_GetXYBuffer xy;
    for (int i = 0; i <= 200; ++i) xy.AddXY(42.3 + 0.01 * i, peak.GetY_for_X(42.3 + 0.01 * i));
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    rp::TStringGrid t = rp::SingleMaxTable();
    std::vector<std::string> memo;
    TRecorder all;
    ASSERT_TRUE(fit.Refresh(t, memo, 1.54051, '.', all.Sink()));
    EXPECT_TRUE(all.Ordered());
    EXPECT_GT(all.fractions.back(), 0.75);  // the fourth fit reports the last quarter

    TRecorder stop;
    stop.stopAfter = 3;
    EXPECT_THROW(fit.Refresh(t, memo, 1.54051, '.', stop.Sink()), rp::Cancelled);
    // A refresh without a sink afterwards runs to its end.
    EXPECT_TRUE(fit.Refresh(t, memo, 1.54051, '.'));

    // A stop in the second fit leaves every curve as the last whole refresh drew it, though the
    // maximum has moved since.
    rp::TKV_GetXYBuffer curves[4];
    fit.SetCurves(&curves[0], &curves[1], &curves[2], &curves[3]);
    ASSERT_TRUE(fit.Refresh(t, memo, 1.54051, '.'));
    std::vector<double> drawn[4], x;
    for (int k = 0; k < 4; ++k) curves[k].GetXYVectors(x, drawn[k]);
    // Without this shift a redrawn curve could equal the saved one, and the comparison below would
    // prove nothing.
    peak.SetPosition(43.35);
    xy.Clear();
    for (int i = 0; i <= 200; ++i) xy.AddXY(42.3 + 0.01 * i, peak.GetY_for_X(42.3 + 0.01 * i));
    // Each of the four fits takes a quarter of the range, so the first fraction of 0.3 or more
    // falls in the second fit (0.25 to 0.5), after the first has finished.
    EXPECT_THROW(fit.Refresh(t, memo, 1.54051, '.', [](double f) { return f < 0.3; }),
                 rp::Cancelled);
    for (int k = 0; k < 4; ++k) {
        std::vector<double> now;
        curves[k].GetXYVectors(x, now);
        EXPECT_EQ(now, drawn[k]) << k;
    }
}

TEST(Progress, DivisionStopsBetweenPasses) {
    rp::TKV_GetXYBuffer source, model, residual;
    TwoLines(source);
    rp::TProfileModel m;
    m.AddElement(rp::pkGauss, 35.5, 380, 0.3);
    m.AddElement(rp::pkGauss, 36.4, 260, 0.3);
    // The same 301 abscissas as TwoLines produces.
    const rp::TModelGrid grid{301, 34.5, 0.01};
    TRecorder stop;
    stop.stopAfter = 2;
    int passes = 0;
    EXPECT_THROW(
        rp::RunDivision(
            m, grid, source, model, residual, 10, '.', {}, [&](int) { ++passes; }, stop.Sink()),
        rp::Cancelled);
    // The second pass is counted although the sink refuses there: the pass callback runs before
    // the stop takes effect.
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(stop.fractions, (std::vector<double>{0.1, 0.2}));

    TRecorder all;
    rp::RunDivision(m, grid, source, model, residual, 4, '.', {}, {}, all.Sink());
    EXPECT_EQ(all.fractions, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

}  // namespace
