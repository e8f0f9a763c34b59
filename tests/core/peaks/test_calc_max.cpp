/*
 * Checks three estimators of a peak's position: the highest point, the centroid and the vertex of
 * a fitted parabola. A test sets a source array and perhaps a window on X or Y, calls Execute and
 * reads the results, which are compared with hand-made numbers, a plain solution of the normal
 * equations or a direct fit of the selected points. Results live in the estimator between runs, so
 * several tests run it on good data first and then on data that fails, to see which values stay.
 * Failed runs set an error code and raise an event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/peaks/UKV_CalcMax.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// The normal equations of the parabola on the raw abscissas, solved by Cramer's rule: the
// plain textbook formulas that the estimator must reproduce on well-conditioned data.
struct Plain {
    // Coefficients of y = a x^2 + b x + c.
    double a, b, c;
};
// For x = 1, 2, 3 and y = 8, 9, 8 the sums are s1 = 6, s2 = 14, s3 = 36, s4 = 98, p = 116, q = 50
// and w = 25; the determinant is 4 and the one for a is -4, so a = -1. At least three distinct
// abscissas are needed, otherwise the determinant is zero.
Plain PlainParabola(const std::vector<double>& x, const std::vector<double>& y) {
    double n = static_cast<double>(x.size()), s1 = 0, s2 = 0, s3 = 0, s4 = 0, p = 0, q = 0, w = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        s1 += x[i];
        s2 += std::pow(x[i], 2);
        s3 += std::pow(x[i], 3);
        s4 += std::pow(x[i], 4);
        w += y[i];
        q += x[i] * y[i];
        p += x[i] * x[i] * y[i];
    }
    auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23,
                   double a31, double a32, double a33) {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
               a13 * (a21 * a32 - a22 * a31);
    };
    double d = det3(s4, s3, s2, s3, s2, s1, s2, s1, n);
    // By Cramer's rule the right-hand side p, q, w replaces the first column for a, the second for
    // b and the third for c.
    return {det3(p, s3, s2, q, s2, s1, w, s1, n) / d, det3(s4, p, s2, s3, q, s1, s2, w, n) / d,
            det3(s4, s3, p, s3, s2, q, s2, s1, w) / d};
}

// The handler keeps a pointer to this object, so it must outlive the estimator's use of the
// handler and must not be moved after Bind.
struct Counted {
    int errors = 0;
    void Bind(TKV_CalcMax& m) {
        m.OnErrorCalculation = [this](TKV_CalcMax*) { ++errors; };
    }
};

}  // namespace

TEST(CalcMax, DefaultCaptionsAndZeroWindows) {
    TKV_CalcMaxStandart st("CalcMaxSt");
    TKV_CalcMaxCT ct;
    TKV_CalcMaxPar par;
    EXPECT_EQ(st.Name, "CalcMaxSt");
    EXPECT_EQ(st.Caption, "По данным графика");
    EXPECT_EQ(ct.Caption, "Интегральный критерий");
    EXPECT_EQ(par.Caption, "Вершина параболы");
    // A mode of 0 means no window, so a new estimator takes every point of its source.
    EXPECT_EQ(st.XFrameEnabled, 0);
    EXPECT_EQ(st.YFrameEnabled, 0);
    EXPECT_EQ(st.source(), nullptr);
}

TEST(CalcMax, PlainMaximumTakesTheFirstOfEqualHeights) {
    TKV_GetXYBuffer xy({10, 11, 12, 13}, {1, 5, 5, 2});
    TKV_CalcMaxStandart st;
    st.SetSource(&xy);
    ASSERT_TRUE(st.Execute());
    EXPECT_EQ(st.XMax(), 11);
    EXPECT_EQ(st.YMax(), 5);
    // Points 1 and 2 are both 5 high; a later equal height does not replace the first.
    EXPECT_EQ(st.MaxIndex(), 1);
    EXPECT_EQ(st.ErrorCode(), 0);
    EXPECT_EQ(st.HalfWidth(), 0);  // not computed by this variant
}

TEST(CalcMax, ParabolaThroughThreePoints) {
    TKV_GetXYBuffer xy({1, 2, 3}, {8, 9, 8});  // y = -(x - 2)^2 + 9
    TKV_CalcMaxPar par;
    par.SetSource(&xy);
    ASSERT_TRUE(par.Execute());
    // Expanding -(x - 2)^2 + 9 gives -x^2 + 4x + 5.
    EXPECT_TRUE(NearRel(par.ParA(), -1, 1e-12));
    EXPECT_TRUE(NearRel(par.ParB(), 4, 1e-12));
    EXPECT_TRUE(NearRel(par.ParC(), 5, 1e-12));
    EXPECT_TRUE(NearRel(par.XMax(), 2, 1e-12));
    EXPECT_TRUE(NearRel(par.YMax(), 9, 1e-12));
    // Despite its name this is the full width at half the vertex height: (x - 2)^2 = 4.5 gives two
    // roots 2 * sqrt(4.5) = sqrt(18) apart.
    EXPECT_TRUE(NearRel(par.HalfWidth(), std::sqrt(18.0), 1e-12));
    EXPECT_EQ(par.MaxIndex(), 0);  // the first accepted point
}

TEST(CalcMax, ParabolaAgreesWithThePlainFormulasWhereTheyAreWellConditioned) {
    std::vector<double> x, y;
    for (int i = 0; i < 9; ++i) {
        x.push_back(-1 + 0.37 * i);
        // The sine keeps the nine points off an exact parabola, so the least-squares solution
        // itself is compared and not just an interpolation.
        y.push_back(3 - 0.8 * x.back() * x.back() + 0.5 * x.back() + 0.1 * std::sin(7.0 * i));
    }
    TKV_GetXYBuffer xy(x, y);
    TKV_CalcMaxPar par;
    par.SetSource(&xy);
    ASSERT_TRUE(par.Execute());
    Plain p = PlainParabola(x, y);
    EXPECT_TRUE(NearRel(par.ParA(), p.a, 1e-10));
    EXPECT_TRUE(NearRel(par.ParB(), p.b, 1e-10));
    EXPECT_TRUE(NearRel(par.ParC(), p.c, 1e-10));
    EXPECT_TRUE(NearRel(par.YMax(), p.c - p.b * p.b / 4 / p.a, 1e-10));
    EXPECT_TRUE(NearRel(par.XMax(), -0.5 * p.b / p.a, 1e-10));
}

TEST(CalcMax, ParabolaFarFromZeroKeepsItsDigits) {
    // A narrow maximum at 2θ = 120.013° sampled every 0.01°: the raw sums of x^4 reach 1e10.
    const double x0 = 120.013, h = 5000, k = 4e4;
    std::vector<double> x, y;
    // The vertex at 120.013 falls between the samples 120.01 and 120.02, so reading off the
    // highest sample would miss it.
    for (int i = -20; i <= 20; ++i) {
        x.push_back(120 + 0.01 * i);
        y.push_back(h - k * (x.back() - x0) * (x.back() - x0));
    }
    TKV_GetXYBuffer xy(x, y);
    TKV_CalcMaxPar par;
    par.SetSource(&xy);
    ASSERT_TRUE(par.Execute());
    EXPECT_NEAR(par.XMax(), x0, 1e-10);
    EXPECT_NEAR(par.YMax(), h, 1e-7);
    // Half the height is reached where k t^2 = 2500, at t = 0.25, so the width is 0.5. The samples
    // reach about 0.2 from the vertex, and the crossings come from the fitted curve.
    EXPECT_NEAR(par.HalfWidth(), 2 * std::sqrt(h / 2 / k), 1e-10);
    EXPECT_TRUE(NearRel(par.ParA(), -k, 1e-9));
}

TEST(CalcMax, OrdinateWindowRestrictsTheParabolaToTheTop) {
    // A Gaussian-like maximum on a flat base: the fit to the top differs from the fit to all.
    std::vector<double> x, y;
    for (int i = 0; i < 21; ++i) {
        x.push_back(30 + 0.05 * i);
        y.push_back(100 + 1000 * std::exp(-std::pow((x.back() - 30.5) / 0.15, 2)));
    }
    TKV_GetXYBuffer xy(x, y);
    TKV_CalcMaxStandart st;
    st.SetSource(&xy);
    ASSERT_TRUE(st.Execute());

    TKV_CalcMaxPar top, all;
    top.SetSource(&xy);
    all.SetSource(&xy);
    top.YFrameEnabled = 1;
    // The plain maximum, 1100 at x = 30.5, puts the threshold at 715. That leaves the five points
    // from 30.4 to 30.6; the next ones, at about 468, are out.
    top.Min_Y = 0.65 * st.YMax();
    ASSERT_TRUE(top.Execute());
    ASSERT_TRUE(all.Execute());

    std::vector<double> tx, ty;
    int first = -1;
    // Repeats the selection by hand with the same strict comparison, keeping the index of the
    // first point taken.
    for (size_t i = 0; i < x.size(); ++i)
        if (y[i] > top.Min_Y) {
            if (first < 0) first = static_cast<int>(i);
            tx.push_back(x[i]);
            ty.push_back(y[i]);
        }
    ASSERT_GE(tx.size(), 3u);
    TParabolaFit ref = FitParabola(tx.data(), ty.data(), static_cast<int>(tx.size()));
    EXPECT_TRUE(NearRel(top.ParA(), ref.a, 1e-12));
    // The index counts in the source array, not among the selected points, so it is 8 here and not
    // 0.
    EXPECT_EQ(top.MaxIndex(), first);
    EXPECT_NEAR(top.XMax(), 30.5, 1e-9);
    // The flat base flattens the fit to all points; a window that had no effect would make the two
    // coefficients equal.
    EXPECT_GT(std::fabs(all.ParA() - top.ParA()), 0.1 * std::fabs(top.ParA()));
    EXPECT_EQ(all.MaxIndex(), 0);
}

TEST(CalcMax, CentroidOfASymmetricProfileAndItsArea) {
    TKV_GetXYBuffer xy({1, 2, 3, 4, 5}, {1, 3, 7, 3, 1});
    TKV_CalcMaxCT ct;
    ct.SetSource(&xy);
    ASSERT_TRUE(ct.Execute());
    // The weighted mean is (1 + 6 + 21 + 12 + 5) / 15 = 3.
    EXPECT_DOUBLE_EQ(ct.XMax(), 3);
    // A rectangle takes the ordinate at its right end times the step of 1, so the first point adds
    // nothing.
    EXPECT_DOUBLE_EQ(ct.YMax(), 3 + 7 + 3 + 1);  // right-hand rectangles, not the height 7
    EXPECT_EQ(ct.MaxIndex(), 0);
}

TEST(CalcMax, FrameModes) {
    // Mode 0 accepts without looking at the limits, even with min above max. Mode 1 asks for v >
    // min, mode 2 for v < max and mode 3 for both. Mode 4 asks for v < min and v > max together,
    // which needs min above max: 2 passes with 3 and 1. Other numbers reject, and a value on a
    // limit is outside in modes 1 to 4.
    struct Case {
        int mode;
        double v, min, max;
        bool in;
    } cases[] = {
        {0, 5, 9, 1, true},   {1, 5, 5, 0, false}, {1, 5.1, 5, 0, true}, {2, 5, 0, 5, false},
        {2, 4.9, 0, 5, true}, {3, 1, 1, 3, false}, {3, 2, 1, 3, true},   {3, 3, 1, 3, false},
        {4, 2, 1, 3, false},  {4, 2, 3, 1, true},  {4, 3, 3, 1, false},  {5, 2, 1, 3, false},
        {-1, 2, 1, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKV_CalcMax::InFrame(c.mode, c.v, c.min, c.max), c.in)
            << "mode " << c.mode << " v " << c.v;
}

TEST(CalcMax, AbscissaWindowSelectsThePoints) {
    TKV_GetXYBuffer xy({1, 2, 3, 4, 5}, {9, 1, 2, 8, 3});
    TKV_CalcMaxStandart st;
    st.SetSource(&xy);
    st.XFrameEnabled = 3;
    st.Min_X = 1;
    // The heights 9 at x = 1 and 8 at x = 4 lie on the borders and drop out, leaving 2 at x = 3 as
    // the highest.
    st.Max_X = 4;  // borders are outside: points 2 and 3 only
    ASSERT_TRUE(st.Execute());
    EXPECT_EQ(st.XMax(), 3);
    EXPECT_EQ(st.MaxIndex(), 2);
}

TEST(CalcMax, ErrorCodesAndTheErrorEvent) {
    Counted events;
    TKV_CalcMaxPar par;
    events.Bind(par);
    TKV_CalcMax* sender = nullptr;
    // The counting handler is copied and called from the new one, so the same event both counts
    // and shows its sender.
    auto previous = par.OnErrorCalculation;
    par.OnErrorCalculation = [&](TKV_CalcMax* s) {
        sender = s;
        previous(s);
    };

    EXPECT_FALSE(par.Execute());  // no source
    EXPECT_EQ(par.ErrorCode(), 1);
    EXPECT_EQ(sender, &par);

    TKV_GetXYBuffer empty;
    // An empty array gives the same code as no source at all; code 2 below means that there were
    // points but no result could be made from them.
    par.SetSource(&empty);
    EXPECT_FALSE(par.Execute());
    EXPECT_EQ(par.ErrorCode(), 1);

    TKV_GetXYBuffer xy({1, 2, 3}, {8, 9, 8});
    par.SetSource(&xy);
    par.XFrameEnabled = 4;  // with Min_X < Max_X no point can be accepted
    par.Min_X = 0;
    par.Max_X = 10;
    EXPECT_FALSE(par.Execute());
    EXPECT_EQ(par.ErrorCode(), 2);
    // One event for each of the three failed runs; the successful run that follows clears the code
    // and adds none.
    EXPECT_EQ(events.errors, 3);

    par.XFrameEnabled = 0;
    EXPECT_TRUE(par.Execute());
    EXPECT_EQ(par.ErrorCode(), 0);
    EXPECT_EQ(events.errors, 3);
}

TEST(CalcMax, ArithmeticFailuresKeepThePreviousResults) {
    TKV_GetXYBuffer good({1, 2, 3}, {8, 9, 8});

    // A straight line has ParA = 0: the vertex formulas fail, every result stays.
    TKV_CalcMaxPar par;
    par.SetSource(&good);
    ASSERT_TRUE(par.Execute());
    TKV_GetXYBuffer line({1, 2, 3, 4}, {1, 2, 3, 4});
    par.SetSource(&line);
    // Execute succeeds because the fit itself worked. ParA takes its new value near zero, while
    // the vertex and the width are still those of the first run.
    EXPECT_TRUE(par.Execute());
    EXPECT_NEAR(par.ParA(), 0, 1e-12);
    EXPECT_NEAR(par.XMax(), 2, 1e-12);
    EXPECT_NEAR(par.YMax(), 9, 1e-12);
    EXPECT_NEAR(par.HalfWidth(), std::sqrt(18.0), 1e-12);

    // An upward parabola above zero: vertex found, the half-height root fails, width stays.
    TKV_GetXYBuffer up({4, 5, 6}, {2, 1, 2});  // y = (x - 5)^2 + 1
    par.SetSource(&up);
    EXPECT_TRUE(par.Execute());
    EXPECT_NEAR(par.XMax(), 5, 1e-12);
    EXPECT_NEAR(par.YMax(), 1, 1e-12);
    // Half the vertex height is 0.5, below the lowest value 1 of this parabola, so (x - 5)^2 =
    // -0.5 has no real root.
    EXPECT_NEAR(par.HalfWidth(), std::sqrt(18.0), 1e-12);

    // Fewer than three distinct abscissas: the system is singular, the run fails with code 2
    // and the results of the last good run stay.
    int errors = 0;
    par.OnErrorCalculation = [&](TKV_CalcMax*) { ++errors; };
    TKV_GetXYBuffer two({4, 5}, {2, 1});
    par.SetSource(&two);
    EXPECT_FALSE(par.Execute());
    EXPECT_EQ(par.ErrorCode(), 2);
    EXPECT_EQ(errors, 1);
    EXPECT_NEAR(par.XMax(), 5, 1e-12);
    EXPECT_NEAR(par.YMax(), 1, 1e-12);
    // These belong to the upward parabola, x^2 - 10x + 26: a singular system leaves the
    // coefficients alone as well.
    EXPECT_NEAR(par.ParA(), 1, 1e-12);
    EXPECT_NEAR(par.ParB(), -10, 1e-12);
    // The handler refers to the local counter, which is destroyed before par, so it is taken off
    // here.
    par.OnErrorCalculation = nullptr;

    // Centroid with Σy = 0: both results stay, the run still succeeds.
    TKV_CalcMaxCT ct;
    ct.SetSource(&good);
    ASSERT_TRUE(ct.Execute());
    // The ordinates add up to 1 - 2 + 1 = 0, and the centroid would divide by that sum. The values
    // kept are 50 / 25 = 2 and the area 9 + 8 = 17 of the first array.
    TKV_GetXYBuffer zero({1, 2, 3}, {1, -2, 1});
    ct.SetSource(&zero);
    EXPECT_TRUE(ct.Execute());
    EXPECT_DOUBLE_EQ(ct.XMax(), 2);
    EXPECT_DOUBLE_EQ(ct.YMax(), 17);
}

TEST(CalcMax, SourceIsForgottenWhenTheArrayDies) {
    TKV_CalcMaxStandart st;
    {
        auto xy =
            std::make_unique<TKV_GetXYBuffer>(std::vector<double>{1, 2}, std::vector<double>{3, 4});
        st.SetSource(xy.get());
        EXPECT_TRUE(st.Execute());
    }
    // The pointer is cleared when the array is destroyed, so the next run reports a missing source
    // instead of reading freed memory.
    EXPECT_EQ(st.source(), nullptr);
    EXPECT_FALSE(st.Execute());
    EXPECT_EQ(st.ErrorCode(), 1);
    // And an estimator that dies first leaves the array unharmed.
    TKV_GetXYBuffer xy({1}, {1});
    {
        TKV_CalcMaxCT ct;
        ct.SetSource(&xy);
    }
    xy.AddXY(2, 2);
    EXPECT_EQ(xy.Count(), 2);
}

// The results as numbers and the one formatter of their table row: the parabola reports its
// width and coefficients, the others none; a failed run reports its code with the values
// of the last good run.
TEST(CalcMax, ResultsAsNumbersAndTheirRowTexts) {
    TKV_GetXYBuffer xy;
    for (double x : {1.0, 2.0, 3.0}) xy.AddXY(x, -(x - 2) * (x - 2) + 9);
    TKV_CalcMaxPar par;
    TKV_CalcMaxStandart st;
    par.SetSource(&xy);
    st.SetSource(&xy);
    ASSERT_TRUE(par.Execute());
    ASSERT_TRUE(st.Execute());
    // A copy of the numbers, so it still holds the good run when par fails further down.
    const TPeakEstimate p = par.Result();
    EXPECT_EQ(p.Caption, "Вершина параболы");
    EXPECT_TRUE(p.Ok() && p.HasWidth);
    EXPECT_EQ((std::vector<double>{p.XMax, p.YMax, p.HalfWidth, p.ParA, p.ParB, p.ParC}),
              (std::vector<double>{par.XMax(), par.YMax(), par.HalfWidth(), par.ParA(), par.ParB(),
                                   par.ParC()}));
    // d = (1.54056 / 2) / sin(1°) at 2θ = 2°.
    EXPECT_EQ(PeakEstimateCells(p, 1.54056, ','),
              (std::vector<std::string>{"2,00000", "44,13603", "9,00", "4,24264"}));

    const TPeakEstimate s = st.Result();
    EXPECT_FALSE(s.HasWidth);
    // Values that the estimator does not compute are NaN, and HasWidth is what leaves the fourth
    // cell out of the row.
    EXPECT_TRUE(std::isnan(s.HalfWidth) && std::isnan(s.ParA));
    EXPECT_EQ(s.MaxIndex, 1);
    EXPECT_EQ(PeakEstimateCells(s, 1.54056, '.'),
              (std::vector<std::string>{"2.00000", "44.13603", "9.00"}));

    par.XFrameEnabled = 4;  // accepts no point
    EXPECT_FALSE(par.Execute());
    const TPeakEstimate failed = par.Result();
    EXPECT_EQ(failed.ErrorCode, 2);
    EXPECT_FALSE(failed.Ok());
    // The code alone marks the failure; the numbers beside it look valid, so a reader of the
    // result has to ask Ok first.
    EXPECT_EQ(failed.XMax, p.XMax);
}
