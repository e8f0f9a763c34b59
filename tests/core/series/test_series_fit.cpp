#include "core/series/SeriesFit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "core/common/Error.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/SumModel.h"
#include "series_support.h"

namespace {

using series_test::LoadGenerated;
using series_test::Pattern;
using series_test::StartNearTruth;
using series_test::TruthAt;

rp::TSeriesFitOptions Options(const char* method = "lm") {
    rp::TSeriesFitOptions o;
    o.Shape = "gauss";
    o.Method = method;
    return o;
}

std::vector<rp::TSeriesRow> RunSeries(const std::vector<std::string>& files,
                                      const rp::TSeriesPlan& plan,
                                      const rp::TSeriesFitOptions& o = Options()) {
    std::vector<rp::TSeriesRow> rows;
    rp::FitSeries(files, StartNearTruth(), o, plan, LoadGenerated,
                  [&](const rp::TSeriesRow& r) { rows.push_back(r); });
    return rows;
}

std::vector<std::string> Files(size_t n) {
    std::vector<std::string> f;
    for (size_t i = 0; i < n; ++i) f.push_back("p" + std::to_string(i));
    return f;
}

// A line drifting in position and width under noise, by Levenberg-Marquardt and by a direct
// search, and on a sloping background fitted with it: every pattern is good, each fitted
// parameter lies within four of its standard errors of the truth, and about two thirds lie
// within one (the errors are neither too small nor too large).
TEST(SeriesFit, FollowsADriftingLineWithinItsErrors) {
    struct Case {
        const char* method;
        bool background;
    } cases[] = {{"lm", false}, {"opti", false}, {"lm", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.background ? " with a background" : ""));
        rp::TSeriesFitOptions o = Options(c.method);
        if (c.background) o.Background = rp::bgLinear;
        std::vector<rp::TSeriesRow> rows;
        rp::FitSeries(
            Files(16), StartNearTruth(), o, {},
            [&](rp::TKV_GetXY& xy, const std::string& file) {
                std::vector<double> x, y;
                Pattern(std::stoul(file.substr(1)), 5.0, x, y);
                // 200 - 2 (x - 42): a background falling from 200 to 194 over the range.
                for (size_t i = 0; i < x.size(); ++i)
                    xy.AddXY(x[i], y[i] + (c.background ? 200 - 2 * (x[i] - 42) : 0));
            },
            [&](const rp::TSeriesRow& r) { rows.push_back(r); });
        ASSERT_EQ(rows.size(), 16u);
        int within1 = 0, values = 0;
        for (const rp::TSeriesRow& r : rows) {
            SCOPED_TRACE("pattern " + std::to_string(r.Index));
            ASSERT_EQ(r.Status, rp::TPatternStatus::Good) << r.Message;
            ASSERT_EQ(r.Lines.size(), 1u);
            const rp::TSeriesLine& l = r.Lines[0];
            const series_test::Truth t = TruthAt(r.Index);
            std::vector<std::array<double, 3>> pairs = {{l.Position, l.SigmaPosition, t.position},
                                                        {l.Height, l.SigmaHeight, t.height},
                                                        {l.Fwhm, l.SigmaFwhm, t.fwhm}};
            if (c.background) {
                ASSERT_EQ(r.Background.size(), 2u);
                pairs.push_back({r.Background[0], r.SigmaBackground[0], 200 + 2 * 42.0});
                pairs.push_back({r.Background[1], r.SigmaBackground[1], -2});
            }
            for (const auto& p : pairs) {
                ASSERT_TRUE(p[1] > 0) << p[1];
                EXPECT_LT(std::fabs(p[0] - p[2]), 4 * p[1])
                    << p[0] << " ± " << p[1] << " vs " << p[2];
                within1 += std::fabs(p[0] - p[2]) < p[1];
                ++values;
            }
            // Noise of 5 on a height of 1000: chi2_red near 25.
            EXPECT_GT(r.Chi2Red, 15);
            EXPECT_LT(r.Chi2Red, 35);
            EXPECT_EQ(r.Points, 301);
            EXPECT_NEAR(l.Area, 1000 * 0.5 * t.fwhm * std::sqrt(3.14159265 / 0.6931),
                        5 * l.SigmaArea);
            ASSERT_EQ(l.Params.size(), 1u);
            EXPECT_EQ(l.Params[0].Name, "width");
        }
        EXPECT_GE(within1, values * 45 / 100);
        EXPECT_LE(within1, values * 90 / 100);
    }
}

