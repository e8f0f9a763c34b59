// Decomposition of overlapping maxima: the model going in, the lines and minimisers, the
// target, calculation and graph; the table of the window and the .tf4 files as adapters.
#include <gtest/gtest.h>

#include <cmath>

#include "../support_tolerance.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/ParallelFor.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeKernels.h"
#include "core/fitting/DecomposeTable.h"

namespace {

// One line of a profile, its members in the order of table columns 1 to 3, so that {35.6, 400,
// 0.3} reads like a row of the table.
struct TLine {
    double p, i, w;
};

rp::TFitModel Model(const std::string& shape, const std::vector<TLine>& lines) {
    rp::TFitModel m;
    for (const TLine& l : lines) m.Lines.push_back(rp::ModelLine(shape, {l.p, l.i, l.w}));
    return m;
}

// A table of lines (rows 1..M) written with the separator `sep`.
rp::TStringGrid Table(const std::vector<TLine>& lines, char sep = ',') {
    // Row 0 is the header, hence one row more than there are lines, and line k of the vector lands
    // in row k + 1. Six decimals are enough for the values used here to be read back unchanged.
    // Whoever reads the table has to pass the same `sep`.
    rp::TStringGrid t = rp::DecomposeTable(sep);
    t.SetRowCount(static_cast<int>(lines.size()) + 1);
    for (size_t k = 0; k < lines.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        t.SetCell(0, r, std::to_string(r));
        t.SetCell(1, r, rp::FormatFixed(lines[k].p, 6, 15, sep));
        t.SetCell(2, r, rp::FormatFixed(lines[k].i, 6, 15, sep));
        t.SetCell(3, r, rp::FormatFixed(lines[k].w, 6, 15, sep));
    }
    return t;
}

// The profile of the lines of `shape` on [a, b] with step h, evaluated by the fit's own
// line functions.
void Profile(rp::TKV_GetXY& xy, const std::string& shape, const std::vector<TLine>& lines, double a,
             double b, double h) {
    rp::TDecomposeFit f;
    f.SetModel(Model(shape, lines));
    const int n = static_cast<int>(std::lround((b - a) / h));
    for (int i = 0; i <= n; ++i) {
        const double x = a + i * h;
        double y = 0;
        for (int k = 1; k <= static_cast<int>(lines.size()); ++k) y += f.Line(k).GetY_for_X(x);
        xy.AddXY(x, y);
    }
}

// The relative target of a model on the data, as a direct search evaluates it.
double TargetOf(rp::TKV_GetXY& xy, const rp::TFitModel& m) {
    rp::TDecomposeFit g;
    g.SetData(&xy);
    g.SetModel(m);
    g.PrepareData();
    return g.Target(std::vector<double>(static_cast<size_t>(g.VectorLength()), 1.0));
}

// Reads with a decimal comma, so it suits tables made with the default separator and not the '.'
// ones.
double Num(const rp::TStringGrid& t, int c, int r) {
    return rp::ParseNumber(t.Cell(c, r), ',');
}

TEST(DecomposeFit, LinesAndMinimisersByName) {
    rp::TDecomposeFit f;
    rp::TFitModel m = Model("koshi15", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}});
    m.Lines[1] = rp::ModelLine("pearson_a", {2, 1, 1});
    f.SetModel(m);
    EXPECT_EQ(f.Line(3).Name, "Koshi153");
    EXPECT_EQ(f.Line(3).Kind(), rp::pkKoshi15);
    EXPECT_EQ(f.Line(2).Name, "Pearson_a2");
    EXPECT_EQ(f.LineCount(), 3);
    m.Lines[0].Shape = "voigt";
    EXPECT_THROW(f.SetModel(m), rp::Error);
    EXPECT_EQ(f.Line(1).Kind(), rp::pkKoshi15);  // the model before stays

    EXPECT_EQ(f.FindMinimiser("opti"), &f.opti);
    EXPECT_EQ(f.FindMinimiser("OPTI46")->Caption, "Метод оптимизации Нелдера-Мида / равный шаг");
    EXPECT_EQ(f.FindMinimiser("opti108"), &f.opti108);
    EXPECT_EQ(f.FindMinimiser("opti39"), nullptr);
    EXPECT_EQ(f.MethodCaption("lm"), "Метод Левенберга-Марквардта");
    // Every key of the lookup lists names a component.
    for (const auto& mk : rp::DecomposeMethods())
        EXPECT_EQ(f.FindMinimiser(mk.key) != nullptr, std::string(mk.key) != "lm") << mk.key;
}

