// The cell fit on patterns made from known cells: exact recovery without noise, errors that
// cover the truth with noise, shared widths, fixed parameters and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/crystallography/CellFit.h"
#include "core/crystallography/CellReport.h"
#include "core/crystallography/CellSeries.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY_Func.h"

namespace {

// Patterns are made with both values; the fit is told the wavelength through Options() but has to
// find the zero shift itself.
constexpr double kLambda = 1.54051;
constexpr double kZero = 0.03;
// The start cells are slightly off the true ones, so the fit has something to correct. "= 1 0 1"
// makes 1 1 0 take the width of 1 0 1.
const char* const kPhases =
    "Cub cubic a=4.004 : 1 1 1, 2 0 0, 2 2 0, 3 1 1\n"
    "Hex hexagonal a=2.703 c=4.905 : 0 0 2, 1 0 0, 1 0 1, 1 0 2, 1 1 0 = 1 0 1\n";

// The pattern of the true cells (a = 4.0; a = 2.7, c = 4.9) with pseudo-Voigt lines of
// FWHM 0.3 + 0.004·2θ (the shared line with its root's width), mixing 0.4 (or `mixing`), on a
// constant background of 20; counting noise (normal, sigma = sqrt(y)) when `seed` is not 0;
// every edge of the cells times `expansion`.
struct TPattern {
    // Parallel columns of equal length, one entry per point.
    std::vector<double> X, Y, Sigma;
};
TPattern Make(unsigned seed, double mixing = 0.4, double expansion = 1) {
    std::vector<rp::TPhase> phases = rp::ParsePhases(kPhases, "test");
    // Only the cells are replaced by the true ones; the line lists and width sharing stay as
    // parsed. The hexagonal cell holds just a and c, at 0 and 1.
    phases[0].Cell.Params[0] = 4.0 * expansion;
    phases[1].Cell.Params[0] = 2.7 * expansion;
    phases[1].Cell.Params[1] = 4.9 * expansion;
    std::vector<std::unique_ptr<rp::TKV_GetXY_PVoigt>> lines;
    double height = 150;
    for (const rp::TPhase& p : phases)
        for (const rp::TPhaseLine& l : p.Lines) {
            auto f = std::make_unique<rp::TKV_GetXY_PVoigt>();
            const double pos = rp::TwoTheta(p.Cell, l.Hkl, kLambda) + kZero;
            // SharedWith is negative for a line with its own width, otherwise an index within the
            // same phase: for 1 1 0 it is 2, the place of 1 0 1.
            const rp::THkl& widthOf = l.SharedWith < 0 ? l.Hkl : p.Lines[size_t(l.SharedWith)].Hkl;
            // The width follows the angle before the zero shift is added, unlike the position.
            f->SetWidth_LR(0.3 + 0.004 * rp::TwoTheta(p.Cell, widthOf, kLambda));
            f->SetMixing(mixing);
            f->SetMultiplier(height);
            f->SetPosition(pos);
            // Gives unequal heights between 60 and 560 without a table: 150, then 255 + 60 = 315,
            // then 535.5 - 500 + 60 = 95.5.
            height = std::fmod(height * 1.7, 500) + 60;
            lines.push_back(std::move(f));
        }
    TPattern t;
    // A fixed seed repeats the same noise on each run, so the statistical limits below cannot fail
    // at random.
    std::mt19937 rng(seed);
    for (double x = 25; x <= 80; x += 0.02) {
        double y = 20;
        for (const auto& f : lines) y += f->GetY_for_X(x);
        // Taken from the intensity before noise, so the weights do not lean towards points that
        // happened to fall low. It is filled for seed 0 too, as the fit is weighted by this
        // column.
        const double s = std::sqrt(y);
        if (seed) y += std::normal_distribution<double>(0, s)(rng);
        t.X.push_back(x);
        t.Y.push_back(y);
        t.Sigma.push_back(s);
    }
    return t;
}

// Common settings for the tests, which change single fields of their own copy. The start width of
// 0.35 is below the true widths, about 0.45 to 0.62 over these lines, so the widths must be
// refined as well.
rp::TCellFitOptions Options() {
    rp::TCellFitOptions o;
    o.Lambda = kLambda;
    o.ZeroShift = true;
    o.Background = 1;
    o.Weight = rp::wtColumn;
    o.StartFwhm = 0.35;
    return o;
}

TEST(CellFit, RecoversTheCellsOfAPatternWithoutNoise) {
    const TPattern t = Make(0);
    const rp::TCellFitResult r =
        rp::FitCell(t.X, t.Y, t.Sigma, rp::ParsePhases(kPhases, "test"), Options());
    ASSERT_EQ(r.Phases.size(), 2u);
    EXPECT_NEAR(r.Phases[0].Params[0].Value, 4.0, 1e-7);
    EXPECT_NEAR(r.Phases[1].Params[0].Value, 2.7, 1e-7);
    EXPECT_NEAR(r.Phases[1].Params[1].Value, 4.9, 1e-7);
    EXPECT_NEAR(r.ZeroShift, kZero, 1e-6);
    EXPECT_NEAR(r.Background[0], 20, 1e-5);
    EXPECT_LT(r.Stats.WSSR, 1e-8);
    // Four cubic lines come first, then five hexagonal ones, in the order of the phase text.
    ASSERT_EQ(r.Lines.size(), 9u);
    for (const rp::TCellLine& l : r.Lines) {
        EXPECT_NEAR(l.Line.Params[3].Value, 0.4, 1e-6);  // mixing
        EXPECT_NEAR(l.Line.Position,
                    rp::TwoTheta(rp::MakeCell(l.Phase ? rp::csHexagonal : rp::csCubic,
                                              l.Phase ? std::vector<double>{2.7, 4.9}
                                                      : std::vector<double>{4.0}),
                                 l.Hkl, kLambda) +
                        kZero,
                    1e-6);
    }
    // The shared line has its root's width; the model is the lines' sum.
    EXPECT_EQ(r.Lines[8].SharedWith, 6);
    // In the result the index runs over the lines of both phases: 4 cubic lines + 2 = 6 for 1 0 1.
    // One shared width serves both, hence the comparison without a loose tolerance.
    EXPECT_DOUBLE_EQ(r.Lines[8].Line.Fwhm, r.Lines[6].Line.Fwhm);
    const std::vector<double> m = rp::CellModelAt(r, "pvoigt", t.X);
    // A step of 97 samples the whole range, peaks and background, with about thirty checks.
    for (size_t i = 0; i < t.X.size(); i += 97) EXPECT_NEAR(m[i], t.Y[i], 1e-5);
}

TEST(CellFit, ErrorsCoverTheTruthWithNoise) {
    for (unsigned seed : {11u, 12u, 13u}) {
        const TPattern t = Make(seed);
        const rp::TCellFitResult r =
            rp::FitCell(t.X, t.Y, t.Sigma, rp::ParsePhases(kPhases, "test"), Options());
        const double truth[3] = {4.0, 2.7, 4.9};
        const rp::TCellParamResult* got[3] = {&r.Phases[0].Params[0], &r.Phases[1].Params[0],
                                              &r.Phases[1].Params[1]};
        for (int j = 0; j < 3; ++j) {
            EXPECT_GT(got[j]->Sigma, 0);
            // Without an upper limit, hugely overestimated errors would pass the coverage check
            // that follows.
            EXPECT_LT(got[j]->Sigma, 0.005);
            EXPECT_LT(std::fabs(got[j]->Value - truth[j]), 3.5 * got[j]->Sigma) << seed << " " << j;
        }
        EXPECT_LT(std::fabs(r.ZeroShift - kZero), 3.5 * r.SigmaZeroShift) << seed;
        // The noise has exactly the sigma given to the fit, so the reduced chi-square should be 1.
        // With some 2750 points its natural spread is about sqrt(2 / 2750) = 0.03, well inside
        // 0.1.
        EXPECT_NEAR(r.Stats.Chi2Red, 1, 0.1) << seed;
    }
}

TEST(CellFit, FreeMixingRunsPastOneButNotBelowZero) {
    // Lines sharper than a Cauchy at the top (mixing 1.3), and with tails below a Gaussian's
    // (-0.3: negative far out); the mixing held within 0 … 1, or free above 0.
    for (const bool free : {false, true}) {
        rp::TCellFitOptions o = Options();
        o.FreeMixing = free;
        const TPattern sharp = Make(0, 1.3), narrow = Make(0, -0.3);
        const rp::TCellFitResult r =
            rp::FitCell(sharp.X, sharp.Y, sharp.Sigma, rp::ParsePhases(kPhases, "test"), o);
        for (const rp::TCellLine& l : r.Lines) {
            // Held, the mixing stops at 1 and is flagged as at its bound; free, it reaches the
            // true 1.3 and carries no flag.
            EXPECT_NEAR(l.Line.Params[3].Value, free ? 1.3 : 1.0, 1e-6) << free;
            EXPECT_EQ(l.Line.Params[3].AtBound, !free) << free;
        }
        // Only the free model can reproduce these lines exactly, so only then is the cell asked to
        // match this closely.
        if (free) {
            EXPECT_NEAR(r.Phases[1].Params[1].Value, 4.9, 1e-7);
        }
        const rp::TCellFitResult n =
            rp::FitCell(narrow.X, narrow.Y, narrow.Sigma, rp::ParsePhases(kPhases, "test"), o);
        int atZero = 0;
        for (const rp::TCellLine& l : n.Lines) {
            // Zero is the lower limit in both modes, so a true mixing of -0.3 ends at or just
            // above it.
            EXPECT_GE(l.Line.Params[3].Value, 0) << free;
            EXPECT_LT(l.Line.Params[3].Value, 0.05) << free;
            // Adds 1 for each line flagged at its bound; at least one has to be, though not every
            // line.
            atZero += l.Line.Params[3].AtBound;
        }
        EXPECT_GT(atZero, 0) << free;
    }
}

TEST(CellFit, ResultsAsTheWindowsTablesAndMemo) {
    const TPattern t = Make(11);
    std::vector<rp::TPhase> phases = rp::ParsePhases(kPhases, "test");
    phases[0].Cell.Params[0] = 4;
    // A fixed parameter is printed with its mark instead of an error, which the table and the memo
    // below both rely on.
    phases[0].Fixed[0] = true;
    const rp::TCellFitResult r = rp::FitCell(t.X, t.Y, t.Sigma, phases, Options());
    ASSERT_FALSE(r.Failed()) << r.Failure;
    const rp::TStringGrid cells = rp::CellTable(r, ',');
    ASSERT_EQ(cells.RowCount(), 4);  // the header, two phases, the zero shift
    // Cell takes the column first, then the row. Columns 2, 3 and 4 hold a, b and c.
    EXPECT_EQ(cells.Cell(2, 1), "4 (фикс.)");
    EXPECT_EQ(cells.Cell(1, 2), "гексагональная");
    // Reads the number before the first blank, dropping the error: "2,7001 ± 0,0003" gives 2.7001.
    auto value = [](const std::string& cell) {
        return rp::ParseNumber(cell.substr(0, cell.find(' ')), ',');
    };
    EXPECT_NEAR(value(cells.Cell(2, 2)), 2.7, 0.002) << cells.Cell(2, 2);  // a
    EXPECT_EQ(cells.Cell(3, 2), "");                                       // no b
    EXPECT_NEAR(value(cells.Cell(4, 2)), 4.9, 0.002) << cells.Cell(4, 2);  // c
    // The three zeros after the comma mean a printed error below 0.001.
    EXPECT_NE(cells.Cell(4, 2).find(" ± 0,000"), std::string::npos) << cells.Cell(4, 2);
    EXPECT_EQ(cells.Cell(0, 3), "Сдвиг нуля");
    const rp::TStringGrid lines = rp::CellLinesTable(r, ',');
    ASSERT_EQ(lines.RowCount(), 10);
    EXPECT_EQ(lines.Cell(8, 0), rp::FindShapeKey("pvoigt")->Params[3].Title);
    EXPECT_EQ(lines.Cell(1, 9), "Hex");
    EXPECT_EQ(lines.Cell(2, 9), "1 1 0 = 1 0 1");
    EXPECT_EQ(lines.Cell(2, 8), "1 0 2");
    const std::vector<std::string> memo = rp::CellReport(r, ',');
    ASSERT_EQ(memo.size(), 6u);  // method, statistics, background, two cells, the shift
    EXPECT_EQ(memo[3], "Cub (кубическая): a = 4 (фикс.)");
    // rfind with position 0 tests for a prefix; the digits after it depend on the noise.
    EXPECT_EQ(memo[4].rfind("Hex (гексагональная): a = 2,70", 0), 0u) << memo[4];
    EXPECT_EQ(memo[5].rfind("Сдвиг нуля = 0,0", 0), 0u) << memo[5];
}

TEST(CellFit, SeriesFollowsTheCellsFromPatternToPattern) {
    // A lattice that grows by 1 % a pattern: the last lies too far from the phases' start
    // cells for a fit from them, not from the pattern before it; a pattern that cannot be read
    // between them is marked and skipped.
    const double growth[] = {1, 1.01, 0, 1.02, 1.03};
    const std::vector<rp::TPhase> phases = rp::ParsePhases(kPhases, "test");
    std::vector<rp::TCellSeriesRow> rows;
    // The first callback fills the three columns of pattern k, the second receives a finished row.
    // An rp::Error thrown while loading ends up as that row's Message and the series goes on.
    rp::FitCellSeries(
        std::size(growth), phases, Options(),
        [&](size_t k, std::vector<double>& x, std::vector<double>& y, std::vector<double>& s) {
            // A growth of 0 stands for the pattern that cannot be read.
            if (growth[k] == 0) throw rp::Error("unreadable");
            TPattern t = Make(0, 0.4, growth[k]);
            x = t.X;
            y = t.Y;
            s = t.Sigma;
        },
        [&](const rp::TCellSeriesRow& r) { rows.push_back(r); });
    ASSERT_EQ(rows.size(), std::size(growth));
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].Index, k);
        EXPECT_EQ(rows[k].Good, growth[k] != 0) << k << " " << rows[k].Message;
        // A row that is not good has no fitted phases to look at.
        if (!rows[k].Good) continue;
        EXPECT_NEAR(rows[k].Result.Phases[0].Params[0].Value, 4.0 * growth[k], 1e-6) << k;
        EXPECT_NEAR(rows[k].Result.Phases[1].Params[1].Value, 4.9 * growth[k], 1e-6) << k;
    }
    EXPECT_EQ(rows[2].Message, "unreadable");
    const TPattern last = Make(0, 0.4, growth[std::size(growth) - 1]);
    // The counter-check: started from a = 4.004, a single fit of the last pattern (true a = 4.12)
    // must miss. If it succeeded, the series test would no longer prove that cells are carried
    // forward.
    const rp::TCellFitResult alone = rp::FitCell(last.X, last.Y, last.Sigma, phases, Options());
    EXPECT_GT(std::fabs(alone.Phases[0].Params[0].Value - 4.0 * growth[std::size(growth) - 1]),
              1e-3);
}

