// The decomposition with Levenberg-Marquardt, a background, weights and every shape of the
// shape table; and the direct-search methods never reporting a negative width or height.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../support_tolerance.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"

namespace {

// Rows of numbers (line after line) under the header of the shape, written with a point;
// an empty string leaves a cell blank.
rp::TStringGrid Table(const std::string& shape, const std::vector<std::vector<std::string>>& rows) {
    rp::TStringGrid t = rp::DecomposeTable('.');
    const std::vector<std::string> h = rp::DecomposeTableHeader(shape);
    t.SetColCount(static_cast<int>(h.size()));
    t.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t c = 0; c < h.size(); ++c) t.SetCell(static_cast<int>(c), 0, h[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
        t.SetCell(0, static_cast<int>(r) + 1,
                  rows[r].size() && rows[r][0] == "Фон" ? "Фон" : std::to_string(r + 1));
        for (size_t c = rows[r][0] == "Фон" ? 1 : 0; c < rows[r].size(); ++c)
            t.SetCell(static_cast<int>(c) + (rows[r][0] == "Фон" ? 0 : 1), static_cast<int>(r) + 1,
                      rows[r][c]);
    }
    return t;
}

void Read(const std::string& name, rp::TKV_GetXY& xy, double from = -1e300, double to = 1e300) {
    std::ifstream in(std::string(RPROFILE_TEST_DATA) + "/fitting/" + name);
    for (double x, y; in >> x >> y;)
        if (x >= from && x <= to) xy.AddXY(x, y);
}

double Cell(const rp::TStringGrid& t, int c, int r) {
    return rp::ParseNumber(t.Cell(c, r), '.');
}

// The model of such a table (its lines and a background of `order` terms from its row "Фон").
rp::TFitModel ModelOf(const rp::TStringGrid& t, const std::string& shape, int order = rp::bgNone) {
    return rp::ModelFromTable(t, rp::TableLineCount(t), shape, order, '.');
}

// Every reported width, height, exponent and mixing lies in its domain.
::testing::AssertionResult AllAdmissible(const rp::TDecomposeResult& r) {
    for (size_t k = 0; k < r.Lines.size(); ++k) {
        const rp::TLineResult& l = r.Lines[k];
        if (!(l.Height >= 0) || !(l.Fwhm > 0))
            return ::testing::AssertionFailure()
                   << "line " << k + 1 << ": height " << l.Height << ", FWHM " << l.Fwhm;
        for (const rp::TParamEstimate& p : l.Params)
            if (p.Name.rfind("Width", 0) == 0 && !(p.Value > 0))
                return ::testing::AssertionFailure()
                       << "line " << k + 1 << ": " << p.Name << " " << p.Value;
    }
    return ::testing::AssertionSuccess();
}

TEST(DecomposeLm, SiCZnSixLinesAndALinearBackgroundReachThePeer) {
    // The peer (cfityk, default_sigma = one, levenberg_marquardt) from the same start:
    // Linear(a0=~40, a1=~0) and Lorentzian(height, center, hwhm) of these lines ends at
    // WSSR 52340.93131 after 39 evaluations.
    rp::TKV_GetXYBuffer xy;
    Read("SiC_Zn_34.5_45.dat", xy);
    ASSERT_EQ(xy.Count(), 526);
    rp::TStringGrid t = Table("koshi", {{"35.65", "100", "0.5"},
                                        {"36.35", "200", "0.3"},
                                        {"38.95", "180", "0.25"},
                                        {"42.9", "60", "1.0"},
                                        {"43.2", "800", "0.25"},
                                        {"43.32", "300", "0.25"},
                                        {"Фон", "40", "0"}});
    EXPECT_EQ(rp::TableLineCount(t), 6);
    rp::TDecomposeFit fit;
    fit.SetData(&xy);
    rp::TDecomposeOptions o;
    o.Method = "lm";
    const rp::TDecomposeResult r = fit.Fit(ModelOf(t, "koshi", rp::bgLinear), o);
    EXPECT_TRUE(r.Stats.Converged) << r.Stats.Stop;
    EXPECT_FALSE(r.Failed()) << r.Failure;
    EXPECT_LE(r.Stats.WSSR, 1.001 * 52340.93131);
    EXPECT_EQ(r.Stats.Points, 526);
    EXPECT_EQ(r.Stats.FreeParameters, 20);
    EXPECT_NEAR(r.Stats.Chi2Red, r.Stats.WSSR / 506, 1e-9 * r.Stats.WSSR);
    EXPECT_GT(r.Stats.Evaluations, r.Stats.Iterations);
    EXPECT_GT(r.Stats.Rwp, 0);
    EXPECT_LT(r.Stats.Rwp, 0.1);
    EXPECT_TRUE(AllAdmissible(r));
    // The strongest line, Zn (101): the peer's centre 43.19404 ± 0.00145, height 880.5 ± 6.5.
    EXPECT_NEAR(r.Lines[4].Position, 43.19404, 2e-4);
    EXPECT_NEAR(r.Lines[4].SigmaPosition, 0.00145, 0.0001);
    EXPECT_NEAR(r.Lines[4].Height, 880.5, 1);
    ASSERT_EQ(r.Background.size(), 2u);
    EXPECT_NEAR(r.Background[1], -2.898, 0.01);
    EXPECT_NEAR(r.SigmaBackground[1], 0.4685, 0.01);

    // The table shows the fitted lines and, last, the background row.
    rp::ModelToTable(r.Model, t, '.');
    ASSERT_EQ(t.RowCount(), 8);
    EXPECT_EQ(t.Cell(0, 7), "Фон");
    EXPECT_NEAR(Cell(t, 1, 7), r.Background[0], 1e-5);
    EXPECT_NEAR(Cell(t, 2, 5), r.Lines[4].Height, 1e-5);
    EXPECT_NEAR(Cell(t, 3, 5), r.Lines[4].Fwhm, 1e-5);  // the Cauchy width is its FWHM
    // The report of the memo carries the same numbers.
    const std::vector<std::string> report =
        rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, ',');
    ASSERT_EQ(report.size(), 2u + 6u + 1u);
    EXPECT_EQ(report[0].rfind("Метод Левенберга-Марквардта: вычислений ", 0), 0u);
    EXPECT_NE(report[6].find("положение " + rp::ValueWithError(r.Lines[4].Position,
                                                               r.Lines[4].SigmaPosition, ',')),
              std::string::npos);
    EXPECT_EQ(report[8].rfind("Фон: a0 = ", 0), 0u);