TEST(DecomposeFit, TableToModelAndBack) {
    rp::TStringGrid t = rp::DecomposeTable(',');
    EXPECT_EQ(t.Cell(0, 0), "Линия№");
    EXPECT_EQ(t.Cell(3, 0), "Полуширина");
    EXPECT_EQ(t.Cell(1, 1), "1,00");
    EXPECT_EQ(t.Cell(3, 1), "3,00");

    const rp::TStringGrid u = Table({{35.6, 400, 0.3}, {36.25, 250.5, 0.25}}, '.');
    const rp::TFitModel m = rp::ModelFromTable(u, 2, "koshi", rp::bgNone, '.');
    ASSERT_EQ(m.Lines.size(), 2u);
    EXPECT_EQ(m.Lines[1].Value(0), 36.25);
    EXPECT_EQ(m.Lines[1].Value(1), 250.5);
    EXPECT_EQ(m.Lines[0].Value(2), 0.3);
    rp::TDecomposeFit f;
    f.SetModel(m);
    EXPECT_EQ(f.Line(2).Position(), 36.25);
    EXPECT_EQ(f.Line(1).Width_LR(), 0.3);
    EXPECT_EQ(f.Line(2).Name, "Koshi2");

    rp::TStringGrid out = rp::DecomposeTable(',');
    rp::ModelToTable(f.Model(), out, ',');
    ASSERT_EQ(out.RowCount(), 3);
    EXPECT_EQ(out.Cell(0, 2), "2");
    EXPECT_EQ(out.Cell(1, 2), "36,25000");
    EXPECT_EQ(out.Cell(2, 2), "250,50000");
    EXPECT_EQ(out.Cell(3, 1), "0,30000");

    // A cell that is not a number (or a zero width) is refused; the lines keep their model.
    rp::TStringGrid bad = u;
    bad.SetCell(2, 2, "abc");
    EXPECT_THROW(rp::ModelFromTable(bad, 2, "koshi", rp::bgNone, '.'), rp::ConvertError);
    bad = u;
    bad.SetCell(3, 2, "0");
    EXPECT_THROW(rp::ModelFromTable(bad, 2, "koshi", rp::bgNone, '.'), rp::Error);
    EXPECT_THROW(rp::ModelFromTable(u, 3, "koshi", rp::bgNone, '.'), rp::ConvertError);  // row 3
    rp::TFitModel zero = m;
    zero.Lines[1].Params[2].Value = 0;
    EXPECT_THROW(f.SetModel(zero), rp::Error);
    EXPECT_EQ(f.Line(1).Position(), 35.6);
    EXPECT_EQ(f.LineCount(), 2);
}

// What the table shows is rounded; what the user left as shown keeps the numbers behind it.
TEST(DecomposeFit, CellsLeftAsShownKeepEveryDigit) {
    rp::TFitModel shown = Model("pvoigt", {{35.123456789, 400.987654321, 0.312345678}});
    shown.Lines[0].Params[3].Value = 0.4321098765;
    shown.Background = rp::ModelBackground(rp::bgQuadratic, {21.123456789, -0.5, 1.23456789e-6});
    rp::TStringGrid t = rp::DecomposeTable(',');
    rp::ModelToTable(shown, t, ',');
    EXPECT_EQ(t.Cell(1, 1), "35,12346");
    EXPECT_EQ(t.Cell(0, 2), "Фон");
    EXPECT_EQ(t.Cell(3, 2), "1,23457E-6");  // a2 is small: the background in general format
    t.SetCell(2, 1, "500");                 // the one cell the user typed
    const rp::TFitModel back = rp::ModelFromTable(t, 1, "pvoigt", rp::bgQuadratic, ',', &shown);
    EXPECT_EQ(back.Lines[0].Value(0), 35.123456789);
    EXPECT_EQ(back.Lines[0].Value(1), 500);
    EXPECT_EQ(back.Lines[0].Value(2), 0.312345678);
    EXPECT_EQ(back.Lines[0].Value(3), 0.4321098765);
    EXPECT_EQ(rp::BackgroundValues(back), rp::BackgroundValues(shown));
    // Without the shown model the table's texts are all there is.
    EXPECT_EQ(rp::ModelFromTable(t, 1, "pvoigt", rp::bgQuadratic, ',').Lines[0].Value(0), 35.12346);
    // Another shape: the shown numbers belong to other columns.
    EXPECT_EQ(rp::ModelFromTable(t, 1, "pvoigt_a", rp::bgNone, ',', &shown).Lines[0].Value(0),
              35.12346);
}

