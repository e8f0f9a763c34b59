/*
 * Checks point arrays against simpler models of themselves: insertion is compared with a plain
 * list filled by a backward scan, and the search by abscissa with the base class's linear version,
 * reached by a qualified call. Range copies, chart links, deviation and sampling of a function are
 * then tried on data small enough to count by hand. A copy by chart range also writes the chart's
 * limits into the source, so a test that reuses a source has to set its limits again. The series
 * tests follow an array whose series is deleted under it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "core/model/UKV_GetXY.h"

using namespace rp;

namespace {

// Keeps the axis limits in plain fields, so a test can set what an array reads, see what it writes
// and count its repaint requests.
class FakeChart : public IChart {
  public:
    double bmin = 0, bmax = 0, lmin = 0, lmax = 0;
    int repaints = 0;
    double BottomMin() const override { return bmin; }
    double BottomMax() const override { return bmax; }
    double LeftMin() const override { return lmin; }
    double LeftMax() const override { return lmax; }
    void SetBottomMin(double v) override { bmin = v; }
    void SetBottomMax(double v) override { bmax = v; }
    void SetLeftMin(double v) override { lmin = v; }
    void SetLeftMax(double v) override { lmax = v; }
    void Repaint() override { ++repaints; }
};

// Fill(src, 11, 0, 1) gives abscissas 0 to 10 with ordinates 0 to 100, so the points expected from
// a range can be read straight off its limits.
void Fill(TKV_GetXY& a, int n, double x0, double step) {
    for (int i = 0; i < n; ++i) a.AddXY(x0 + i * step, i * 10.0);
}

}  // namespace

TEST(XYArray, SortedInsertionAndOutOfRangeAnswers) {
    TKV_GetXYBuffer a;
    a.AddXY(2, 20);
    a.AddXY(1, 10);
    // The second point at 2 goes behind the first, so equal abscissas keep their order of arrival:
    // 20, then 25.
    a.AddXY(2, 25);
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a.XVector(), (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(a.YVector(), (std::vector<double>{10, 20, 25}));
    // Count is already one past the last index. Out of range an ordinate reads as -1 and an
    // abscissa as 0, and a write changes nothing.
    EXPECT_EQ(a.GetY(a.Count()), -1);
    EXPECT_EQ(a.GetX(a.Count()), 0);
    EXPECT_EQ(a.GetY(-1), -1);
    a.SetY(7, 1);  // ignored
    EXPECT_EQ(a.Count(), 3);
}

TEST(XYArray, IndexOfXFollowsTheLinearRule) {
    TKV_GetXYBuffer empty;
    EXPECT_EQ(empty.IndexOfX(5), 0);
    TKV_GetXYBuffer one;
    one.AddXY(3, 1);
    EXPECT_EQ(one.IndexOfX(-5), 0);
    EXPECT_EQ(one.IndexOfX(50), 0);

    TKV_GetXYBuffer g;
    for (int i = 0; i < 20; ++i) g.AddXY(10 + i * 0.01, i);
    // Below the data the answer is the first index, above it the last one, 19 for 20 points, so it
    // can be used as an index without a check against Count.
    EXPECT_EQ(g.IndexOfX(0), 0);
    EXPECT_EQ(g.IndexOfX(100), 19);
    // The rule is the first X not below the probe, so a probe a hair under point 5 still finds 5.
    EXPECT_EQ(g.IndexOfX(g.GetX(5) - 1e-11), 5);
    // 10.055 lies between point 5 at 10.05 and point 6 at 10.06; the ordinates equal the indices
    // here.
    EXPECT_EQ(g.YAtX(10.055), 6);  // right-hand point, no interpolation
    // Both routes agree for every probe.
    for (double x = 9.9; x < 10.3; x += 0.0013) {
        // The qualified call bypasses virtual dispatch and runs the base class's scan on the same
        // points.
        int fast = g.IndexOfX(x);
        g.TKV_GetXY::IndexOfX(x);
        EXPECT_EQ(fast, g.TKV_GetXY::IndexOfX(x)) << x;
    }
}

TEST(XYArray, IndexOfXAfterSetXBrokeTheOrderIsLinear) {
    TKV_GetXYBuffer g;
    for (int i = 0; i < 10; ++i) g.AddXY(i, i);
    g.SetX(2, 8.5);                  // 0 1 8.5 3 4 ...
    EXPECT_EQ(g.IndexOfX(5), 2);     // linear: first with X >= 5 is index 2
    EXPECT_EQ(g.XVector()[2], 8.5);  // not re-sorted
    // The scan stops at index 4 and does not get as far as the misplaced 8.5 at index 2, so the
    // new point takes index 5.
    g.AddXY(4.5, 99);                // scanning back from the end: after X = 4
    EXPECT_EQ(g.GetX(5), 4.5);
    g.SetX(2, 2);  // order mended
    // The abscissas are now 0 1 2 3 4 4.5 5 and so on, which puts 5 at index 6.
    EXPECT_EQ(g.IndexOfX(5), 6);
}

namespace {

// The insertion rule on plain lists: after the last point whose X is not larger, found by
// scanning back from the end.
struct TReferenceList {
    std::vector<double> x, y;
    void Add(double px, double py) {
        // The strict comparison leaves a new point behind its equals. Comparisons with NaN are
        // false, so a NaN goes to the end, and later points stop right behind it however small
        // they are.
        size_t pos = x.size();
        while (pos > 0 && x[pos - 1] > px) --pos;
        x.insert(x.begin() + static_cast<std::ptrdiff_t>(pos), px);
        y.insert(y.begin() + static_cast<std::ptrdiff_t>(pos), py);
    }
};

// NaN counts as equal to NaN here; the plain comparison of vectors would fail on two identical
// lists that hold one.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

}  // namespace

// Additions in every order, with equal abscissas, reads in between, a NaN abscissa and a SetX
// that breaks the order: the points land where the scan from the end puts them.
TEST(XYArray, AdditionsInAnyOrderFollowTheInsertionRule) {
    std::mt19937 g(5);
    // The random case draws whole numbers from 0 to 49, so 400 additions must repeat some. The saw
    // starts again after 37 points, shifted by 0.01: point 37 lands at 0.01, between 0 and 1.
    struct TCase {
        const char* name;
        std::function<double(int)> x;
    } cases[] = {
        {"ascending", [](int i) { return i * 0.5; }},
        {"descending", [](int i) { return 1000 - i * 0.5; }},
        {"random with ties",
         [&g](int) { return std::floor(std::uniform_real_distribution<>(0, 50)(g)); }},
        {"saw", [](int i) { return (i % 37) * 1.0 + (i / 37) * 0.01; }},
    };
    for (const TCase& c : cases) {
        // Variant 0 adds without reading until the end, variant 1 reads and moves a point at i =
        // 0, 97, 194 and so on, and variant 2 also adds a NaN.
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(variant));
            TKV_GetXYBuffer a;
            TReferenceList ref;
            for (int i = 0; i < 400; ++i) {
                // Taken once per addition and given to both lists, because the random case
                // advances its generator on each call.
                double x = c.x(i);
                if (variant == 2 && i == 150) x = std::nan("");  // a NaN breaks the order
                a.AddXY(x, i);
                ref.Add(x, i);
                if (variant >= 1 && i % 97 == 0) {  // reads merge the waiting points
                    ASSERT_TRUE(SameValues(a.XVector(), ref.x));
                    // In the ascending case at i = 97 this moves point 48 from 24 to 27, past its
                    // neighbours 24.5 to 26.5. The same change to the reference keeps the two
                    // lists comparable.
                    a.OwnSeries().SetX(i / 2, a.GetX(i / 2) + 3);  // may break the order
                    ref.x[static_cast<size_t>(i / 2)] += 3;
                }
            }
            ASSERT_EQ(a.Count(), 400);
            EXPECT_TRUE(SameValues(a.XVector(), ref.x));
            EXPECT_TRUE(SameValues(a.YVector(), ref.y));
        }
    }
}

// Out of order (SetX, an unsorted Assign, NaN abscissas) IndexOfX, YAtX and Deviation give
// the answers of the linear scan.
TEST(XYArray, SearchesOutOfOrderAgreeWithTheLinearScan) {
    std::mt19937 g(9);
    std::uniform_real_distribution<> u(0, 100);
    for (int round = 0; round < 20; ++round) {
        std::vector<double> x, y;
        const int n = 1 + round * 7;
        // In rounds divisible by 3 the abscissas ascend; in the others they are random and Assign
        // receives them unsorted.
        for (int i = 0; i < n; ++i) {
            x.push_back(round % 3 == 0 ? i : u(g));
            y.push_back(i);
        }
        if (round % 4 == 1) x[static_cast<size_t>(n / 2)] = std::nan("");
        TKV_GetXYBuffer a;
        a.OwnSeries().Assign(x, y);
        if (round % 3 == 0 && n > 2) a.SetX(1, 1e9);  // ascending, then one far point
        for (double probe : {-1.0, 0.0, 3.0, 3.0 - 1e-11, 50.0, 99.9, 200.0, 1e9, std::nan("")}) {
            ASSERT_EQ(a.IndexOfX(probe), a.TKV_GetXY::IndexOfX(probe)) << round << " " << probe;
            if (std::isnan(probe)) continue;
            ASSERT_EQ(a.YAtX(probe), a.GetY(a.TKV_GetXY::IndexOfX(probe)));
        }
        // Stored abscissas as probes test exact hits, among them the NaN of some rounds and the
        // far point at 1e9.
        for (int i = 0; i < n; ++i) {
            const double probe = a.GetX(i);
            ASSERT_EQ(a.IndexOfX(probe), a.TKV_GetXY::IndexOfX(probe)) << round << " " << probe;
        }
        // Deviation reads the other array through YAtX at the own abscissas.
        TKV_GetXYBuffer b;
        for (int i = 0; i < 30; ++i) b.AddXY(u(g), u(g));
        double sa = 0, sb = 0;
        // The sum of squared differences is divided by that of b's own ordinates, so the array on
        // which Deviation is called sets the scale; 1e-9 keeps the division defined when those
        // ordinates are zero.
        for (int i = 0; i < b.Count(); ++i) {
            const double d = a.GetY(a.TKV_GetXY::IndexOfX(b.GetX(i))) - b.GetY(i);
            sa += d * d;
            sb += b.GetY(i) * b.GetY(i);
        }
        EXPECT_DOUBLE_EQ(b.Deviation(a), 100.0 * std::sqrt(sa / (sb + 1e-9)));
    }
}

TEST(XYArray, RangesIncludeTheBordersAsSpecified) {
    TKV_GetXYBuffer src;
    Fill(src, 11, 0, 1);
    src.SetXMin(3);
    src.SetXMax(6);
    TKV_GetXYBuffer inside, outside, right, left;
    // Modes 3 and 4 both include the borders, so 3 and 6 appear in either result. Mode 1 takes X
    // from XMin up, 3 to 10, and mode 2 takes X up to XMax, 0 to 6.
    inside.AddRange(src, 3);
    outside.AddRange(src, 4);
    right.AddRange(src, 1);
    left.AddRange(src, 2);
    EXPECT_EQ(inside.XVector(), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(outside.XVector(), (std::vector<double>{0, 1, 2, 3, 6, 7, 8, 9, 10}));
    EXPECT_EQ(right.Count(), 8);
    EXPECT_EQ(left.Count(), 7);
    TKV_GetXYBuffer all;
    // Mode 9, which names no range, takes the 11 points whole, and a second call adds them again.
    all.AddRange(src, 9);
    all.AddRange(src, 9);  // appends
    EXPECT_EQ(all.Count(), 22);
}

TEST(XYArray, ChartRangeReplacesTheStoredFragmentOnlyWithALink) {
    TKV_GetXYBuffer src;
    Fill(src, 11, 0, 1);
    src.SetXMin(2);
    src.SetXMax(4);
    TKV_GetXYBuffer a;
    // Without a chart the stored limits 2 and 4 choose the points. With one, its limits are used
    // and also replace the stored ones.
    a.AddChartRange(src);
    EXPECT_EQ(a.Count(), 3);
    FakeChart chart;
    chart.bmin = 5;
    chart.bmax = 8.5;
    src.SetLink_Chart(&chart);
    TKV_GetXYBuffer b;
    b.AddChartRange(src);
    EXPECT_EQ(b.XVector(), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(src.GetXMin(), 5);
    EXPECT_EQ(src.GetXMax(), 8.5);
    // Setting the other kind of link drops this one.
    src.SetLink_DBChart(&chart);
    EXPECT_EQ(src.Link_Chart(), nullptr);
}

// The receivers' copy: the old points go, the chosen ones come by the mode; an array is
// never copied onto itself (nor onto another array on its series), which would empty it.
TEST(XYArray, CopyByModeReplacesByTheModeAndNeverCopiesOntoItself) {
    TKV_GetXYBuffer src;
    Fill(src, 11, 0, 1);
    src.SetXMin(2);
    src.SetXMax(4);
    FakeChart chart;
    chart.bmin = 5;
    chart.bmax = 8.5;
    src.SetLink_Chart(&chart);
    src.FWavelength = 1.78897;  // the file's wavelength goes with the points
    const struct {
        int mode;
        std::vector<double> x;
    } cases[] = {{cmWhole, src.XVector()},
                 {cmFragment, {2, 3, 4}},
                 {cmChart, {5, 6, 7, 8}},
                 {7, src.XVector()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The chart mode overwrites the source's limits with 5 and 8.5, so they are set again
        // before each case.
        src.SetXMin(2);
        src.SetXMax(4);
        TKV_GetXYBuffer dest;
        // This point must be gone after the copy, which shows that the mode replaces rather than
        // appends.
        dest.AddXY(-1, -1);
        CopyByMode(dest, src, c.mode);
        EXPECT_EQ(dest.XVector(), c.x);
        EXPECT_EQ(dest.FWavelength, src.FWavelength);
    }

    // A second array object on the same series: comparing the addresses of the arrays would miss
    // it, and clearing the target would empty the source too.
    TKV_GetXYforSeries sameSeries;
    sameSeries.SetSeries(&src.OwnSeries());
    for (int mode : {cmWhole, cmFragment, cmChart}) {
        CopyByMode(src, src, mode);
        CopyByMode(sameSeries, src, mode);
        EXPECT_EQ(src.Count(), 11) << mode;
    }
    sameSeries.SetSeries(nullptr);
}

TEST(XYArray, DeviationAndMaxAverage) {
    TKV_GetXYBuffer a;
    Fill(a, 10, 0, 1);
    EXPECT_EQ(a.Deviation(a), 0);
    TKV_GetXYBuffer zeros;
    for (int i = 0; i < 10; ++i) zeros.AddXY(i, 0);
    // Against zeros both sums are 28500, and the small term in the divisor leaves the result just
    // under 100, hence the tolerance.
    EXPECT_NEAR(a.Deviation(zeros), 100, 1e-6);
    TKV_GetXYBuffer empty;
    EXPECT_EQ(empty.Deviation(a), 0);

    TKV_GetXYBuffer p;
    const double ys[] = {0, 1, 5, 9, 5, 1, 9, 0};
    for (int i = 0; i < 8; ++i) p.AddXY(i, ys[i]);
    // The answer is the index of the window's middle. The equal height 9 at index 6 loses, as its
    // window 1, 9, 0 sums to 10.
    EXPECT_EQ(p.FindMaxAverage(2), 3);  // window 2..4 sums 19, first of the maxima
    EXPECT_EQ(p.FindMaxAverage(8), -1);
}

TEST(XYArray, ShiftScaleCopyAndFunctionSampling) {
    TKV_GetXYBuffer a;
    Fill(a, 5, 0, 1);
    a.ShiftX(10);
    a.ScaleY(2);
    EXPECT_EQ(a.GetX(0), 10);
    EXPECT_EQ(a.GetY(4), 80);
    TKV_GetXYBuffer b;
    a.CopyTo(b);
    EXPECT_EQ(b.XVector(), a.XVector());

    struct Line : TKV_GetXY_Main {
        double GetY_for_X(double x) override { return 2 * x; }
    } f;
    TKV_GetXYBuffer s;
    s.AddFunction(f);  // step 0: nothing
    EXPECT_EQ(s.Count(), 0);
    f.SetXMin(0);
    f.SetXMax(1);
    // Samples fall at 0, 0.25, 0.5, 0.75 and 1, with both limits included. A quarter is exact in
    // binary, so rounding cannot lose the last one.
    f.SetSampleStep(0.25);
    s.AddFunction(f);
    EXPECT_EQ(s.Count(), 5);
    EXPECT_EQ(s.GetY(4), 2);
}

TEST(SeriesArray, DestroyedSeriesIsForgotten) {
    FakeChart chart;
    // Held by a raw pointer because the test deletes it while the array still refers to it.
    auto* series = new TKV_Series("s");
    series->SetParentChart(&chart);
    TKV_GetXYforSeries a;
    EXPECT_FALSE(a.Active());
    a.SetSeries(series);
    EXPECT_TRUE(a.Active());
    a.AddXY(1, 2);
    chart.bmax = 7;
    EXPECT_EQ(a.GetChartXMax(), 7);
    a.SetChartYMax(3);
    EXPECT_EQ(chart.lmax, 3);
    a.Refresh();
    EXPECT_EQ(chart.repaints, 1);
    delete series;
    EXPECT_EQ(a.Series(), nullptr);
    // Active stays true after the series is gone, so it does not tell whether points can be
    // stored: additions are dropped and the chart limit reads as 0.
    EXPECT_TRUE(a.Active());
    EXPECT_EQ(a.Count(), 0);
    a.Clear();
    a.AddXY(1, 1);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.GetChartXMax(), 0);
}

TEST(SeriesArray, FileKindNames) {
    EXPECT_EQ(FileKindName(256), "DA3Mode");
    EXPECT_EQ(FileKindName(1), "S2DMode");
    // A number without a name gives Unknown, as does an array whose file kind was not set.
    EXPECT_EQ(FileKindName(3), "Unknown");
    TKV_GetXYBuffer a;
    EXPECT_EQ(a.FileKindName(), "Unknown");
}