    // Without the background the same lines must stand in for it: a worse fit.
    rp::TStringGrid u = rp::TableLinesOnly(t);
    EXPECT_EQ(u.RowCount(), 7);
    const rp::TDecomposeResult plain = fit.Fit(ModelOf(u, "koshi"), o);
    EXPECT_GT(plain.Stats.WSSR, 1.1 * r.Stats.WSSR);
    rp::ModelToTable(plain.Model, u, '.');
    EXPECT_EQ(u.RowCount(), 7);  // no background row
}

TEST(DecomposeLm, EveryShapeRecoversItsLinesOnAQuadraticBackground) {
    for (const rp::TShapeEntry& e : rp::ShapeTable()) {
        SCOPED_TRACE(e.Key);
        rp::TDecomposeFit truth;
        // Two lines: left width 0.3 / 0.25, right width 0.45 / 0.2, exponent 2.5 / 1.8,
        // mixing 0.3 / 0.7.
        const bool unit =
            e.ParamCount() > (e.Asymmetric ? 4 : 3) && e.Params.back().Domain == rp::pdUnit;
        std::vector<std::vector<std::string>> rows = {{"30", "400", "0.3"},
                                                      {"30.8", "250", "0.25"}};
        if (e.Asymmetric) {
            rows[0].push_back("0.45");
            rows[1].push_back("0.2");
        }
        if (e.ParamCount() > (e.Asymmetric ? 4 : 3)) {
            rows[0].push_back(unit ? "0.3" : "2.5");
            rows[1].push_back(unit ? "0.7" : "1.8");
        }
        truth.SetModel(ModelOf(Table(e.Key, rows), e.Key));
        rp::TKV_GetXYBuffer xy;
        for (int i = 0; i <= 400; ++i) {
            const double x = 28.5 + 0.0075 * i;
            xy.AddXY(x, truth.Line(1).GetY_for_X(x) + truth.Line(2).GetY_for_X(x) + 50 -
                            3 * (x - 30) + 0.8 * (x - 30) * (x - 30));
        }
        // The start: displaced lines, the extra cells blank (the shape's defaults).
        rp::TStringGrid t =
            Table(e.Key, {{"30.03", "350", "0.35"}, {"30.75", "280", "0.22"}, {"Фон", "0"}});
        rp::TDecomposeFit fit;
        fit.SetData(&xy);
        rp::TDecomposeOptions o;
        o.Method = "lm";
        o.Weight = rp::wtSqrt;
        const rp::TDecomposeResult r = fit.Fit(ModelOf(t, e.Key, rp::bgQuadratic), o);
        EXPECT_LT(r.Stats.WSSR, 1e-12) << r.Stats.Stop;
        for (int k = 1; k <= 2; ++k)
            for (int j = 0; j < e.ParamCount(); ++j)
                EXPECT_TRUE(NearRel(
                    r.Lines[static_cast<size_t>(k - 1)].Params[static_cast<size_t>(j)].Value,
                    truth.Line(k).GetParam(j), 1e-6))
                    << "line " << k << " " << e.Params[static_cast<size_t>(j)].Name;
        // a0 + a1 x + a2 x^2 of 50 - 3 (x - 30) + 0.8 (x - 30)^2.
        ASSERT_EQ(r.Background.size(), 3u);
        EXPECT_TRUE(NearRel(r.Background[2], 0.8, 1e-6));
        EXPECT_TRUE(NearRel(r.Background[1], -3 - 48, 1e-6));
        EXPECT_TRUE(NearRel(r.Background[0], 50 + 90 + 720, 1e-6));
        // The table's columns are the shape's.
        rp::ModelToTable(r.Model, t, '.');
        EXPECT_EQ(t.ColCount(), 1 + e.ParamCount());
        EXPECT_EQ(t.Cell(e.ParamCount(), 0), e.Params.back().Title);
        EXPECT_EQ(t.Cell(0, 3), "Фон");
    }
}

