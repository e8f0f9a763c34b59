// Kα2 removal at each point's own angle, against patterns synthesised from known Kα1 lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/preprocessing/UKVCalcExp.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCuA1 = 1.54051, kCuA2 = 1.54433;

struct Line {
    double twoTheta, height;
};

// A pseudo-Voigt (half Gauss, half Cauchy) of the given full width at half height.
double PseudoVoigt(double t, double fwhm) {
    const double u = 2 * t / fwhm;
    return 0.5 * std::exp(-std::log(2.0) * u * u) + 0.5 / (1 + u * u);
}

// Width growing with the angle as on a diffractometer.
double WidthAt(double twoTheta) {
    return 0.09 + 0.06 * std::tan(twoTheta / 2 * kPi / 180);
}

// Where the Kα2 component of a Kα1 line at 2θ lies: λ2/λ1 · sin θ = sin θ2.
double Ka2Centre(double twoTheta, double l1, double l2) {
    return 2 * std::asin(l2 / l1 * std::sin(twoTheta / 2 * kPi / 180)) * 180 / kPi;
}

struct Pattern {
    std::vector<double> x, ka1, measured;
};

// Each line is its Kα1 part plus a Kα2 part of `ratio` times its height, of the same width, at
// the Kα2 angle; points `step` apart, each computed from its index.
Pattern Synthesise(const std::vector<Line>& lines, double from, double to, double step,
                   double l1 = kCuA1, double l2 = kCuA2, double ratio = 0.5) {
    Pattern p;
    const long n = std::lround((to - from) / step);
    for (long i = 0; i <= n; ++i) {
        const double t = from + double(i) * step;
        double a1 = 0, a2 = 0;
        for (const Line& l : lines) {
            const double w = WidthAt(l.twoTheta);
            a1 += l.height * PseudoVoigt(t - l.twoTheta, w);
            a2 += ratio * l.height * PseudoVoigt(t - Ka2Centre(l.twoTheta, l1, l2), w);
        }
        p.x.push_back(t);
        p.ka1.push_back(a1);
        p.measured.push_back(a1 + a2);
    }
    return p;
}

std::vector<double> RunOn(TKV_Dublet& step, const Pattern& p) {
    TKV_GetXYBuffer src(p.x, p.measured), dst;
    step.SetSource(&src);
    step.SetDistance(&dst);
    step.Execute();
    return dst.YVector();
}

// The largest deviation from the Kα1 part within ±1° of a line, as a fraction of its height.
double WorstNear(const Pattern& p, const std::vector<double>& r, const Line& l) {
    double worst = 0;
    for (size_t i = 0; i < p.x.size(); ++i)
        if (std::fabs(p.x[i] - l.twoTheta) < 1)
            worst = std::max(worst, std::fabs(r[i] - p.ka1[i]) / l.height);
    return worst;
}

// Silicon's lines from 28° to 137°; the separation grows from 0.07° to 0.9°.
const std::vector<Line> kSilicon = {{28.44, 1000}, {47.30, 600}, {56.12, 350}, {69.13, 90},
                                    {76.38, 130},  {88.03, 170}, {94.95, 90},  {106.71, 60},
                                    {114.09, 110}, {127.55, 80}, {136.90, 40}};

// The largest deviation from the Kα1 part anywhere, as a fraction of the strongest line.
double WorstAnywhere(const Pattern& p, const std::vector<double>& r) {
    double worst = 0;
    for (size_t i = 0; i < p.x.size(); ++i) worst = std::max(worst, std::fabs(r[i] - p.ka1[i]));
    return worst / 1000;
}

}  // namespace

TEST(DubletPerPoint, RemovesKa2AcrossAWideCopperPattern) {
    const std::vector<Line>& lines = kSilicon;
    const Pattern p = Synthesise(lines, 20, 140, 0.01);
    TKV_Dublet step;
    step.SetLalfa1(kCuA1);
    step.SetLalfa2(kCuA2);
    const std::vector<double> r = RunOn(step, p);
    EXPECT_EQ(step.GetText(), "Выделение дублета - Речингер слева, сдвиг по каждой точке");
    for (const Line& l : lines) EXPECT_LT(WorstNear(p, r, l), 0.01) << l.twoTheta;

    // One mean shift cannot serve the whole pattern: the lines far from the mean angle keep
    // much of their Kα2 part or lose part of Kα1.
    step.SetShiftMode(dsMean);
    const std::vector<double> mean = RunOn(step, p);
    EXPECT_GT(WorstNear(p, mean, lines.front()), 0.1);
    EXPECT_GT(WorstNear(p, mean, lines.back()), 0.1);
}