TEST(DecomposeFit, ExactGaussianGivesZeroTarget) {
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "gauss", {{40, 100, 0.5}}, 38, 42, 0.01);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetModel(Model("gauss", {{40, 100, 0.5}}));
    f.PrepareData();
    // Zero but for the tails beyond the line's reach (below 1e-10 of its height).
    EXPECT_LT(f.Target({1.0, 1.0, 1.0}), 1e-20);
    // Any other vector misfits; half the intensity leaves a quarter of the squares.
    EXPECT_NEAR(f.Target({1.0, 0.5, 1.0}), 0.25, 1e-12);
}

// The target of a long profile is summed in fixed parts on the helper threads: the same
// value when one thread takes every part (the pool busy with another loop), and the misfit
// known from the data (the lines and background plus +-3 at every point).
TEST(DecomposeFit, LongProfileTargetOnAnyNumberOfThreads) {
    const size_t n = rp::kMisfitPartsFrom + 1001;
    rp::TFitModel m = Model("pvoigt", {{38, 500, 0.3}, {41.5, 200, 0.8}});
    m.Background = rp::ModelBackground(rp::bgLinear, {20, -0.1});
    rp::TDecomposeFit lines;
    lines.SetModel(m);
    std::vector<double> x(n), y(n);
    double sumY2 = 0;
    for (size_t i = 0; i < n; ++i) {
        x[i] = 30 + 20.0 * static_cast<double>(i) / static_cast<double>(n);
        y[i] = 20 - 0.1 * x[i] + lines.Line(1).GetY_for_X(x[i]) + lines.Line(2).GetY_for_X(x[i]) +
               (i % 2 ? 3 : -3);
        sumY2 += y[i] * y[i];
    }
    rp::TKV_GetXYBuffer xy(x, y);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetModel(m);
    f.PrepareData();
    const std::vector<double> p(static_cast<size_t>(f.VectorLength()), 1.0);
    const double pooled = f.Target(p);
    double alone = 0;
    rp::ParallelFor(2, [&](size_t k) {
        if (k == 0) alone = f.Target(p);
    });
    EXPECT_EQ(alone, pooled);
    EXPECT_TRUE(NearRel(pooled, 9.0 * static_cast<double>(n) / sumY2, 1e-9)) << pooled;
}

TEST(DecomposeFit, NothingToFit) {
    rp::TKV_GetXYBuffer zeros({1, 2, 3}, {0, 0, 0});
    rp::TKV_GetXYBuffer empty;
    for (rp::TKV_GetXYBuffer* xy : {&zeros, &empty}) {
        rp::TDecomposeFit f;
        f.SetData(xy);
        f.SetModel(Model("gauss", {{1.5, 2, 0.5}}));  // the model a refused fit leaves alone
        int steps = 0;
        f.OnStep = [&](int, double) { ++steps; };
        try {
            f.Fit(Model("koshi15", {{2, 1, 1}, {3, 1, 1}}), rp::TDecomposeOptions());
            FAIL() << "calculated on nothing";
        } catch (const rp::Error& e) {
            EXPECT_NE(std::string(e.what()).find("разделять нечего"), std::string::npos);
        }
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(f.opti.IterCount(), 0);
        const rp::TFitModel kept = f.Model();
        ASSERT_EQ(kept.Lines.size(), 1u);
        EXPECT_EQ(kept.Lines[0].Shape, "gauss");
        EXPECT_EQ(rp::LineValues(kept.Lines[0]), (std::vector<double>{1.5, 2, 0.5}));
    }
    rp::TDecomposeFit f;
    f.SetData(&zeros);
    EXPECT_THROW(f.Fit(rp::TFitModel(), rp::TDecomposeOptions()), rp::Error);  // no lines
}