// A file that cannot be read is a failed row with its message; the next pattern starts from
// the last good one and the series goes on.
TEST(SeriesFit, BadFileInTheMiddleIsReportedAndTheSeriesGoesOn) {
    std::vector<std::string> files = Files(8);
    files[4] = "bad4";
    const std::vector<rp::TSeriesRow> rows = RunSeries(files, {});
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[4].Status, rp::TPatternStatus::Failed);
    EXPECT_EQ(rows[4].Message, "Invalid numeric input");
    EXPECT_EQ(rows[4].File, "bad4");
    EXPECT_EQ(rows[4].Lines.size(), 1u);
    EXPECT_TRUE(std::isnan(rows[4].Lines[0].Position));
    for (size_t i : {0, 1, 2, 3, 5, 6, 7}) {
        EXPECT_EQ(rows[i].Status, rp::TPatternStatus::Good) << i << ": " << rows[i].Message;
        EXPECT_NEAR(rows[i].Lines[0].Position, TruthAt(i).position, 0.002) << i;
    }
}

// A pattern far off the others is marked, and the next pattern starts from the last good
// result: a second, unmodelled line makes R_wp jump; a pattern of zeros cannot be fitted; a
// single high point draws the line onto it, narrower than the points' spacing.
TEST(SeriesFit, MarkedPatternsLeaveTheStartAsItWas) {
    struct Case {
        const char* what;
        double extra;  // the height of a second line at 44.2
        bool replace;  // the pattern is that line alone
        double spike;  // the height of one point at 43.06
        rp::TPatternStatus status;
        const char* message;
    } cases[] = {
        {"second line", 3000, false, 0, rp::TPatternStatus::Jump, "R_wp"},
        {"zeros", 0, true, 0, rp::TPatternStatus::Failed, "равны нулю"},
        {"one high point", 0, true, 1000, rp::TPatternStatus::Failed, "сжала"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rp::TSeriesFitter fitter(StartNearTruth(), Options());
        std::vector<double> x, y;
        for (size_t i = 0; i < 3; ++i) {
            Pattern(i, 5.0, x, y);
            ASSERT_EQ(fitter.Fit(x, y, "p", i).Status, rp::TPatternStatus::Good);
        }
        const double before = fitter.Start().Lines[0].Value(0);
        Pattern(3, 5.0, x, y);
        for (size_t j = 0; j < x.size(); ++j) {
            const double extra =
                c.extra * std::exp(-0.6931 / 0.0225 * (x[j] - 44.2) * (x[j] - 44.2));
            y[j] = c.replace ? extra : y[j] + extra;
            if (std::fabs(x[j] - 43.06) < 0.005) y[j] += c.spike;
        }
        const rp::TSeriesRow odd = fitter.Fit(x, y, "odd", 3);
        EXPECT_EQ(odd.Status, c.status);
        EXPECT_NE(odd.Message.find(c.message), std::string::npos) << odd.Message;
        EXPECT_EQ(fitter.Start().Lines[0].Value(0), before);
        Pattern(4, 5.0, x, y);
        const rp::TSeriesRow next = fitter.Fit(x, y, "p", 4);
        EXPECT_EQ(next.Status, rp::TPatternStatus::Good) << next.Message;
        EXPECT_NEAR(next.Lines[0].Position, TruthAt(4).position, 0.002);
    }
}

// A result table gives the start nearest before the first pattern fitted (a coarse pass
// over every few files), else its last good row.
TEST(SeriesFit, StartNearestToThePart) {
    std::vector<rp::TSeriesRow> coarse(3);
    const char* files[] = {"p0", "p4", "p8"};
    for (size_t i = 0; i < 3; ++i) {
        coarse[i].File = files[i];
        coarse[i].Status = rp::TPatternStatus::Good;
        coarse[i].Lines = {rp::TSeriesLine{}};
        coarse[i].Lines[0].Position = 43 + static_cast<double>(i);
        coarse[i].Lines[0].Params = {{"width", 0.3}};
    }
    coarse[1].Status = rp::TPatternStatus::Jump;
    const std::vector<std::string> list = Files(10);
    struct Case {
        size_t first;
        bool reverse;
        double position;
    } cases[] = {{0, false, 43}, {6, false, 43}, {9, false, 45}, {6, true, 45}, {9, true, 45}};
    for (const Case& c : cases)
        EXPECT_EQ(
            rp::StartNearest(coarse, list, c.first, c.reverse, "gauss", "c.csv").Lines[0].Value(0),
            c.position)
            << c.first << (c.reverse ? " reversed" : "");
    // No file of the table in the list: its last good row.
    EXPECT_EQ(rp::StartNearest(coarse, {"q0", "q1"}, 0, false, "gauss", "c.csv").Lines[0].Value(0),
              45);
}

// Any number of lines: fourteen Gaussian lines a degree apart, all in the row.
TEST(SeriesFit, FourteenLines) {
    std::vector<double> x, y;
    rp::TFitModel start;
    for (int j = 0; j <= 1600; ++j) {
        x.push_back(29 + 0.01 * j);
        y.push_back(0);
    }
    for (int k = 0; k < 14; ++k) {
        const double p = 30 + k, h = 0.15;
        for (size_t j = 0; j < x.size(); ++j)
            y[j] += (100 + 10 * k) * std::exp(-0.6931 / (h * h) * (x[j] - p) * (x[j] - p));
        start.Lines.push_back(rp::ModelLine("gauss", {p + 0.02, 90.0 + 10 * k, 0.33}));
    }
    rp::TSeriesFitter fitter(start, Options());
    const rp::TSeriesRow r = fitter.Fit(x, y, "p", 0);
    ASSERT_EQ(r.Status, rp::TPatternStatus::Good) << r.Message;
    ASSERT_EQ(r.Lines.size(), 14u);
    for (size_t k = 0; k < 14; ++k) EXPECT_NEAR(r.Lines[k].Position, 30.0 + k, 1e-8) << k;
    EXPECT_EQ(fitter.Start().Lines.size(), 14u);
}

// The range cuts the points; a range holding none makes a failed row, not an error.
TEST(SeriesFit, RangeLimitsThePoints) {
    rp::TSeriesFitOptions o = Options();
    o.HasRange = true;
    o.RangeMin = 42.5;
    o.RangeMax = 43.5;
    rp::TSeriesFitter fitter(StartNearTruth(), o);
    std::vector<double> x, y;
    Pattern(0, 5.0, x, y);
    const rp::TSeriesRow r = fitter.Fit(x, y, "p0", 0);
    EXPECT_EQ(r.Status, rp::TPatternStatus::Good);
    EXPECT_EQ(r.Points, 101);
    o.RangeMin = 50;
    o.RangeMax = 51;
    rp::TSeriesFitter empty(StartNearTruth(), o);
    const rp::TSeriesRow none = empty.Fit(x, y, "p0", 0);
    EXPECT_EQ(none.Status, rp::TPatternStatus::Failed);
    EXPECT_EQ(none.Message, "В диапазоне нет точек профиля");
}

// Reading ahead on several threads gives the rows of one thread; reverse fits from the end.
TEST(SeriesFit, ThreadsAndReverseOrder) {
    rp::TSeriesPlan one, four;
    four.Jobs = 4;
    const std::vector<rp::TSeriesRow> a = RunSeries(Files(6), one), b = RunSeries(Files(6), four);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Index, b[i].Index);
        EXPECT_EQ(a[i].Lines[0].Position, b[i].Lines[0].Position);
    }
    rp::TSeriesPlan reverse;
    reverse.Reverse = true;
    const std::vector<rp::TSeriesRow> r = RunSeries(Files(6), reverse);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r.front().Index, 5u);
    EXPECT_EQ(r.back().Index, 0u);
    EXPECT_NEAR(r.back().Lines[0].Position, TruthAt(0).position, 0.002);
}