TEST(DubletPerPoint, LeavesATenthOfAPerCentWithTheWavelengthsAndRatioGiven) {
    // 20° to 140° at 0.005° with Cu Kα1 1.540562 Å, Kα2 1.544390 Å (not the table's 1.54051 and
    // 1.54433) and the ratio given; the cubic through the corrected points around each Kα1
    // angle.
    const double l1 = 1.540562, l2 = 1.544390;
    for (double ratio : {0.5, 0.4}) {
        const Pattern p = Synthesise(kSilicon, 20, 140, 0.005, l1, l2, ratio);
        TKV_Dublet step;
        step.SetLalfa1(l1);
        step.SetLalfa2(l2);
        step.SetRatio(ratio);
        EXPECT_LE(WorstAnywhere(p, RunOn(step, p)), 0.001) << ratio;
        // The step's own ratio, one half, leaves much of the difference.
        step.SetRatio(kDubletRatio);
        if (ratio != kDubletRatio) {
            EXPECT_GT(WorstAnywhere(p, RunOn(step, p)), 0.02);
        }
    }
    // A ratio that is no fraction changes nothing and says so.
    const Pattern p = Synthesise(kSilicon, 25, 30, 0.01);
    TKV_Dublet step;
    step.SetLalfa1(l1);
    step.SetLalfa2(l2);
    step.SetRatio(1.5);
    EXPECT_EQ(RunOn(step, p), p.measured);
    EXPECT_EQ(step.GetText(),
              "Выделение дублета - Речингер слева, сдвиг по каждой точке (отношение "
              "Kα2/Kα1 не от 0 до 1, профиль не изменён)");
}

TEST(DubletPerPoint, AgreesWithTheMeanShiftOnAFragmentAroundOneMaximum) {
    const Pattern p = Synthesise({{45, 1000}}, 43.5, 46.5, 0.01);
    for (int mode : {0, 1}) {
        TKV_Dublet step;
        step.SetLalfa1(kCuA1);
        step.SetLalfa2(kCuA2);
        step.Setmode_dublet(mode);
        const std::vector<double> perPoint = RunOn(step, p);
        step.SetShiftMode(dsMean);
        const std::vector<double> mean = RunOn(step, p);
        ASSERT_EQ(perPoint.size(), mean.size());
        // The two differ by the mean step's divisor (n instead of n − 1, a shift 1/300 too
        // long) on the steep flanks of this narrow line: a few thousandths of its height.
        for (size_t i = 1; i + 1 < p.x.size(); ++i)
            EXPECT_NEAR(perPoint[i], mean[i], 6.0) << "mode " << mode << " at " << p.x[i];
    }
}

TEST(DubletPerPoint, RefusesWhatItCannotCorrectAndSaysSo) {
    const std::vector<double> x = {30, 30.1, 30.2, 30.3, 30.4}, y = {5, 9, 20, 9, 5};
    const std::vector<double> desc(x.rbegin(), x.rend());
    struct Case {
        std::vector<double> xs;
        double l1, l2;
        const char* note;
    } cases[] = {
        {x, kCuA2, kCuA1, " (сдвиг Kα2 отрицателен, профиль не изменён)"},
        {x, 0, kCuA2, " (сдвиг Kα2 не определён, профиль не изменён)"},
        {desc, kCuA1, kCuA2, " (абсциссы не возрастают, профиль не изменён)"},
    };
    for (const Case& c : cases) {
        TKV_Dublet step;
        step.SetLalfa1(c.l1);
        step.SetLalfa2(c.l2);
        TKV_GetXYBuffer src, dst;
        src.OwnSeries().Assign(c.xs, y);  // keeps the given order, even when descending
        step.SetSource(&src);
        step.SetDistance(&dst);
        step.Execute();
        EXPECT_EQ(
            step.GetText(),
            std::string("Выделение дублета - Речингер слева, сдвиг по каждой точке") + c.note);
        ASSERT_EQ(dst.Count(), 5);
        for (int i = 0; i < 5; ++i) {
            const size_t from = c.xs == x ? size_t(i) : size_t(4 - i);
            EXPECT_EQ(dst.GetY(i), y[from]);
        }
    }
}

TEST(DubletPerPoint, AngleMappingsAreInverseAndMatchTheSeparation) {
    for (double t : {20.0, 45.0, 90.0, 140.0}) {
        const double t2 = DubletKa2Angle(t, kCuA1, kCuA2);
        EXPECT_NEAR(DubletKa1Angle(t2, kCuA1, kCuA2), t, 1e-10);
        // The familiar separation 2·tan θ·Δλ/λ, to first order.
        const double approx = 2 * std::tan(t / 2 * kPi / 180) * (kCuA2 - kCuA1) / kCuA1 * 180 / kPi;
        EXPECT_NEAR(t2 - t, approx, 0.01 * approx);
    }
    EXPECT_TRUE(std::isnan(DubletKa2Angle(179.9, 1.0, 1.1)));
}