// Two overlapping lines refined from a displaced start by each minimiser: the pattern search
// converges; the simplex and Powell's method (whose first line steps of 4 are far too long
// for factors near 1) may stop early, but their result is never worse than the start.
class DecomposeMethods : public ::testing::TestWithParam<const char*> {};

TEST_P(DecomposeMethods, RefinesTwoLines) {
    const std::string method = GetParam();
    const std::vector<TLine> truth = {{35.6, 400, 0.30}, {36.3, 250, 0.25}};
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi15", truth, 34.5, 37.5, 0.01);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    const rp::TFitModel start = Model("koshi15", {{35.55, 350, 0.35}, {36.35, 200, 0.2}});
    rp::TDecomposeOptions o;
    o.Method = method;
    o.Iterations = 8000;
    o.StartStep = method == "opti46" ? 0.01 : 0.1;
    int steps = 0;
    f.OnStep = [&](int, double) { ++steps; };
    const rp::TDecomposeResult r = f.Fit(start, o);
    EXPECT_EQ(steps, 0);  // no protocol asked for
    EXPECT_FALSE(r.Failed()) << r.Failure;
    EXPECT_EQ(r.Model.Lines[0].Value(0), f.Line(1).Position());
    EXPECT_EQ(r.Lines[1].Params[2].Value, r.Model.Lines[1].Value(2));

    const double end = TargetOf(xy, r.Model);
    EXPECT_LE(end, TargetOf(xy, start) * (1 + 1e-6));
    if (method == "opti46") {
        EXPECT_LT(end, TargetOf(xy, start) / 2);
    }
    if (method == "opti") {
        EXPECT_LT(end, 1e-4);
        EXPECT_NEAR(r.Lines[0].Position, 35.6, 0.005);
        EXPECT_NEAR(r.Lines[1].Position, 36.3, 0.005);
        EXPECT_NEAR(r.Lines[0].Height, 400, 2);
        EXPECT_NEAR(r.Model.Lines[1].Value(2), 0.25, 0.005);
    }
}

// The values are the method keys handed to TDecomposeOptions::Method. "lm" cannot stand here,
// because FindMinimiser gives null for it and the test uses the result for the caption.
INSTANTIATE_TEST_SUITE_P(AllMethods, DecomposeMethods,
                         ::testing::Values("opti", "opti46", "opti108"));

TEST(DecomposeFit, ShortRunKeepsTheBestVector) {
    // A simplex stopped after few evaluations usually ends on a rejected trial point; the
    // result must be the best vector evaluated, to the last digit.
    const std::vector<TLine> truth = {{35.6, 400, 0.30}, {36.3, 250, 0.25}};
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi", truth, 34.5, 37.5, 0.02);
    for (int iterations : {100, 101, 137, 250}) {
        rp::TDecomposeFit f;
        f.SetData(&xy);
        rp::TDecomposeOptions o;
        o.Method = "opti46";
        o.Iterations = iterations;
        o.Protocol = 1;
        std::vector<std::pair<int, double>> steps;
        f.OnStep = [&](int i, double e) { steps.emplace_back(i, e); };
        const rp::TDecomposeResult r =
            f.Fit(Model("koshi", {{35.5, 300, 0.4}, {36.4, 300, 0.2}}), o);
        // The protocol: one step per evaluation, numbered from 1.
        ASSERT_EQ(static_cast<int>(steps.size()), f.opti46.IterCount());
        EXPECT_EQ(steps.front().first, 1);
        double best = 1e300;
        for (const auto& s : steps) best = std::min(best, s.second);
        if (r.Stats.Mended)
            EXPECT_GE(TargetOf(xy, r.Model), best) << iterations;
        else
            EXPECT_EQ(TargetOf(xy, r.Model), best) << iterations;
    }
}