TEST(SeriesFit, PlanOfParts) {
    struct Case {
        size_t files, part, parts, overlap;
        bool reverse;
        std::vector<size_t> indexes;
        size_t runIn;
    } cases[] = {
        {5, 0, 1, 3, false, {0, 1, 2, 3, 4}, 0},
        {10, 0, 3, 2, false, {0, 1, 2}, 0},
        {10, 1, 3, 2, false, {1, 2, 3, 4, 5}, 2},
        {10, 2, 3, 2, false, {4, 5, 6, 7, 8, 9}, 2},
        {10, 2, 3, 20, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 6},
        {10, 1, 3, 2, true, {8, 7, 6, 5, 4}, 2},
        {2, 0, 3, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        rp::TSeriesPlan plan;
        plan.Part = c.part;
        plan.Parts = c.parts;
        plan.Overlap = c.overlap;
        plan.Reverse = c.reverse;
        const std::vector<rp::TPlannedPattern> p = rp::PlanSeries(c.files, plan);
        std::vector<size_t> indexes;
        size_t runIn = 0;
        for (const rp::TPlannedPattern& q : p) {
            indexes.push_back(q.Index);
            runIn += q.RunIn;
            if (q.RunIn) {
                EXPECT_EQ(runIn, indexes.size()) << "run-in comes first";
            }
        }
        EXPECT_EQ(indexes, c.indexes) << c.part << "/" << c.parts;
        EXPECT_EQ(runIn, c.runIn) << c.part << "/" << c.parts;
    }
    rp::TSeriesPlan bad;
    bad.Part = 3;
    bad.Parts = 3;
    EXPECT_THROW(rp::PlanSeries(10, bad), rp::Error);
}

// The start and the options are checked before any pattern; the start takes the options'
// shape and background.
TEST(SeriesFit, RefusesBadStartsAndOptions) {
    const rp::TFitModel s =
        rp::ModelFromLineTable("t\r\n 43 100 0.3\r\n 44 50 0.2", "gauss", "t.tf4");
    rp::TSeriesFitOptions po = Options();
    po.Shape = "pvoigt_a";
    po.Background = rp::bgLinear;
    const rp::TFitModel conformed = rp::TSeriesFitter(s, po).Start();
    ASSERT_EQ(conformed.Lines.size(), 2u);
    EXPECT_EQ(rp::LineValues(conformed.Lines[1]), (std::vector<double>{44, 50, 0.2, 0.2, 0.5}));
    EXPECT_EQ(rp::BackgroundValues(conformed), (std::vector<double>{0, 0}));
    EXPECT_THROW(rp::TSeriesFitter(rp::TFitModel(), Options()), rp::Error);
    struct Bad {
        const char* what;
        void (*spoil)(rp::TSeriesFitOptions&);
    } bad[] = {
        {"shape", [](rp::TSeriesFitOptions& o) { o.Shape = "lorentz"; }},
        {"method", [](rp::TSeriesFitOptions& o) { o.Method = "simplex"; }},
        {"range",
         [](rp::TSeriesFitOptions& o) { o.HasRange = true, o.RangeMin = 2, o.RangeMax = 1; }},
        {"jump", [](rp::TSeriesFitOptions& o) { o.JumpFactor = 1; }},
    };
    for (const Bad& b : bad) {
        rp::TSeriesFitOptions o = Options();
        b.spoil(o);
        EXPECT_THROW(rp::TSeriesFitter(s, o), rp::Error) << b.what;
    }
}

}  // namespace