TEST(CellFit, FixedParametersStayAndBadInputIsRefused) {
    const TPattern t = Make(0);
    rp::TCellFitOptions o = Options();
    std::vector<rp::TPhase> ph = rp::ParsePhases(
        "Cub cubic a=4.0! : 1 1 1, 2 0 0, 2 2 0, 3 1 1\n"
        "Hex hexagonal a=2.703 c=4.905 : 0 0 2, 1 0 0, 1 0 1, 1 0 2, 1 1 0 = 1 0 1\n",
        "test");
    const rp::TCellFitResult r = rp::FitCell(t.X, t.Y, t.Sigma, ph, o);
    // Compared exactly, without a tolerance: a parameter fixed by "!" in the phase text must come
    // back untouched.
    EXPECT_EQ(r.Phases[0].Params[0].Value, 4.0);
    EXPECT_TRUE(r.Phases[0].Params[0].Fixed);
    EXPECT_NEAR(r.Phases[1].Params[1].Value, 4.9, 1e-6);
    // A line beyond the points, an unknown shape, too few points.
    EXPECT_THROW(rp::FitCell(t.X, t.Y, t.Sigma, rp::ParsePhases("C cubic a=4 : 4 4 4", "t"), o),
                 rp::Error);
    o.Shape = "nothing";
    EXPECT_THROW(rp::FitCell(t.X, t.Y, t.Sigma, ph, o), rp::Error);
    // Restores the known shape, so the next refusal cannot be due to the shape name.
    o = Options();
    // Serves as both intensities and sigmas, matching the five angles in length.
    const std::vector<double> few(5, 30.0);
    EXPECT_THROW(rp::FitCell({30, 30.1, 30.2, 30.3, 30.4}, few, few,
                             rp::ParsePhases("C cubic a=4 : 1 1 1", "t"), o),
                 rp::Error);
}

}  // namespace