// Fixed parameters keep their values; only the free ones are fitted (and counted).
TEST(DecomposeFit, FixedParametersStayAsTheyAre) {
    const std::vector<TLine> truth = {{35.6, 400, 0.30}, {36.3, 250, 0.25}};
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "gauss", truth, 34.5, 37.5, 0.01);
    for (int i = 0; i < xy.Count(); ++i) xy.SetY(i, xy.GetY(i) + 20 + 2 * (xy.GetX(i) - 36));
    for (const char* method : {"lm", "opti"}) {
        SCOPED_TRACE(method);
        rp::TFitModel start = Model("gauss", {{35.55, 350, 0.35}, {36.3, 200, 0.25}});
        start.Lines[1].Params[rp::kParamPosition].Free = false;
        start.Lines[1].Params[rp::kParamWidth].Free = false;
        start.Background = rp::ModelBackground(rp::bgLinear, {20 - 72, 2});
        start.Background[1].Free = false;  // the slope known, the offset fitted
        rp::TDecomposeFit f;
        f.SetData(&xy);
        rp::TDecomposeOptions o;
        o.Method = method;
        o.Iterations = method == std::string("lm") ? 200 : 8000;
        const rp::TDecomposeResult r = f.Fit(start, o);
        EXPECT_EQ(r.Model.Lines[1].Value(0), 36.3);
        EXPECT_EQ(r.Model.Lines[1].Value(2), 0.25);
        EXPECT_EQ(r.Background[1], 2);
        EXPECT_TRUE(std::isnan(r.SigmaBackground[1]));
        EXPECT_FALSE(r.Lines[1].Params[0].Free);
        EXPECT_TRUE(r.Lines[1].Params[1].Free);
        EXPECT_EQ(r.Stats.FreeParameters, 3 + 1 + 1);
        EXPECT_NEAR(r.Lines[0].Position, 35.6, method == std::string("lm") ? 1e-8 : 0.005);
        EXPECT_NEAR(r.Lines[1].Height, 250, method == std::string("lm") ? 1e-6 : 2);
        EXPECT_NEAR(r.Background[0], 20 - 72, method == std::string("lm") ? 1e-6 : 0.5);
    }
    // A fixed term under a free one has no place in the fitted polynomial.
    rp::TFitModel odd = Model("gauss", truth);
    odd.Background = rp::ModelBackground(rp::bgLinear, {0, 0});
    odd.Background[0].Free = false;
    rp::TDecomposeFit f;
    f.SetData(&xy);
    EXPECT_THROW(f.Fit(odd, rp::TDecomposeOptions()), rp::Error);
}

// Any number of lines: twenty lines of a synthetic pattern are all fitted.
TEST(DecomposeFit, TwentyLinesAllFitted) {
    std::vector<TLine> truth, start;
    for (int k = 0; k < 20; ++k) {
        truth.push_back({21.0 + 3 * k, 100.0 + 15 * k, 0.4 + 0.01 * k});
        start.push_back({21.04 + 3 * k, 90.0 + 15 * k, 0.45 + 0.01 * k});
    }
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "pvoigt", truth, 19, 80, 0.02);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    rp::TDecomposeOptions o;
    o.Method = "lm";
    const rp::TDecomposeResult r = f.Fit(Model("pvoigt", start), o);
    EXPECT_FALSE(r.Failed()) << r.Failure;
    ASSERT_EQ(r.Lines.size(), 20u);
    EXPECT_EQ(r.Stats.FreeParameters, 80);
    EXPECT_LT(r.Stats.WSSR, 1e-12);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_NEAR(r.Lines[k].Position, truth[k].p, 1e-7) << k;
        EXPECT_NEAR(r.Model.Lines[k].Value(2), truth[k].w, 1e-7) << k;
    }
    rp::TKV_GetXYBuffer model, residual, lines[20];
    std::vector<rp::TKV_GetXY*> ptrs;
    for (rp::TKV_GetXYBuffer& l : lines) ptrs.push_back(&l);
    f.UpdateGraph(model, residual, ptrs);
    EXPECT_EQ(lines[19].Count(), 10 * (xy.Count() - 1));
}

