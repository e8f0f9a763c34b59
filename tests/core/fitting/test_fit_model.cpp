// The fit model as a value (lines of shapes, free and fixed parameters, background terms) and
// the one verdict on a fit's end point.
#include <gtest/gtest.h>

#include <cmath>

#include "core/common/Error.h"
#include "core/fitting/FitModel.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"

namespace {

// The first three values (position, height, width) must be given; later ones may be missing. For
// pvoigt_a the fourth value, 0.7, is taken as the right width and the fifth, the mixing, falls
// back to 0.5.
TEST(FitModel, LinesTakeTheShapesRulesForMissingValues) {
    struct Case {
        const char* shape;
        std::vector<double> values, expected;
    } cases[] = {
        {"gauss", {40, 100, 0.5}, {40, 100, 0.5}},
        {"gauss", {40, 100, 0.5, 7, 8}, {40, 100, 0.5}},   // extra values dropped
        {"koshi_a", {40, 100, 0.5}, {40, 100, 0.5, 0.5}},  // right width = left
        {"pearson", {40, 100, 0.5}, {40, 100, 0.5, 1.5}},  // default exponent
        {"pvoigt_a", {40, 100, 0.5, 0.7}, {40, 100, 0.5, 0.7, 0.5}},
    };
    for (const Case& c : cases) {
        const rp::TModelLine l = rp::ModelLine(c.shape, c.values);
        EXPECT_EQ(l.Shape, c.shape);
        EXPECT_EQ(rp::LineValues(l), c.expected) << c.shape;
        // A line built from plain values has nothing fixed, so a caller that wants a parameter
        // held must clear its Free flag afterwards.
        for (const rp::TModelParam& p : l.Params) EXPECT_TRUE(p.Free);
    }
    // An unknown shape key and a list shorter than three values are both errors: only what follows
    // the width has a default.
    EXPECT_THROW(rp::ModelLine("voigt", {1, 2, 3}), rp::Error);
    EXPECT_THROW(rp::ModelLine("gauss", {1, 2}), rp::Error);
    rp::TFitModel m;
    // One value for three terms: it becomes a0, and the missing higher terms are filled with
    // zeros.
    m.Background = rp::ModelBackground(rp::bgQuadratic, {5});
    EXPECT_EQ(rp::BackgroundValues(m), (std::vector<double>{5, 0, 0}));
}

TEST(FitModel, ConformKeepsWhatTheShapesShare) {
    rp::TFitModel m;
    m.Lines = {rp::ModelLine("pvoigt", {40, 100, 0.5, 0.8})};
    // The width is fixed before the change of shape so that the test can see where the flag goes.
    m.Lines[0].Params[rp::kParamWidth].Free = false;
    m.Background = rp::ModelBackground(rp::bgQuadratic, {1, 2, 3});
    const rp::TFitModel a = rp::ConformModel(m, "pvoigt_a", rp::bgLinear);
    // The mixing by name, the right width after the (fixed) left one.
    EXPECT_EQ(rp::LineValues(a.Lines[0]), (std::vector<double>{40, 100, 0.5, 0.5, 0.8}));
    // Index 3 is the new right width. It copies the left width's fixed state along with its value
    // 0.5; otherwise a fit could move one side of a width meant to be held.
    EXPECT_FALSE(a.Lines[0].Params[3].Free);
    // Going from quadratic to linear drops the highest term and keeps a0 and a1 unchanged.
    EXPECT_EQ(rp::BackgroundValues(a), (std::vector<double>{1, 2}));
    // From pvoigt_a to pearson neither the right width nor the mixing has a counterpart: the
    // mixing 0.8 must not slip into the exponent, which takes its default 1.5.
    const rp::TFitModel g = rp::ConformModel(a, "pearson", rp::bgNone);
    EXPECT_EQ(rp::LineValues(g.Lines[0]), (std::vector<double>{40, 100, 0.5, 1.5}));
    EXPECT_TRUE(g.Background.empty());
}

TEST(FitModel, CheckRefusesWhatNoFitStartsFrom) {
    // The line under test is placed after a sound Gaussian, so the messages must say №2: they
    // count lines from 1 and name the faulty one, not merely the first.
    auto model = [](const char* shape, std::vector<double> v) {
        rp::TFitModel m;
        m.Lines = {rp::ModelLine("gauss", {1, 1, 1}), rp::ModelLine(shape, v)};
        return m;
    };
    struct Case {
        rp::TFitModel m;
        const char* message;
    } cases[] = {
        {model("gauss", {40, 100, 0}), "Полуширина линии №2 не может быть равна нулю"},
        {model("koshi_a", {40, 100, 0.3, 0}), "Полуширина линии №2 не может быть равна нулю"},
        {model("pearson", {40, 100, 0.3, 0}),
         "Показатель степени линии №2 не может быть равен нулю"},
        {model("gauss", {40, NAN, 0.3}), "Параметр Интенсив. линии №2 не является конечным числом"},
    };
    for (const Case& c : cases) {
        try {
            rp::CheckModel(c.m);
            // Reached only if CheckModel accepted the model. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const rp::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    rp::TFitModel wrong = model("gauss", {40, 100, 0.3});
    // A line with fewer parameters than its shape has is refused as well, even though the values
    // left are sound.
    wrong.Lines[1].Params.pop_back();
    EXPECT_THROW(rp::CheckModel(wrong), rp::Error);
    rp::TFitModel fine = model("pvoigt", {40, 100, 0.3, 0});  // a mixing of 0 is a Gaussian
    EXPECT_NO_THROW(rp::CheckModel(fine));
}

TEST(FitModel, FreeParamsInTheOrderOfAFit) {
    rp::TFitModel m;
    m.Lines = {rp::ModelLine("gauss", {1, 2, 3}), rp::ModelLine("gauss", {4, 5, 6})};
    m.Lines[0].Params[1].Free = false;
    m.Background = rp::ModelBackground(rp::bgLinear);
    std::vector<std::pair<int, int>> got;
    for (const rp::TFreeParam& p : rp::FreeParams(m)) got.emplace_back(p.Line, p.Param);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                       {0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {-1, 0}, {-1, 1}}));
}

// The verdict on end points of every kind, over the abscissas 10 … 20 in steps of 0.1.
TEST(FitModel, OneVerdictOnEveryEndPoint) {
    // 101 points with a range of 10 and a step of 0.1: these set the limits the widths and centres
    // below are judged by.
    std::vector<double> x;
    for (int i = 0; i <= 100; ++i) x.push_back(10 + 0.1 * i);
    auto line = [](double position, double height, double fwhm) {
        rp::TLineResult l;
        l.Position = position;
        l.Height = height;
        l.Fwhm = fwhm;
        l.Params = {{"Position", position}, {"Multiplier", height}, {"Width", fwhm}};
        return l;
    };
    rp::TFitStatistics s;
    s.WSSR = 12;
    // The limits are inclusive at the top: a centre at 20 and a width of 10 stand, while 10.5
    // fails. A width of 0.05, half a step, counts as collapsed. Zero and infinite widths have
    // messages of their own, not those for collapsed or too wide.
    struct Case {
        const char* what;
        rp::TLineResult l;
        std::vector<double> background;
        const char* message;  // the start of it; empty: the fit stands
    } cases[] = {
        {"a sound line", line(15, 100, 0.4), {1, 2}, ""},
        {"at the edge, as wide as the range", line(20, 100, 10), {}, ""},
        {"off the points", line(1.29e8, 100, 0.4), {}, "Подгонка увела положение линии №2"},
        {"wider than the range", line(15, 100, 10.5), {}, "Подгонка растянула полуширину линии №2"},
        {"collapsed", line(15, 100, 0.05), {}, "Подгонка сжала полуширину линии №2"},
        {"no width", line(15, 100, 0), {}, "Подгонка дала линии №2 неположительную"},
        {"negative height", line(15, -1, 0.4), {}, "Подгонка дала линии №2 отрицательную"},
        {"width overflowed", line(15, 100, HUGE_VAL), {}, "Подгонка дала параметры линии №2"},
        {"background", line(15, 100, 0.4), {1, NAN}, "Подгонка дала член фона a1"},
    };
    for (const Case& c : cases) {
        // The case's line goes second, after a sound one, hence №2 in the messages.
        const std::string v = rp::FitFailure({line(12, 50, 0.3), c.l}, c.background, s, x);
        if (*c.message == 0)
            EXPECT_EQ(v, "") << c.what;
        else
            EXPECT_EQ(v.rfind(c.message, 0), 0u) << c.what << ": " << v;
    }
    // The line itself is sound here, so the verdict must come from the sum of squares alone.
    s.WSSR = NAN;
    EXPECT_NE(rp::FitFailure({line(15, 100, 0.4)}, {}, s, x), "");
    // One abscissa has no range: the widths are not judged, but a centre off it is.
    s.WSSR = 0;
    // Two equal abscissas still give a zero range; a width of 1e6 would otherwise be far too wide.
    EXPECT_EQ(rp::FitFailure({line(15, 100, 1e6)}, {}, s, {15, 15}), "");
    EXPECT_EQ(rp::FitFailure({line(1e8, 100, 1e6)}, {}, s, {15}).rfind("Подгонка увела", 0), 0u);
    // Fewer points than free parameters: wherever the search stopped, nothing is determined.
    s.Points = 2;
    s.FreeParameters = 3;
    EXPECT_EQ(rp::FitFailure({line(15, 100, 0.4)}, {}, s, {15, 15.1}),
              "Точек (2) меньше, чем подбираемых параметров (3)");
}

// A parameter that ended on a bound of its domain is marked in the memo's report.
TEST(FitModel, ReportMarksParametersOnABound) {
    rp::TLineResult l;
    l.Position = 40;
    l.Height = 0;
    l.Fwhm = 0.3;
    l.Area = 0;
    l.Params = {{"Position", 40}, {"Multiplier", 0}, {"Width", 0.3}, {"Mixing", 1}};
    l.Params[1].AtBound = true;
    l.Params[3].AtBound = true;
    // Without a background there is no row for it: two leading rows and one for the line, which is
    // therefore report[2].
    const std::vector<std::string> report = rp::FitReport(rp::TFitStatistics(), {l}, {}, {}, '.');
    ASSERT_EQ(report.size(), 3u);
    // The semicolon straight after 0.3 also shows that the width carries no mark.
    EXPECT_NE(report[2].find("интенсивность 0 (на границе); полуширина 0.3;"), std::string::npos)
        << report[2];
    EXPECT_NE(report[2].find("Mixing 1 (на границе)"), std::string::npos) << report[2];
    EXPECT_EQ(report[2].find("Width 0.3 (на"), std::string::npos) << report[2];
}

}  // namespace