TEST(DecomposeLm, WeightsFromAColumnOfSigmas) {
    rp::TKV_GetXYBuffer xy;
    Read("SiC_Zn_34.5_45.dat", xy, 42, 44.5);
    const rp::TStringGrid start =
        Table("pvoigt", {{"43.2", "800", "0.3"}, {"43.32", "300", "0.3"}});
    const rp::TFitModel model = ModelOf(start, "pvoigt", rp::bgConstant);
    rp::TDecomposeOptions o;
    o.Method = "lm";
    o.Weight = rp::wtSqrt;
    rp::TDecomposeFit fit;
    fit.SetData(&xy);
    const rp::TDecomposeResult bySqrt = fit.Fit(model, o);
    // sigma = sqrt(y) given as a column gives the same fit.
    std::vector<double> sigma;
    for (int i = 0; i < xy.Count(); ++i) sigma.push_back(std::sqrt(std::max(1.0, xy.GetY(i))));
    fit.SetSigma(sigma);
    o.Weight = rp::wtColumn;
    const rp::TDecomposeResult byColumn = fit.Fit(model, o);
    EXPECT_TRUE(NearRel(byColumn.Stats.WSSR, bySqrt.Stats.WSSR, 1e-9));
    EXPECT_TRUE(NearRel(byColumn.Lines[0].SigmaArea, bySqrt.Lines[0].SigmaArea, 1e-6));
    // Unit weights give another optimum; R_wp then equals the unweighted relative residual.
    o.Weight = rp::wtOne;
    const rp::TDecomposeResult byOne = fit.Fit(model, o);
    EXPECT_GT(std::fabs(byOne.Lines[0].Position - bySqrt.Lines[0].Position), 1e-6);
    // A column that is missing or holds a zero is refused before anything changes.
    fit.SetSigma({});
    o.Weight = rp::wtColumn;
    EXPECT_THROW(fit.Fit(model, o), rp::Error);
    sigma[3] = 0;
    fit.SetSigma(sigma);
    try {
        fit.Fit(model, o);
        FAIL();
    } catch (const rp::Error& err) {
        EXPECT_NE(std::string(err.what()).find("точки №4"), std::string::npos) << err.what();
    }
}

// Profiles whose best sums of lines would have a negative height (a trough, a maximum with
// a dip beside it) or invite one (two lines for one maximum): every method ends with
// admissible lines, and Powell's method on the trough says that it passed over a better,
// inadmissible vector.
TEST(DecomposeDirect, NoMethodReportsANegativeWidthOrHeight) {
    rp::TKV_GetXYBuffer trough, dip;
    for (int i = 0; i <= 300; ++i) {
        const double x = 34.5 + 0.01 * i, a = x - 35.6, b = x - 36.3;
        trough.AddXY(x, 100 - 60 * std::exp(-b * b / 0.01));
        dip.AddXY(x, 100 + 400 / (1 + a * a / 0.0225) - 60 * std::exp(-b * b / 0.01));
    }
    rp::TKV_GetXYBuffer nacl;
    Read("nacl01_23_26.dat", nacl);
    struct TCase {
        const char* name;
        rp::TKV_GetXY* data;
        const char* shape;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"trough", &trough, "gauss", {{"36.3", "20", "0.2"}, {"Фон", "100"}}},
        {"dip", &dip, "gauss", {{"35.6", "380", "0.3"}, {"36.3", "20", "0.2"}, {"Фон", "100"}}},
        {"nacl", &nacl, "koshi2", {{"24.6", "60000", "0.4"}, {"24.9", "2000", "0.5"}}},
    };
    for (const TCase& c : cases) {
        for (const char* method : {"opti", "opti46", "opti108", "lm"}) {
            SCOPED_TRACE(std::string(c.name) + " " + method);
            rp::TDecomposeFit fit;
            fit.SetData(c.data);
            rp::TDecomposeOptions o;
            o.Method = method;
            o.Iterations = 3000;
            const rp::TStringGrid t = Table(c.shape, c.rows);
            const int m = rp::TableLineCount(t);
            const rp::TDecomposeResult r =
                fit.Fit(ModelOf(t, c.shape,
                                m < static_cast<int>(c.rows.size()) ? rp::bgConstant : rp::bgNone),
                        o);
            EXPECT_TRUE(AllAdmissible(r));
            for (const rp::TModelLine& l : r.Model.Lines) {
                EXPECT_GE(l.Value(rp::kParamHeight), 0);
                EXPECT_GT(l.Value(rp::kParamWidth), 0);
            }
            if (std::string(c.name) == "trough" && std::string(method) == "opti108") {
                EXPECT_TRUE(r.Stats.Mended);
                const std::vector<std::string> report =
                    rp::FitReport(r.Stats, r.Lines, r.Background, r.SigmaBackground, ',');
                EXPECT_NE(report[2].find("оставлен лучший допустимый вектор"), std::string::npos);
            }
        }
    }
}

}  // namespace