TEST(DecomposeFit, UpdateGraphWithTwelveLines) {
    std::vector<TLine> lines;
    for (int k = 0; k < 12; ++k) lines.push_back({21.0 + 2 * k, 100.0 + k, 0.5});
    rp::TKV_GetXYBuffer xy;
    Profile(xy, "koshi2", lines, 20, 45, 0.05);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetModel(Model("koshi2", lines));
    rp::TKV_GetXYBuffer model, residual;
    rp::TKV_GetXYBuffer arrays[12];
    std::vector<rp::TKV_GetXY*> ptrs;
    for (rp::TKV_GetXYBuffer& a : arrays) ptrs.push_back(&a);
    f.UpdateGraph(model, residual, ptrs);

    const int n = xy.Count();
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(arrays[k].Exp_List_Enable) << k;
        ASSERT_EQ(arrays[k].Count(), 10 * (n - 1)) << k;
        EXPECT_DOUBLE_EQ(arrays[k].GetY(37), f.Line(k + 1).GetY_for_X(arrays[k].GetX(37)));
    }
    EXPECT_DOUBLE_EQ(arrays[0].GetX(3), xy.GetX(0) + 3 * ((xy.GetX(1) - xy.GetX(0)) / 10));
    ASSERT_EQ(model.Count(), n - 1);
    ASSERT_EQ(residual.Count(), n);
    for (int i = 0; i < n - 1; ++i) {
        EXPECT_NEAR(model.GetY(i), xy.GetY(i), 1e-9) << i;
        EXPECT_NEAR(residual.GetY(i), 0, 1e-9) << i;
    }
    EXPECT_EQ(residual.GetY(n - 1), residual.GetY(n - 2));

    // Fewer lines: the others are emptied and leave the selection list.
    f.SetModel(Model("koshi2", {{30, 10, 1}, {32, 10, 1}}));
    f.UpdateGraph(model, residual, ptrs);
    EXPECT_EQ(arrays[1].Count(), 10 * (n - 1));
    for (int k = 2; k < 12; ++k) {
        EXPECT_FALSE(arrays[k].Exp_List_Enable) << k;
        EXPECT_EQ(arrays[k].Count(), 0) << k;
    }
    EXPECT_NEAR(
        residual.GetY(200),
        xy.GetY(200) - f.Line(1).GetY_for_X(xy.GetX(200)) - f.Line(2).GetY_for_X(xy.GetX(200)),
        1e-9);
}

TEST(DecomposeFit, UpdateGraphOnShortProfiles) {
    rp::TDecomposeFit f;
    f.SetModel(Model("gauss", {{10, 5, 1}}));
    rp::TKV_GetXYBuffer model, residual, line;
    const std::vector<rp::TKV_GetXY*> ptrs = {&line};

    rp::TKV_GetXYBuffer one({10}, {7});
    f.SetData(&one);
    f.UpdateGraph(model, residual, ptrs);
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line.GetY(0), 5);
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.GetY(0), 5);
    ASSERT_EQ(residual.Count(), 1);
    EXPECT_EQ(residual.GetY(0), 2);

    rp::TKV_GetXYBuffer none;
    f.SetData(&none);
    f.UpdateGraph(model, residual, ptrs);
    EXPECT_EQ(line.Count(), 0);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(residual.Count(), 0);
}

TEST(DecomposeFit, TableCommands) {
    rp::TStringGrid t = rp::DecomposeTable(',');
    for (int m = 2; m <= 14; ++m) {
        rp::AddTableLine(t, "10", "1");
        ASSERT_EQ(t.RowCount(), m + 1);
        EXPECT_EQ(t.Cell(0, m), std::to_string(m));
        EXPECT_EQ(t.Cell(1, m), "1,00");  // the position of the row above
        EXPECT_EQ(t.Cell(2, m), "10");
        EXPECT_EQ(t.Cell(3, m), "1");
    }
    EXPECT_EQ(rp::ModelFromTable(t, 14, "gauss", rp::bgNone, ',').Lines.size(), 14u);

    // Delete row 2 of three: row 3 moves up, the numbers stay 1, 2.
    rp::TStringGrid u = Table({{1, 10, 1}, {2, 20, 1}, {3, 30, 1}});
    rp::DeleteTableLine(u, 2);
    ASSERT_EQ(u.RowCount(), 3);
    EXPECT_EQ(u.Cell(0, 2), "2");
    EXPECT_EQ(Num(u, 1, 2), 3);
    EXPECT_EQ(Num(u, 2, 2), 30);
    for (int row : {0, 3, -1}) EXPECT_THROW(rp::DeleteTableLine(u, row), rp::Error) << row;
    rp::DeleteTableLine(u, 2);
    try {
        rp::DeleteTableLine(u, 1);  // the only line
        FAIL();
    } catch (const rp::Error& e) {
        EXPECT_STREQ(e.what(), "Не могу удалить!");
    }
}

