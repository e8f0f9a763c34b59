/*
 * Runs the preprocessing steps (smoothing, background removal, Kα2 separation) on small synthetic
 * profiles and checks their ordinates, their texts and the order of their events. Most tests go
 * through RunStep, which wires a source and a destination buffer to a step, executes it, checks
 * that the abscissae came through unchanged and returns the new ordinates. Expected values are
 * worked by hand, recomputed by a plain loop or taken from an equivalent step. Many comparisons
 * are exact, so a change in the order of summation or sorting can fail them. A step keeps its
 * settings between runs, and several tests rely on that when they change one setting and run
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/common/KernelPath.h"
#include "core/preprocessing/ProcessingCycle.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "support_plain_array.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// Each value is computed from its index and not accumulated, so two calls with the same arguments
// agree bit for bit and can be compared with EXPECT_EQ.
std::vector<double> Range(int n, double x0 = 10, double step = 0.5) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = x0 + i * step;
    return v;
}

// Runs `step` from a buffer holding (x, y) into a fresh buffer and returns the result's Y.
std::vector<double> RunStep(TKV_Calc& step, const std::vector<double>& x,
                            const std::vector<double>& y, TKV_GetXYBuffer* out = nullptr) {
    // These buffers end with the call, so a step that has been through here needs SetSource and
    // SetDistance again before it is executed directly.
    TKV_GetXYBuffer src(x, y), local;
    TKV_GetXYBuffer& dst = out ? *out : local;
    step.SetSource(&src);
    step.SetDistance(&dst);
    step.Execute();
    // The destination buffer sorts by abscissa, so `x` has to ascend for this to hold. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(dst.XVector(), x);
    return dst.YVector();
}

// With `levels` 0 the values are spread over 95 to 105; with 3 they are 0, 1 or 2, which fills
// every longer window with ties. The standard library decides how the real values are drawn, so
// tests derive their expectations from the returned data and do not hard-code them.
std::vector<double> Noisy(int n, unsigned seed, int levels = 0) {
    std::mt19937 g(seed);
    std::vector<double> y(static_cast<size_t>(n));
    for (double& v : y)
        v = levels ? static_cast<double>(g() % static_cast<unsigned>(levels))
                   : 100 + std::uniform_real_distribution<double>(-5, 5)(g);
    return y;
}

// The median exactly as the smoother defines it (descending exchange sort, middle element).
std::vector<double> ReferenceMedian(const std::vector<double>& y, int h) {
    std::vector<double> out = y;
    int n = static_cast<int>(y.size());
    // The first centre is h + 1, not h, so one more point stays a copy on the left than on the
    // right. With n = 10 and h = 2 the centres are 3 to 7; points 0 to 2 and 8 to 9 keep their
    // values.
    for (int e = h + 1; e <= n - 1 - h; ++e) {
        std::vector<double> list(y.begin() + e - h, y.begin() + e + h + 1);
        // Keep this very sequence of exchanges: a NaN compares false with everything and is not
        // swapped, so where it ends up depends on the order of the comparisons. std::sort requires
        // a consistent order and could not stand in here.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (list[i] < list[j]) std::swap(list[i], list[j]);
        out[static_cast<size_t>(e)] = list[static_cast<size_t>(h)];
    }
    return out;
}

// A minimal step that doubles the ordinates and logs what the destination holds when Calculate is
// entered. It sets no text of its own, so GetText shows the base class's default.
class RecordingStep : public TKV_Calc {
  public:
    std::vector<std::string> log;
    // Must be set before Execute, because Calculate dereferences it.
    TKV_GetXY* watched = nullptr;

  protected:
    void Calculate() override {
        log.push_back("calc n=" + std::to_string(FCount) +
                      " dst=" + std::to_string(watched->Count()));
        for (int i = 0; i < FCount; ++i) SetDistY(i, SrcY(i) * 2);
    }
};

}  // namespace

TEST(StepRun, CopiesRunsWritesBackAndRaisesEventsInOrder) {
    RecordingStep step;
    EXPECT_EQ(step.GetText(), "Неизвестный вид обработки");
    TKV_GetXYBuffer src(Range(4), {1, 2, 3, 4}), dst;
    dst.AddXY(99, 99);  // old contents are replaced
    step.watched = &dst;
    step.SetSource(&src);
    step.SetDistance(&dst);
    step.OnBeforeCalc = [&](TKV_Calc* s) {
        EXPECT_EQ(s, &step);
        // The count 4 and the ordinate 1 show that the source has already replaced the old point
        // (99, 99) when this event is raised.
        step.log.push_back("before dst=" + std::to_string(dst.Count()) +
                           " y0=" + std::to_string(static_cast<int>(dst.GetY(0))));
    };
    step.OnAfterCalc = [&](TKV_Calc* s) {
        EXPECT_EQ(s, &step);
        // The last ordinate is 4 · 2 = 8 here, so the results are in the destination before this
        // event is raised.
        step.log.push_back("after y3=" + std::to_string(static_cast<int>(dst.GetY(3))));
    };
    step.Execute();
    EXPECT_EQ(step.log,
              (std::vector<std::string>{"before dst=4 y0=1", "calc n=4 dst=4", "after y3=8"}));
    EXPECT_EQ(dst.XVector(), Range(4));
    EXPECT_EQ(dst.YVector(), (std::vector<double>{2, 4, 6, 8}));
    TKV_TextList lines;
    step.ADD_TEXT(lines);
    EXPECT_EQ(lines, (TKV_TextList{"Неизвестный вид обработки"}));
}

TEST(StepRun, UnassignedArraysRaiseAndTheSourceAsDestinationWorksInPlace) {
    TKV_SmoothLine step;
    EXPECT_THROW(step.Execute(), Error);
    TKV_GetXYBuffer a(Range(9), Noisy(9, 3));
    // A source without a destination is still refused.
    step.SetSource(&a);
    EXPECT_THROW(step.Execute(), Error);

    step.SetWidthOfBase(3);
    // The expectation comes from separate arrays. RunStep leaves the step wired to its own
    // buffers, so both ends are set again below.
    std::vector<double> expected = RunStep(step, Range(9), a.YVector());
    step.SetSource(&a);
    step.SetDistance(&a);  // in place: the profile must not be wiped by the copy step
    step.Execute();
    EXPECT_EQ(a.XVector(), Range(9));
    EXPECT_EQ(a.YVector(), expected);
}

TEST(StepRun, PlainArraysGiveTheSameResultsAsSeriesArrays) {
    std::vector<double> x = Range(40), y = Noisy(40, 11);
    TKV_SmoothALL smooth;
    smooth.SetWidthOfBase(5);
    TKV_DelFon fon;
    fon.SetLeftPoint(5);
    fon.SetRightPoint(30);
    TKV_Dublet dublet;
    dublet.SetLalfa1(1.54051);
    dublet.SetLalfa2(1.54433);
    for (int mode = 0; mode < 3; ++mode) {
        smooth.SetSmoothMode(mode);
        for (TKV_Calc* step : std::vector<TKV_Calc*>{&smooth, &fon, &dublet}) {
            // The background step can be compared exactly although its floor values are random:
            // the draws start from the same seed in each run.
            std::vector<double> viaSeries = RunStep(*step, x, y);
            // A second implementation of the array interface, so the steps cannot depend on how a
            // series buffer stores its points.
            PlainArray src, dst;
            src.xs = x;
            src.ys = y;
            step->SetSource(&src);
            step->SetDistance(&dst);
            step->Execute();
            EXPECT_EQ(dst.xs, x);
            EXPECT_EQ(dst.ys, viaSeries) << step->GetText();
        }
    }
}

TEST(SmoothLine, WidthIsRaisedToThreeAndMadeOdd) {
    struct Case {
        int width, runsWith;
    };
    std::vector<double> x = Range(12), y = Noisy(12, 5);
    for (Case c : {Case{-4, 3}, Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{4, 5}, Case{7, 7}}) {
        TKV_SmoothLine step;
        step.SetWidthOfBase(c.width);
        std::vector<double> out = RunStep(step, x, y);
        // Read after the run, when the width has been corrected: a requested 4 is reported as 5,
        // and the text names 5 as well.
        EXPECT_EQ(step.WidthOfBase(), c.runsWith);
        EXPECT_EQ(step.GetText(),
                  "Линейное сглаживание по " + std::to_string(c.runsWith) + " точкам");
        // A point is averaged only when h neighbours exist on both sides. With width 7, h is 3:
        // points 3 to 8 become means, while 0 to 2 and 9 to 11 stay as they were.
        int h = c.runsWith / 2;
        for (int i = 0; i < 12; ++i) {
            double want = y[static_cast<size_t>(i)];
            if (i >= h && i <= 11 - h) {
                double sum = 0;
                for (int j = i - h; j <= i + h; ++j) sum += y[static_cast<size_t>(j)];
                want = sum / c.runsWith;
            }
            EXPECT_DOUBLE_EQ(out[static_cast<size_t>(i)], want) << c.width << " at " << i;
        }
    }
}

TEST(SmoothLine, MeansAreTheWindowSumsFromTheLeftBitForBit) {
    // The means are summed several at a time; each must still be its window summed from the
    // left and divided by the width, for every width and for lengths around the blocks.
    std::mt19937 g(3);
    // Values of both signs with full mantissas make the rounding depend on the order of addition.
    // A sliding sum that adds the new point and subtracts the old one would differ in the last
    // bits and fail the exact comparison.
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    for (int width : {3, 5, 11, 25}) {
        // A profile of n points has n − width + 1 full windows, so these lengths give 1, 2, 8, 9
        // and 10 means: a single one, a group of eight, and groups with one or two left over.
        for (int n : {width, width + 1, width + 7, width + 8, width + 9, 1000}) {
            std::vector<double> y(static_cast<size_t>(n));
            for (double& v : y) v = u(g);
            TKV_SmoothLine step;
            step.SetWidthOfBase(width);
            const std::vector<double> got = RunStep(step, Range(n), y);
            std::vector<double> want = y;
            const int h = width / 2;
            for (int b = h; b <= n - h - 1; ++b) {
                double sum = 0;
                for (int j = b - h; j <= b + h; ++j) sum += y[static_cast<size_t>(j)];
                want[static_cast<size_t>(b)] = sum / width;
            }
            EXPECT_EQ(got, want) << "width " << width << ", " << n << " points";
        }
    }
}

TEST(SmoothLine, ProfileShorterThanTheWindowStaysACopy) {
    TKV_SmoothLine step;
    step.SetWidthOfBase(7);
    // Six points hold no full window of seven, so there is no centre to average.
    std::vector<double> y = {1, 5, 2, 8, 3, 9};
    EXPECT_EQ(RunStep(step, Range(6), y), y);
    EXPECT_EQ(RunStep(step, {}, {}), std::vector<double>{});
}

TEST(SmoothMed, WindowLimitsFollowTheDefinition) {
    TKV_SmoothMed step;
    step.SetWidthOfBase(3);
    // With h = 1 the first centre would be 2 and the last is n − 2 = 1, so three points have none.
    // The linear smoother differs here, as it starts at h.
    EXPECT_EQ(RunStep(step, Range(3), {5, 1, 9}), (std::vector<double>{5, 1, 9}));
    // With four points only point 2 is a centre: median of (1, 9, 2) = 2.
    EXPECT_EQ(RunStep(step, Range(4), {5, 1, 9, 2}), (std::vector<double>{5, 1, 2, 2}));
    EXPECT_EQ(step.GetText(), "Медианное сглаживание по 3 точкам");
    // An even width uses one point more and is not adjusted; a width below 2 changes nothing.
    std::vector<double> y = Noisy(30, 8);
    step.SetWidthOfBase(4);
    // Width 4 gives h = 2, hence windows of five points, yet the width reported afterwards is
    // still 4.
    EXPECT_EQ(RunStep(step, Range(30), y), ReferenceMedian(y, 2));
    EXPECT_EQ(step.WidthOfBase(), 4);
    for (int w : {1, 0, -5}) {
        step.SetWidthOfBase(w);
        EXPECT_EQ(RunStep(step, Range(30), y), y) << w;
    }
}

TEST(SmoothMed, RunningMedianMatchesTheExchangeSortExactly) {
    // Ties (few distinct levels), continuous noise, every window of the selection networks
    // (h = 1..12, on the plain path and on the processor's), the running structures of small
    // and large windows, profiles that end at every place of a group of four windows, and a
    // NaN that has no place in any order.
    for (rp::TKernelPath path : {rp::TKernelPath::Plain, rp::TKernelPath::Avx512}) {
        // MovingMedian takes no path argument, so the choice has to be made before the calls.
        rp::LimitKernelPath(path);
        for (int levels : {0, 3}) {
            for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 40, 128, 129, 200}) {
                for (int extra : {300, 1, 2, 3, 4}) {
                    // There are n − 2h − 1 centres, so the short profiles have exactly `extra`
                    // medians: 1 to 4 of them test the ends of a group of four. For h above 100
                    // the 300 gives 300 medians, as with h = 200 and n = 701; the smaller windows
                    // get 1200 points.
                    const int n = h > 100 || extra < 300 ? 2 * h + 1 + extra : 1200;
                    std::vector<double> y =
                        Noisy(n, static_cast<unsigned>(h * 7 + levels + extra), levels);
                    // Starts as a copy because the points without a full window must come out with
                    // their own values, as in ReferenceMedian.
                    std::vector<double> out = y;
                    MovingMedian(y, h, out);
                    EXPECT_EQ(out, ReferenceMedian(y, h))
                        << rp::KernelPathName(rp::KernelPath()) << " h=" << h << " n=" << n
                        << " levels=" << levels;
                }
            }
        }
    }
    rp::LimitKernelPath(rp::TKernelPath::Avx512);
    std::vector<double> y = Noisy(50, 2);
    // With h = 2 the NaN lies in the windows centred on 18 to 22. The results are compared one by
    // one below, since a NaN is unequal to itself and comparing whole vectors would fail even
    // where both sides agree.
    y[20] = std::nan("");
    std::vector<double> out = y, ref = ReferenceMedian(y, 2);
    MovingMedian(y, 2, out);
    for (size_t i = 0; i < y.size(); ++i)
        EXPECT_TRUE(out[i] == ref[i] || (std::isnan(out[i]) && std::isnan(ref[i]))) << i;
}

TEST(SmoothKub, ReproducesQuadraticsEverywhereAndCubicsInside) {
    TKV_SmoothKub step;
    step.SetWidthOfBase(5);
    // Five points is the shortest profile that is smoothed, leaving a single inner point; six
    // leaves two.
    for (int n : {5, 6, 20}) {
        std::vector<double> x = Range(n, 0, 1), quad(static_cast<size_t>(n)),
                            cubic(static_cast<size_t>(n)), flat(static_cast<size_t>(n), 42.5);
        for (int i = 0; i < n; ++i) {
            quad[static_cast<size_t>(i)] = 3 + 2 * i - 0.5 * i * i;
            // The inner weights are symmetric, so a cubic term cancels about the centre. The end
            // rows are one-sided and reproduce nothing above a quadratic, which is why the cubic
            // is checked from point 2 to n − 3 only.
            cubic[static_cast<size_t>(i)] = quad[static_cast<size_t>(i)] + 0.04 * i * i * i;
        }
        EXPECT_TRUE(VectorsNear(RunStep(step, x, quad), quad, 1e-12)) << n;
        EXPECT_TRUE(VectorsNear(RunStep(step, x, flat), flat, 1e-14)) << n;
        std::vector<double> out = RunStep(step, x, cubic);
        for (int c = 2; c <= n - 3; ++c)
            EXPECT_TRUE(NearRel(out[static_cast<size_t>(c)], cubic[static_cast<size_t>(c)], 1e-12));
    }
    // A spike shows the weights of every row, ends included.
    std::vector<double> spike(9, 0.0);
    // The weights are fractions of 35, so a spike of 35 shows them as whole numbers. Points 2 to 6
    // give the inner row −3, 12, 17, 12, −3, whose sum is 35; the two points at each end give the
    // weights of the one-sided rows.
    spike[4] = 35;
    EXPECT_TRUE(
        VectorsNear(RunStep(step, Range(9), spike), {3, -5, -3, 12, 17, 12, -3, -5, 3}, 1e-12));
    // With exactly five points every row uses the same five ordinates, so a spike at point 0 shows
    // the first weight of each row: 31, 9, −3, −5, 3.
    spike.assign(5, 0.0);
    spike[0] = 35;
    EXPECT_TRUE(VectorsNear(RunStep(step, Range(5), spike), {31, 9, -3, -5, 3}, 1e-12));
    EXPECT_EQ(step.GetText(), "Кубическое сглаживание по 5 точкам");
}

TEST(SmoothKub, FewerThanFivePointsAreLeftAndSaySo) {
    TKV_SmoothKub step;
    step.SetWidthOfBase(5);
    std::vector<double> y = {3, 1, 4, 1};
    EXPECT_EQ(RunStep(step, Range(4), y), y);
    EXPECT_EQ(step.GetText(),
              "Кубическое сглаживание по 5 точкам (меньше пяти точек: профиль "
              "не изменён)");
    // The remark belongs to the last run: once the profile is long enough, it must be gone from
    // the text.
    RunStep(step, Range(5), {3, 1, 4, 1, 5});
    EXPECT_EQ(step.GetText(), "Кубическое сглаживание по 5 точкам");
}

TEST(SmoothALL, DelegatesKeepsItsWidthAndNamesTheMode) {
    std::vector<double> x = Range(25), y = Noisy(25, 21);
    TKV_SmoothLine line;
    line.SetWidthOfBase(4);
    TKV_SmoothKub kub;
    TKV_SmoothMed med;
    med.SetWidthOfBase(4);
    // Indexed by smoothing mode: 0 linear, 1 cubic, 2 median. The cubic smoother runs here with
    // its default width, yet must equal mode 1 of `all` with width 4.
    std::vector<std::vector<double>> direct = {RunStep(line, x, y), RunStep(kub, x, y),
                                               RunStep(med, x, y)};
    const char* names[] = {"Линейное сглаживание", "Кубическое сглаживание",
                           "Медианное сглаживание"};
    for (int mode = 0; mode < 3; ++mode) {
        TKV_SmoothALL all;
        all.SetWidthOfBase(4);
        all.SetSmoothMode(mode);
        int events = 0;
        all.OnAfterCalc = [&](TKV_Calc*) { ++events; };
        EXPECT_EQ(RunStep(all, x, y), direct[static_cast<size_t>(mode)]) << mode;
        // The work is handed to another smoother, but the caller's event must be raised once and
        // not once more for the inner run.
        EXPECT_EQ(events, 1);
        // The linear smoother corrects 4 to 5 for its own run; the combined step keeps the
        // requested 4 and names it in its text, even though five points were averaged.
        EXPECT_EQ(all.WidthOfBase(), 4);
        TKV_TextList lines;
        all.ADD_TEXT(lines);
        EXPECT_EQ(lines, TKV_TextList{std::string(names[mode]) + " по 4 точкам"});
    }
    TKV_SmoothALL odd;
    odd.SetWidthOfBase(5);
    // An unknown mode leaves a plain copy and says so in the text instead of raising an error.
    odd.SetSmoothMode(7);
    EXPECT_EQ(RunStep(odd, x, y), y);
    EXPECT_EQ(odd.GetText(), "Неизвестный вид сглаживания по 5 точкам (профиль не изменён)");
    // A short profile through the cubic mode carries the smoother's remark.
    odd.SetSmoothMode(1);
    RunStep(odd, Range(3), {1, 2, 3});
    EXPECT_EQ(odd.GetText(),
              "Кубическое сглаживание по 5 точкам (меньше пяти точек: профиль "
              "не изменён)");
}

TEST(DelFon, LineUnderAPeakIsFoundAndRemoved) {
    const int n = 41;
    std::vector<double> x = Range(n, 20, 0.25), y(n);
    for (int i = 0; i < n; ++i) {
        double xi = x[static_cast<size_t>(i)];
        y[static_cast<size_t>(i)] = 2 * xi + 7 + 300 * std::exp(-std::pow((i - 20) / 2.0, 2));
    }
    TKV_DelFon step;
    EXPECT_EQ(step.Mode(), 3);
    // The line is fitted to points 0 to 4 and 36 to 40 together; the peak between them takes no
    // part.
    step.SetLeftPoint(4);
    step.SetRightPoint(n - 5);
    TKV_GetXYBuffer fon, out;
    step.SetFon(&fon);
    std::vector<double> r = RunStep(step, x, y, &out);
    EXPECT_TRUE(NearRel(step.Slope(), 2, 1e-9));
    EXPECT_TRUE(NearRel(step.Intercept(), 7, 1e-9));
    TKV_TextList lines;
    step.ADD_TEXT(lines);
    // The left number is the last index used, the right one the point count minus the first index
    // used: 41 − 36 = 5.
    EXPECT_EQ(lines, (TKV_TextList{"Отделение фона", "Использованы точки:  Слева-4 Справа-5"}));
    EXPECT_TRUE(NearRel(r[20], 300, 1e-9));
    for (int i : {0, 1, 4, 36, 40}) {
        // Zero up to rounding: the floor value replaces it.
        EXPECT_GE(r[static_cast<size_t>(i)], 0.00001) << i;
        EXPECT_LT(r[static_cast<size_t>(i)], 0.00002) << i;
    }
    ASSERT_EQ(fon.Count(), n);
    EXPECT_EQ(fon.XVector(), x);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(NearRel(fon.GetY(i), 2 * x[static_cast<size_t>(i)] + 7, 1e-9));
}

TEST(DelFon, RegionsWithoutUsablePointsGiveTheZeroLine) {
    struct Case {
        int mode, left, right;
        const char* text;
    };
    // The zero and negative ordinates matter: with a zero line they go unchanged into the floor
    // rule, while the positive ones must come out exactly as they were.
    std::vector<double> x = Range(10), y = {5, -1, 0, 3, 4, 0, 2, -7, 1, 6};
    // The first four cases select no points: a left region ending at −1, a range from 6 back to 2,
    // two regions lying wholly outside the profile, and a mode that is not known. The text leaves
    // out a left end below 0.
    for (Case c :
         {Case{1, -1, 5, "Использованы точки: "}, Case{0, 6, 2, "Использованы точки:  от 6 до 2"},
          Case{3, -1, 10, "Использованы точки:  Справа-0"}, Case{4, 3, 6, "Использованы точки: "},
          Case{1, 0, 9, "Использованы точки:  Слева-0"}}) {  // one abscissa: det = 0
        TKV_DelFon step;
        step.SetMode(c.mode);
        step.SetLeftPoint(c.left);
        step.SetRightPoint(c.right);
        TKV_GetXYBuffer fon;
        step.SetFon(&fon);
        std::vector<double> r = RunStep(step, x, y);
        // Too few points for a line must give exactly zero for both coefficients, not the NaN or
        // infinity of a division by a zero determinant.
        EXPECT_EQ(step.Slope(), 0);
        EXPECT_EQ(step.Intercept(), 0);
        EXPECT_EQ(step.ExtraText(), c.text);
        EXPECT_EQ(fon.YVector(), std::vector<double>(10, 0.0));
        for (size_t i = 0; i < y.size(); ++i) {
            if (y[i] > 0) {
                EXPECT_EQ(r[i], y[i]);
            } else {  // exactly zero and negative results alike get the floor
                EXPECT_GE(r[i], 0.00001);
                EXPECT_LT(r[i], 0.00002);
            }
        }
    }
}

TEST(DelFon, IndicesOutsideTheProfileAreNotReadAndTheFloorIsReproducible) {
    // All ordinates are zero, so the fitted line is zero as well and every point ends up with a
    // floor value; the two runs below therefore compare nothing but the random draws.
    std::vector<double> x = Range(20), y(20, 0.0);
    TKV_DelFon a;
    a.SetMode(3);
    a.SetLeftPoint(100);  // beyond the end: the whole profile
    a.SetRightPoint(-50);
    std::vector<double> r1 = RunStep(a, x, y);
    // The text repeats the limits as they were set, not as they were clamped: the right number is
    // 20 − (−50) = 70.
    EXPECT_EQ(a.ExtraText(), "Использованы точки:  Слева-100 Справа-70");
    EXPECT_EQ(RunStep(a, x, y), r1);  // same seed, same draws
    for (double v : r1) {
        EXPECT_GE(v, 0.00001);
        EXPECT_LT(v, 0.00002);
    }
    a.SetRandomSeed(12345);
    EXPECT_NE(RunStep(a, x, y), r1);
    TFloorRandom g(7);
    std::vector<int> seen(100, 0);
    for (int i = 0; i < 20000; ++i) ++seen[static_cast<size_t>(g.Next100())];
    // 20000 draws over 100 values average 200 each with a spread of about 14, so the bound of 100
    // leaves ample room for chance while still showing up a value that is rarely drawn.
    for (int s : seen) EXPECT_GT(s, 100);  // every value 0 … 99 is drawn
}

TEST(ManualBackground, LineThroughTheNodesIsSubtractedWithoutClipping) {
    TKV_GetXYBuffer data(Range(5, 0, 1), {1, 3, 5, 2, 9}), calc, fon;
    SubtractNodeLine(data, 0, 1, 4, 9, calc, &fon);
    EXPECT_TRUE(VectorsNear(calc.YVector(), {0, 0, 0, -5, 0}, 1e-12));
    EXPECT_EQ(calc.XVector(), Range(5, 0, 1));
    // The background array receives just the two nodes, not a point for each abscissa.
    EXPECT_EQ(fon.XVector(), (std::vector<double>{0, 4}));
    EXPECT_EQ(fon.YVector(), (std::vector<double>{1, 9}));
    // Both nodes on one abscissa: the level halfway between them.
    SubtractNodeLine(data, 2, 1, 2, 3, calc, nullptr);
    // The level is (1 + 3) / 2 = 2, so the first point becomes 1 − 2 = −1. The null pointer leaves
    // out the background array.
    EXPECT_TRUE(VectorsNear(calc.YVector(), {-1, 1, 3, 0, 7}, 1e-12));
}

TEST(Dublet, CopperShiftOnA40To50DegreeProfile) {
    // The mean angle 2θ is 45°, so θ = 22.5°. The shift 2·tan θ·Δλ/λ1 is about 0.1177°; divided by
    // the step 10/501 it gives 5.897 steps, split into the whole part e = 5 and the fraction f =
    // 0.897.
    TDubletShift s = ComputeDubletShift(40, 50, 501, 1.54051, 1.54433);
    EXPECT_NEAR(s.theta, 22.5 / 180 * M_PI, 1e-15);
    EXPECT_NEAR(s.delta, 0.11770, 5e-6);
    EXPECT_DOUBLE_EQ(s.step, 10.0 / 501);
    EXPECT_NEAR(s.r, 5.897, 5e-4);
    EXPECT_EQ(s.e, 5);
    EXPECT_NEAR(s.f, 0.897, 5e-4);

    const int n = 501;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 40 + i * (10.0 / 500);
        // The constant 10 keeps the ordinates away from zero far from the peak, so the correction
        // is visible at point 6 already.
        y[static_cast<size_t>(i)] = 10 + 1000 * std::exp(-std::pow((i - 250) / 12.0, 2));
    }
    TKV_Dublet step;
    EXPECT_EQ(step.GetText(), "Выделение дублета");
    step.SetShiftMode(dsMean);
    step.SetLalfa1(1.54051);
    step.SetLalfa2(1.54433);
    std::vector<double> r = RunStep(step, x, y);
    EXPECT_EQ(step.LastShift().e, 5);
    // The correction interpolates between the points i − e − 1 and i − e, so with e = 5 the first
    // point that has both is 6, which uses 0 and 1. The points before it and the last one are
    // copied.
    for (int i : {0, 1, 2, 3, 4, 5, 500})
        EXPECT_EQ(r[static_cast<size_t>(i)], y[static_cast<size_t>(i)]);
    EXPECT_NE(r[6], y[6]);
    EXPECT_EQ(step.GetText(), "Выделение дублета - Речингер слева, средний сдвиг");
}

TEST(Dublet, LeftRecursionRemovesAHalfIntensityComponent) {
    // Kα1 peak A plus ½·A shifted by r steps; the left recursion recovers A up to the linear
    // interpolation error.
    const int n = 400;
    // The shift comes from the same function the step uses, so this test checks the recursion and
    // not the angle formula.
    TDubletShift s = ComputeDubletShift(30, 38, n, 1.54051, 1.54433);
    ASSERT_GT(s.r, 3);
    auto peak = [](double k) { return 1000 * std::exp(-std::pow((k - 150) / 15.0, 2)); };
    std::vector<double> x(n), y(n), a(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 30 + i * (8.0 / (n - 1));
        a[static_cast<size_t>(i)] = peak(i);
        // The second component lies s.r steps to the right, at a fraction of a step. The step has
        // to interpolate there, and the tolerance of 3 on a height of 1000 allows for that.
        y[static_cast<size_t>(i)] = peak(i) + 0.5 * peak(i - s.r);
    }
    TKV_Dublet step;
    step.SetShiftMode(dsMean);
    step.SetLalfa1(1.54051);
    step.SetLalfa2(1.54433);
    std::vector<double> r = RunStep(step, x, y);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(r[static_cast<size_t>(i)], a[static_cast<size_t>(i)], 3) << i;
}

TEST(Dublet, ModesTextsAndLimits) {
    std::vector<double> x = Range(30, 40, 0.1), y = Noisy(30, 4);
    TKV_Dublet step;
    step.SetShiftMode(dsMean);
    // Equal wavelengths: no shift, the left recursion halves every inner point.
    step.SetLalfa1(1.5);
    step.SetLalfa2(1.5);
    std::vector<double> r = RunStep(step, x, y);
    EXPECT_EQ(r[0], y[0]);
    EXPECT_EQ(r[29], y[29]);
    for (int k = 1; k <= 28; ++k)
        EXPECT_DOUBLE_EQ(r[static_cast<size_t>(k)], y[static_cast<size_t>(k)] / 2);

    step.Setmode_dublet(1);
    r = RunStep(step, x, y);
    EXPECT_EQ(step.GetText(), "Выделение дублета - Речингер справа, средний сдвиг");
    EXPECT_EQ(r[0], y[0]);
    EXPECT_EQ(r[29], y[29]);
    EXPECT_EQ(r[28], 0);  // y − (full interpolated value at i) clipped at 0

    // An unknown mode copies the profile and leaves the text of the previous run in place, so this
    // check depends on the run with mode 1 above.
    step.Setmode_dublet(2);
    EXPECT_EQ(RunStep(step, x, y), y);
    EXPECT_EQ(step.GetText(), "Выделение дублета - Речингер справа, средний сдвиг");  // as it was

    // A shift of at least half the profile leaves the right recursion nothing to do.
    step.Setmode_dublet(1);
    step.SetLalfa1(1.0);
    step.SetLalfa2(1.04);
    // Confirms the premise before the run: the mean angle is 41.45°, the shift about 1.73° and the
    // step 2.9/30, which makes nearly 18 steps on a profile of 30 points.
    ASSERT_GE(ComputeDubletShift(40, 42.9, 30, 1.0, 1.04).e, 14);
    EXPECT_EQ(RunStep(step, x, y), y);
}

TEST(Dublet, NegativeOrUndefinedShiftLeavesTheProfileAndSaysSo) {
    std::vector<double> x = Range(30, 40, 0.1), y = Noisy(30, 9);
    // Descending abscissae make the step between points negative, and with it the shift counted in
    // steps, although the wavelengths are in the right order.
    std::vector<double> desc(x.rbegin(), x.rend());
    struct Case {
        std::vector<double> xs;
        double l1, l2;
        int mode;
        const char* text;
    };
    // Covers the ways to a shift that cannot be applied: exchanged wavelengths for both directions
    // of the recursion, a descending profile, and a first wavelength of zero.
    for (const Case& c : {Case{x, 1.54433, 1.54051, 0,
                               "Выделение дублета - Речингер слева, средний сдвиг (сдвиг Kα2 "
                               "отрицателен, профиль не изменён)"},
                          Case{x, 1.54433, 1.54051, 1,
                               "Выделение дублета - Речингер справа, средний сдвиг (сдвиг Kα2 "
                               "отрицателен, профиль не изменён)"},
                          Case{desc, 1.54051, 1.54433, 0,
                               "Выделение дублета - Речингер слева, средний сдвиг (сдвиг Kα2 "
                               "отрицателен, профиль не изменён)"},
                          Case{x, 0, 1.54433, 0,
                               "Выделение дублета - Речингер слева, средний сдвиг (сдвиг Kα2 не "
                               "определён, профиль не "
                               "изменён)"}}) {
        TKV_Dublet step;
        step.SetShiftMode(dsMean);
        step.SetLalfa1(c.l1);
        step.SetLalfa2(c.l2);
        step.Setmode_dublet(c.mode);
        TKV_GetXYBuffer src, dst;
        src.OwnSeries().Assign(c.xs, y);  // keeps the given order, even when descending
        step.SetSource(&src);
        step.SetDistance(&dst);
        step.Execute();
        // Every point keeps its ordinate; the destination store sorts them by abscissa.
        ASSERT_EQ(dst.Count(), 30);
        for (int i = 0; i < 30; ++i) {
            // In the descending case the sorted destination runs backwards against the input: its
            // point 0, at 40, was the input's point 29.
            size_t from = c.xs == x ? static_cast<size_t>(i) : static_cast<size_t>(29 - i);
            EXPECT_EQ(dst.GetX(i), c.xs[from]);
            EXPECT_EQ(dst.GetY(i), y[from]);
        }
        EXPECT_EQ(step.GetText(), c.text);
    }
    // One point or none: nothing to correct.
    TKV_Dublet step;
    // No shift mode is set here, so these two runs use the step's default, the shift at each
    // point.
    step.SetLalfa1(1.54051);
    step.SetLalfa2(1.54433);
    EXPECT_EQ(RunStep(step, {40}, {5}), std::vector<double>{5});
    EXPECT_EQ(RunStep(step, {}, {}), std::vector<double>{});
}

TEST(SourceRangeLine, NamesTheModeTheEndsAndTheCount) {
    // Three unevenly spaced points are enough, as the line reports just the two ends and the
    // count.
    TKV_GetXYBuffer three;
    for (double x : {38.0, 42.5, 46.0}) three.AddXY(x, 1);
    TKV_GetXYBuffer empty;
    // `sep` is the decimal separator of the abscissae. An empty array has no ends to name, so its
    // line goes straight to the count, and the unknown mode 7 is described as the whole array.
    const struct {
        const TKV_GetXY* array;
        int mode;
        char sep;
        const char* line;
    } cases[] = {
        {&three, cmFragment, ',',
         "Диапазон: выделенный фрагмент, X от 38,00000 до 46,00000, точек: 3"},
        {&three, cmWhole, '.', "Диапазон: весь массив, X от 38.00000 до 46.00000, точек: 3"},
        {&three, cmChart, ',',
         "Диапазон: в соответствии с графиком, X от 38,00000 до 46,00000, точек: 3"},
        {&empty, cmFragment, ',', "Диапазон: выделенный фрагмент, точек: 0"},
        {&three, 7, ',', "Диапазон: весь массив, X от 38,00000 до 46,00000, точек: 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(SourceRangeLine(*c.array, c.mode, c.sep), c.line);
}