TEST(DecomposeFit, TableFileKeepsAtMostTheRowLimit) {
    std::vector<TLine> lines;
    for (int k = 0; k < 5; ++k) lines.push_back({30.0 + k, 100.0 * (k + 1), 0.1 * (k + 1)});
    rp::TStringGrid t = rp::DecomposeTable(',');
    rp::ModelToTable(Model("koshi", lines), t, ',');
    // Saved as numbers, without the header row and the number column.
    const std::string bytes =
        rp::FormatTableFile(t, "Разделение сложных профилей на составляющие",
                            rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers, ',');
    EXPECT_EQ(bytes.find("Линия"), std::string::npos);
    for (int limit : {2, 3, 12}) {
        rp::TStringGrid g = rp::DecomposeTable(',');
        rp::ReadTableFile(g, bytes, rp::toSkipRow0 | rp::toSkipCol0, limit, ',');
        rp::RenumberTable(g);
        const int m = g.RowCount() - 1;
        ASSERT_EQ(m, std::min(limit, 5)) << limit;
        EXPECT_EQ(g.Cell(0, m), std::to_string(m));
        EXPECT_EQ(g.Cell(0, 0), "Линия№");
        EXPECT_EQ(g.Cell(1, 2), "31,000000");
        const rp::TFitModel h = rp::ModelFromTable(g, m, "koshi", rp::bgNone, ',');
        EXPECT_EQ(h.Lines.back().Value(1), 100.0 * m);
        EXPECT_NEAR(h.Lines.back().Value(2), 0.1 * m, 1e-12);
    }
}

// A table of lines read without a window: as many columns as its lines hold numbers, so that
// the extra columns of a shape (right width, exponent, mixing) stay in their lines; read
// straight into a model, every number as the file has it.
TEST(DecomposeFit, LineTablesReadOneLinePerRow) {
    // A pseudo-Voigt table as the window saves it, five numbers a line.
    rp::TStringGrid t = rp::DecomposeTable('.');
    t.SetColCount(6);
    t.SetRowCount(3);
    const std::vector<std::vector<std::string>> rows = {{"35.6", "400", "0.3", "0.4", "0.2"},
                                                        {"36.3", "250", "0.25", "0.3", "0.7"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) t.SetCell(c + 1, r + 1, rows[size_t(r)][size_t(c)]);
    const std::string saved = rp::FormatTableFile(t, "pv", rp::toSkipRow0 | rp::toSkipCol0, '.');
    struct Case {
        const char* what;
        std::string bytes;
        int lines, columns;
        double lastMixing;  // of line 2 in pvoigt_a (0.5: the shape's default)
    } cases[] = {
        {"saved with the shape's columns", saved, 2, 6, 0.7},
        {"three numbers a line", "t\r\n 35.6 400 0.3\r\n 36.3 250 0.25\r\n", 2, 4, 0.5},
        {"ragged lines: free format", "t\r\n 35.6 400\r\n 0.3 36.3\r\n 250 0.25\r\n", 2, 4, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rp::TStringGrid g = rp::DecomposeTable('.');
        rp::ReadLineTable(g, c.bytes, 1000, '.');
        EXPECT_EQ(rp::TableLineCount(g), c.lines);
        EXPECT_EQ(g.ColCount(), c.columns);
        // In one pass, the lines' numbers beside the grid.
        rp::TStringGrid same = rp::DecomposeTable('.');
        rp::TFitModel read;
        rp::ReadLineTable(same, read, c.bytes, 1000, "pvoigt_a", '.');
        EXPECT_EQ(same.ColCount(), c.columns);
        EXPECT_EQ(same.Cell(3, 2), g.Cell(3, 2));
        for (const rp::TFitModel& m :
             {rp::ModelFromTable(g, c.lines, "pvoigt_a", rp::bgNone, '.'),
              rp::ModelFromLineTable(c.bytes, "pvoigt_a", "t.tf4"), read}) {
            ASSERT_EQ(static_cast<int>(m.Lines.size()), c.lines);
            EXPECT_EQ(m.Lines[1].Value(0), 36.3);
            EXPECT_EQ(m.Lines[1].Value(2), 0.25);
            EXPECT_EQ(m.Lines[1].Value(4), c.lastMixing);
        }
    }
}

// A file of lines into a model: every line and every digit (the grid shows six decimals);
// files that give no model are refused naming the file.
TEST(DecomposeFit, LineTableFilesAsModels) {
    std::string bytes = "many";
    for (int k = 0; k < 20; ++k) bytes += "\r\n " + std::to_string(30 + k) + ".123456789 10 0.3";
    const rp::TFitModel m = rp::ModelFromLineTable(bytes, "gauss", "many.tf4");
    ASSERT_EQ(m.Lines.size(), 20u);
    EXPECT_EQ(m.Lines[19].Value(0), 49.123456789);
    EXPECT_TRUE(m.Background.empty());
    for (const char* bad : {"title only", "t\r\n 43 100 0", "t\r\n 43 x 1"}) {
        try {
            rp::ModelFromLineTable(bad, "gauss", "t.tf4");
            FAIL() << bad;
        } catch (const rp::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("t.tf4: ", 0), 0u) << e.what();
        }
    }
}

// The rows read before a fault stay in the table, and their numbers beside it.
TEST(DecomposeFit, LineTableReadUpToAFault) {
    rp::TStringGrid g = rp::DecomposeTable(',');
    rp::TFitModel read;
    EXPECT_THROW(
        rp::ReadLineTable(g, read, "t\r\n 35.123456789 400 0.3\r\n 36 x 0.2", 1000, "gauss", ','),
        rp::Error);
    EXPECT_EQ(g.Cell(1, 1), "35,123457");
    ASSERT_EQ(read.Lines.size(), 1u);
    EXPECT_EQ(read.Lines[0].Value(0), 35.123456789);
}

// The lines a peak search found start a fit with their numbers as found, however small (an
// abscissa in radians), the shape's other parameters at their defaults.
TEST(DecomposeFit, StartFromFoundPeaks) {
    const std::vector<rp::TFoundPeak> peaks = {{0.61000012345, 100.25, 4.1e-6, 9},
                                               {0.61004, 60, 3e-6, 5}};
    const rp::TFitModel m = rp::ModelFromPeaks(peaks, "pvoigt_a");
    ASSERT_EQ(m.Lines.size(), 2u);
    EXPECT_EQ(rp::LineValues(m.Lines[0]),
              (std::vector<double>{0.61000012345, 100.25, 4.1e-6, 4.1e-6, 0.5}));
    EXPECT_TRUE(m.Background.empty());
    EXPECT_TRUE(rp::ModelFromPeaks({}, "gauss").Lines.empty());
    EXPECT_THROW(rp::ModelFromPeaks(peaks, "nothing"), rp::Error);
    EXPECT_THROW(rp::ModelFromPeaks({{30, 50, 0, 5}}, "gauss"), rp::Error);  // no width
}

TEST(DecomposeFit, SavedLineTablesHoldEveryNumber) {
    rp::TFitModel m = Model("pvoigt_a", {{35.123456789012, 400.5, 0.3}});
    const std::string bytes = rp::FormatTableFile(
        rp::LineTableGrid(m), "t", rp::toSkipRow0 | rp::toSkipCol0 | rp::toCellsAsNumbers, '.');
    EXPECT_EQ(bytes,
              "t\r\n  3.51234567890120E+0001  4.00500000000000E+0002  3.00000000000000E-0001"
              "  3.00000000000000E-0001  5.00000000000000E-0001");
}

}  // namespace
