// Line-profile analysis against lines synthesised from known column-length distributions,
// strains and instrument profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/files/Anodes.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY_Func.h"
#include "core/peaks/FourierPeak.h"
#include "core/peaks/LineProfile.h"
#include "core/peaks/WilliamsonHall.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kLambda = GetLalfa1(29);

double TwoThetaOfS(double s) {
    return 2 * std::asin(s * kLambda / 2) * 180 / kPi;
}

// A line sampled on a uniform 2θ grid over s0 ± half (in s), intensity given as a function of
// s − s0.
template <class F>
TLineProfile Sample(double s0, double half, double step, F intensity) {
    TLineProfile p;
    for (double t = TwoThetaOfS(s0 - half); t <= TwoThetaOfS(s0 + half); t += step) {
        p.X.push_back(t);
        p.Y.push_back(intensity(ReciprocalS(t, kLambda) - s0));
    }
    return p;
}

double Gauss(double x, double sigma) {
    return std::exp(-x * x / (2 * sigma * sigma)) / (sigma * std::sqrt(2 * kPi));
}

// ∫ over the polygon of I·e^{iω(s − s0)}, one segment at a time with its own closed form.
std::complex<double> SegmentBySegment(const std::vector<double>& s, const std::vector<double>& y,
                                      double s0, double w) {
    std::complex<double> sum = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const double h = s[i] - s[i - 1];
        if (h == 0) continue;
        const double a = w * h;
        std::complex<double> e0, e1;  // ∫₀¹ e^{iau} du, ∫₀¹ u e^{iau} du
        if (std::fabs(a) < 1e-3) {
            const std::complex<double> ia(0, a);
            e0 = 1.0 + ia / 2.0 + ia * ia / 6.0 + ia * ia * ia / 24.0;
            e1 = 0.5 + ia / 3.0 + ia * ia / 8.0 + ia * ia * ia / 30.0;
        } else {
            const std::complex<double> ia(0, a), ea = std::polar(1.0, a);
            e0 = (ea - 1.0) / ia;
            e1 = (ea - e0) / ia;
        }
        sum += h * std::polar(1.0, w * (s[i - 1] - s0)) * (y[i - 1] * (e0 - e1) + y[i] * e1);
    }
    return sum;
}

}  // namespace

TEST(PolygonTransform, MatchesTheSegmentBySegmentIntegral) {
    // A noisy line on unequal steps with one jump (two points at one s).
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.5, 1.5), noise(-20, 20);
    std::vector<double> s, y;
    double v = 0.40;
    for (int i = 0; i < 3000; ++i) {
        s.push_back(v);
        y.push_back(1000 * std::exp(-std::pow((v - 0.45) / 0.01, 2)) + 50 + noise(gen));
        v += 3e-5 * u(gen);
    }
    s.insert(s.begin() + 1701, s[1700]);
    y.insert(y.begin() + 1701, y[1700] + 300);
    const double s0 = 0.4501, dL = 1 / (s.back() - s.front());
    const std::vector<std::complex<double>> c = PolygonTransform(s, y, s0, dL, 60);
    const double scale = std::abs(SegmentBySegment(s, y, s0, 0));
    for (int k = 0; k < 60; ++k) {
        const std::complex<double> ref = SegmentBySegment(s, y, s0, 2 * kPi * k * dL);
        EXPECT_LT(std::abs(c[size_t(k)] - ref), 1e-11 * scale) << "k = " << k;
    }
}

TEST(LineProfile, BackgroundIsTakenOffBeforeTheExpansion) {
    const double s0 = ReciprocalS(40, kLambda), sigma = 0.002;
    const auto line = [&](double x) { return 1000 * std::exp(-x * x / (2 * sigma * sigma)); };
    TLineProfile clean = Sample(s0, 0.02, 0.01, line);
    // A flat background of 5 % of the height plus a slope.
    TLineProfile raised = clean;
    for (size_t i = 0; i < raised.X.size(); ++i) raised.Y[i] += 50 + 3 * (raised.X[i] - 40);
    const double dL = NaturalStep(clean, kLambda);
    const TLineCoefficients ref = LineCoefficients(clean, kLambda, dL, 8);

    // Left in, the background is a spike at L = 0: the coefficients collapse.
    const TLineCoefficients none = LineCoefficients(raised, kLambda, dL, 8);
    EXPECT_GT(ref.A[1], 0.95);
    EXPECT_LT(none.A[1], 0.75 * ref.A[1]);

    // The line through the ends takes it off exactly: the result is that of the clean line
    // with the same (here negligible) end line.
    raised.Background = TBackgroundMode::Linear;
    TLineProfile cleanLinear = clean;
    cleanLinear.Background = TBackgroundMode::Linear;
    EXPECT_TRUE(VectorsNear(LineCoefficients(raised, kLambda, dL, 8).A,
                            LineCoefficients(cleanLinear, kLambda, dL, 8).A, 1e-9));

    // A chosen background array, sampled coarsely (the line is straight, so interpolation is
    // exact), gives back the clean line's coefficients.
    raised.Background = TBackgroundMode::Array;
    for (double t = 35; t <= 45; t += 2.5) {
        raised.BackgroundX.push_back(t);
        raised.BackgroundY.push_back(50 + 3 * (t - 40));
    }
    EXPECT_TRUE(VectorsNear(LineCoefficients(raised, kLambda, dL, 8).A, ref.A, 1e-9));

    // An array that does not cover the line is refused with the ranges.
    raised.BackgroundX = {39, 40, 41};
    raised.BackgroundY = {1, 1, 1};
    try {
        LineCoefficients(raised, kLambda, dL, 8);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("не покрывает интервал линии"), std::string::npos);
    }
    EXPECT_EQ(BackgroundModeFromText("Linear"), TBackgroundMode::Linear);
    EXPECT_THROW(BackgroundModeFromText("cubic"), Error);
}

TEST(LineProfile, StokesDividesOutTheStandard) {
    // True line a Gaussian of σ_f in s, instrument a Gaussian of σ_g: the measured line is the
    // Gaussian of √(σ_f² + σ_g²); the standard's line lies elsewhere.
    const double sf = 0.0015, sg = 0.001, sh = std::hypot(sf, sg);
    const double s0 = ReciprocalS(44, kLambda), sStd = ReciprocalS(47, kLambda);
    TLineProfile sample = Sample(s0, 10 * sh, 0.004, [&](double x) { return Gauss(x, sh); });
    TLineProfile standard = Sample(sStd, 10 * sg, 0.004, [&](double x) { return Gauss(x, sg); });
    const double dL = NaturalStep(sample, kLambda);
    TLineCoefficients c = LineCoefficients(sample, kLambda, dL, 40);
    StokesCorrect(c, LineCoefficients(standard, kLambda, dL, 40));
    int checked = 0;
    for (size_t k = 0; k < c.L.size(); ++k) {
        const double expected = std::exp(-2 * kPi * kPi * sf * sf * c.L[k] * c.L[k]);
        const double standardA = std::exp(-2 * kPi * kPi * sg * sg * c.L[k] * c.L[k]);
        if (standardA < 0.03) {
            if (standardA < 0.015) {
                EXPECT_TRUE(std::isnan(c.A[k])) << c.L[k];
            }
            continue;
        }
        EXPECT_NEAR(c.A[k], expected, 0.002) << "L = " << c.L[k];
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

namespace {

// Size coefficients of a log-normal number distribution of column lengths (median m, width
// w of ln L): A^S(L) = ½·erfc((ln L − μ − w²)/(w√2)) − L/⟨L⟩·½·erfc((ln L − μ)/(w√2)),
// with ⟨L⟩ = exp(μ + w²/2) the area-weighted mean column length.
struct LogNormal {
    double mu, w;
    double Mean() const { return std::exp(mu + w * w / 2); }
    double Size(double L) const {
        if (L <= 0) return 1;
        const double z = (std::log(L) - mu) / (w * std::sqrt(2.0));
        return 0.5 * std::erfc(z - w / std::sqrt(2.0)) - L / Mean() * 0.5 * std::erfc(z);
    }
};

// A line of that size distribution and an rms strain e, at s0: the cosine transform of
// A^S(L)·exp(−2π²L²s0²e²), integrated finely over L.
TLineProfile SizeStrainLine(const LogNormal& d, double e, double s0, double half) {
    const int m = 4000;
    const double top = 8 * d.Mean() * std::exp(3 * d.w), h = top / m;
    std::vector<double> f(m + 1);
    for (int i = 0; i <= m; ++i) {
        const double L = i * h;
        f[size_t(i)] = (i == 0 || i == m ? 1
                        : i % 2          ? 4
                                         : 2) *
                       d.Size(L) * std::exp(-2 * kPi * kPi * L * L * s0 * s0 * e * e);
    }
    return Sample(s0, half, 0.02, [&](double x) {
        double sum = 0;
        for (int i = 0; i <= m; ++i) sum += f[size_t(i)] * std::cos(2 * kPi * i * h * x);
        return 2 * sum * h / 3;
    });
}

}  // namespace

TEST(WarrenAverbach, RecoversColumnLengthsAndStrainFromTwoOrders) {
    // Aluminium 111 and 222 with Cu Kα1; columns log-normal about 200 Å, rms strain 0.1 %.
    const LogNormal d{std::log(200.0), 0.35};
    const double strain = 1e-3, a = 4.0495;
    const double s1 = std::sqrt(3.0) / a, s2 = 2 * s1;
    const TLineProfile first = SizeStrainLine(d, strain, s1, 0.06);
    const TLineProfile second = SizeStrainLine(d, strain, s2, 0.06);
    TWarrenAverbachOptions o;
    o.Count = 25;
    const TWarrenAverbach w = WarrenAverbach(first, second, {1, 1, 1}, kLambda, o);
    EXPECT_EQ(w.Order, 2);
    EXPECT_EQ(w.Hkl2, (std::array<int, 3>{2, 2, 2}));
    EXPECT_NEAR(w.D1, a / std::sqrt(3.0), 1e-3);
    ASSERT_EQ(w.L.size(), 25u);
    EXPECT_NEAR(w.LArea, d.Mean(), 0.03 * d.Mean());
    EXPECT_GE(w.SlopePoints, 3);
    for (size_t k = 1; k < w.L.size(); ++k) {
        if (w.L[k] > 250) break;
        EXPECT_NEAR(w.Size[k], d.Size(w.L[k]), 0.02) << "L = " << w.L[k];
        if (w.L[k] >= 30) {
            EXPECT_NEAR(w.Strain[k], strain, 0.05 * strain) << "L = " << w.L[k];
        }
    }
    EXPECT_TRUE(std::isnan(w.Strain[0]));
    // The distribution (area-weighted, p(L) = ⟨L⟩·d²A^S/dL²) is the log-normal's density.
    for (size_t k = 2; k + 2 < w.L.size(); ++k) {
        const double L = w.L[k], z = (std::log(L) - d.mu) / d.w;
        const double p = std::exp(-z * z / 2) / (L * d.w * std::sqrt(2 * kPi));
        EXPECT_NEAR(w.Distribution[k], p, 0.15 * 0.0064) << "L = " << L;
    }
    for (const std::string& note : w.Notes) EXPECT_EQ(note.find("p(L)"), std::string::npos) << note;
}

TEST(WarrenAverbach, SaysWhenTheDistributionComesOutNegative) {
    // Gaussian orders: A^S(L) is a Gaussian too, flat at small L, so its second derivative,
    // the "distribution", is negative there.
    const double s1 = 0.4277, s2 = 2 * s1, e = 0.002, sS = 0.0015;
    auto order = [&](double s0) {
        const double sigma = std::hypot(sS, s0 * e);
        return Sample(s0, 8 * sigma, 0.002, [sigma](double x) { return Gauss(x, sigma); });
    };
    TWarrenAverbachOptions o;
    o.Count = 12;
    const TWarrenAverbach w = WarrenAverbach(order(s1), order(s2), {1, 1, 1}, kLambda, o);
    bool said = false;
    for (const std::string& note : w.Notes) said = said || note.find("p(L)") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(WarrenAverbach, RefusesLinesThatAreNotTwoOrders) {
    const LogNormal d{std::log(150.0), 0.3};
    const double s1 = 0.43;
    const TLineProfile first = SizeStrainLine(d, 0, s1, 0.05);
    const TLineProfile third = SizeStrainLine(d, 0, 1.5 * s1, 0.05);
    try {
        WarrenAverbach(first, third, {1, 1, 1}, kLambda, {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("не похожи на два порядка"), std::string::npos);
    }
    EXPECT_THROW(WarrenAverbach(first, first, {0, 0, 0}, kLambda, {}), Error);
}

TEST(WilliamsonHall, SizeAndStrainFromTheBreadths) {
    // Lines of a cubic phase with D = 250 Å and ε = 1.5·10⁻³: β* = 1/D + 2εs exactly.
    const double D = 250, e = 1.5e-3;
    std::vector<TBreadthLine> lines;
    for (double s : {0.43, 0.49, 0.70, 0.82, 0.86}) {
        const double theta = std::asin(s * kLambda / 2);
        const double betaStar = 1 / D + 2 * e * s;
        lines.push_back({2 * theta * 180 / kPi, betaStar * kLambda / std::cos(theta) * 180 / kPi});
    }
    TWilliamsonHall w = WilliamsonHall(lines, kLambda);
    EXPECT_NEAR(w.Size, D, 1e-6 * D);
    EXPECT_NEAR(w.Strain, e, 1e-9);
    EXPECT_LT(w.SigmaSize, 1e-6 * D);
    ASSERT_EQ(w.S.size(), 5u);
    EXPECT_NEAR(w.S[2], 0.70, 1e-12);

    // Scatter gives errors of its size; two lines none.
    lines[1].Breadth *= 1.05;
    lines[3].Breadth *= 0.95;
    w = WilliamsonHall(lines, kLambda);
    EXPECT_GT(w.SigmaSize, 1);
    EXPECT_GT(w.SigmaStrain, 1e-5);
    EXPECT_NEAR(w.Size, D, 3 * w.SigmaSize);
    w = WilliamsonHall({lines[0], lines[4]}, kLambda);
    EXPECT_TRUE(std::isnan(w.SigmaSize));
    EXPECT_FALSE(w.Notes.empty());
    EXPECT_THROW(WilliamsonHall({lines[0]}, kLambda), Error);
    EXPECT_THROW(WilliamsonHall({lines[0], {50, -1}}, kLambda), Error);
}

TEST(WilliamsonHall, ShapeBreadthsAreTheAreasOfTheShapes) {
    // Every shape of the table, its widths and own parameter given or left to the rules: the
    // area of the curve over its height by a wide, fine sum, and its width at half height.
    for (const TShapeEntry& e : ShapeTable()) {
        std::vector<double> values = {30, 2, 0.3};
        if (e.Asymmetric) values.push_back(0.2);
        for (size_t given : {values.size(), size_t(3)}) {
            const std::vector<double> v(values.begin(), values.begin() + long(given));
            const TBreadthLine l = BreadthLineOfShape(e.Key, v);
            std::unique_ptr<TKV_GetXY_Func> f(e.Create());
            for (int i = 0; i < e.ParamCount(); ++i) {
                const size_t j = size_t(i);
                f->SetParam(i, j < v.size()             ? v[j]
                               : j == 3 && e.Asymmetric ? v[2]
                                                        : e.Params[j].Default);
            }
            // The tails beyond ±T, falling as 1/t² at the slowest (Cauchy): f(±T)·T each.
            const double T = 1000, h = 0.001;
            double area = (f->Shape(-T) + f->Shape(T)) * T;
            for (double t = -T; t < T; t += h) area += h * (f->Shape(t) + f->Shape(t + h)) / 2;
            EXPECT_EQ(l.Position, 30);
            EXPECT_NEAR(l.Breadth, area, 3e-5 * area) << e.Key << ", " << given << " values";
            double below = 0;  // the width where the curve is above half its height
            for (double t = -5; t < 5; t += 1e-5) below += f->Shape(t) > 0.5 ? 1e-5 : 0;
            EXPECT_NEAR(l.Fwhm, below, 1e-4) << e.Key;
        }
    }
    EXPECT_THROW(BreadthLineOfShape("lorentz", {30, 1, 0.3}), Error);
    EXPECT_THROW(BreadthLineOfShape("gauss", {30, 1}), Error);
    EXPECT_THROW(BreadthLineOfShape("gauss", {30, 1, 0}), Error);
    EXPECT_THROW(BreadthLineOfShape("pearson", {30, 1, 0.3, 0.4}), Error);  // no finite area
}

namespace {

// The instrument of a diffractometer: its full width at half height by Caglioti's rule.
double InstrumentFwhm(double twoTheta) {
    const double t = std::tan(twoTheta / 2 * kPi / 180);
    return std::sqrt(0.02 * t * t - 0.005 * t + 0.02);
}

// The full width at half height in degrees of 2θ of a line of D and e whose integral breadth
// in s is 1/D + 2es, for a shape whose breadth is `ratio` times its width.
double SampleFwhm(double twoTheta, double D, double e, double ratio) {
    const double theta = twoTheta / 2 * kPi / 180, s = 2 * std::sin(theta) / kLambda;
    return (1 / D + 2 * e * s) * kLambda / std::cos(theta) * 180 / kPi / ratio;
}

}  // namespace

TEST(WilliamsonHall, InstrumentTakenOffByTheRuleOfTheShape) {
    // Lorentzian lines convolve into a Lorentzian of the summed widths, Gaussian ones into a
    // Gaussian of the summed squares: lines of a sample with D = 250 Å, ε = 1.5·10⁻³ measured
    // on an instrument, and a standard's lines at other angles.
    const double D = 250, e = 1.5e-3;
    const std::vector<double> angles = {28.4, 47.3, 56.1, 69.1, 76.4, 88.0, 94.9, 106.7};
    const std::vector<double> standardAngles = {21.4, 30.4, 37.4, 43.5, 53.5,  63.2,
                                                75.8, 81.1, 90.0, 96.0, 102.0, 109.0};
    struct Case {
        const char* shape;
        TInstrumentRule rule;
        double ratio;  // integral breadth / FWHM
        double (*join)(double, double);
    } cases[] = {
        {"koshi", TInstrumentRule::Lorentz, kPi / 2, [](double a, double b) { return a + b; }},
        {"gauss", TInstrumentRule::Gauss, std::sqrt(kPi / std::log(16.0)),
         [](double a, double b) { return std::hypot(a, b); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstrumentRuleOfShape(c.shape), c.rule);
        std::vector<TBreadthLine> lines, standard;
        for (double t : angles)
            lines.push_back(BreadthLineOfShape(
                c.shape, {t, 100, c.join(SampleFwhm(t, D, e, c.ratio), InstrumentFwhm(t))}));
        for (double t : standardAngles)
            standard.push_back(BreadthLineOfShape(c.shape, {t, 500, InstrumentFwhm(t)}));
        const TWilliamsonHall w = WilliamsonHall(lines, kLambda, {c.rule, standard});
        EXPECT_EQ(w.Rule, c.rule);
        EXPECT_NEAR(w.Size, D, 0.02 * D) << c.shape;
        EXPECT_NEAR(w.Strain, e, 0.02 * e) << c.shape;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(w.Instrument[i], InstrumentFwhm(angles[i]) * c.ratio, 0.003) << i;
            EXPECT_EQ(w.Measured[i], lines[i].Breadth);
        }
        EXPECT_TRUE(w.Notes.empty()) << w.Notes.front();
        // Without the standard the instrument's breadth passes for size: D far too small.
        const TWilliamsonHall plain = WilliamsonHall(lines, kLambda);
        EXPECT_EQ(plain.Rule, TInstrumentRule::None);
        EXPECT_LT(plain.Size, 0.95 * D) << c.shape;
        const std::vector<std::string> memo = WilliamsonHallMemoLines(plain, "lines", "", ',');
        EXPECT_EQ(memo[1], "Без инструментальной поправки");
        EXPECT_EQ(WilliamsonHallMemoLines(w, "lines", "si.tf4", ',')[1],
                  "Инструментальная поправка по эталону si.tf4: " + InstrumentRuleText(c.rule));
    }
}

TEST(WilliamsonHall, VoigtLinesLoseTheInstrumentsPartsEachByItsRule) {
    // Voigt lines: the Lorentzian breadths add, the Gaussian ones in squares; the integral
    // breadth of the joined line exact, its FWHM by Olivero and Longbothum (0.02 %).
    auto voigt = [](double t, double lorentz, double gauss) {
        const double k = lorentz / (std::sqrt(kPi) * gauss);
        const double fl = 2 * lorentz / kPi, fg = gauss * 2 * std::sqrt(std::log(2.0) / kPi);
        return TBreadthLine{t, gauss / (std::exp(k * k) * std::erfc(k)),
                            0.5346 * fl + std::sqrt(0.2166 * fl * fl + fg * fg)};
    };
    const double D = 250, e = 1.5e-3;
    std::vector<TBreadthLine> lines, standard;
    for (double t : {28.4, 47.3, 56.1, 69.1, 76.4, 88.0}) {
        // The size part Lorentzian, the strain part Gaussian; the instrument half and half.
        const double theta = t / 2 * kPi / 180, s = 2 * std::sin(theta) / kLambda;
        const double toDeg = kLambda / std::cos(theta) * 180 / kPi;
        const double inst = 0.6 * InstrumentFwhm(t);
        lines.push_back(voigt(t, 1 / D * toDeg + inst, std::hypot(2 * e * s * toDeg, inst)));
    }
    for (double t : {25.0, 40.0, 55.0, 70.0, 85.0, 100.0}) {
        const double inst = 0.6 * InstrumentFwhm(t);
        standard.push_back(voigt(t, inst, inst));
    }
    const TWilliamsonHall w = WilliamsonHall(lines, kLambda, {TInstrumentRule::Voigt, standard});
    // A Voigt plot of pure parts has its size in the Lorentzian and its strain in the
    // Gaussian part, which Williamson–Hall's single line through β* does not separate: the
    // physical breadths, not D, are what the rule must give back.
    for (size_t i = 0; i < lines.size(); ++i) {
        const double t = lines[i].Position, theta = t / 2 * kPi / 180;
        const double s = 2 * std::sin(theta) / kLambda;
        const double toDeg = kLambda / std::cos(theta) * 180 / kPi;
        const double truth = voigt(t, 1 / D * toDeg, 2 * e * s * toDeg).Breadth;
        EXPECT_NEAR(w.Physical[i], truth, 0.03 * truth) << t;
    }
    EXPECT_EQ(InstrumentRuleOfShape("pvoigt"), TInstrumentRule::Voigt);
    EXPECT_EQ(InstrumentRuleOfShape("koshi15_a"), TInstrumentRule::Voigt);
    // Voigt needs the widths at half height.
    standard[2].Fwhm = 0;
    EXPECT_THROW(WilliamsonHall(lines, kLambda, {TInstrumentRule::Voigt, standard}), Error);
}

TEST(WilliamsonHall, RefusesALineNoBroaderThanTheInstrument) {
    const std::vector<TBreadthLine> standard = {{30, 0.1}, {60, 0.2}};
    const std::vector<TBreadthLine> lines = {{40, 0.3}, {50, 0.16}, {70, 0.5}};
    try {
        WilliamsonHall(lines, kLambda, {TInstrumentRule::Lorentz, standard});
        ADD_FAILURE() << "no error";
    } catch (const Error& err) {
        EXPECT_NE(std::string(err.what()).find("Линия 2 (2θ = 50"), std::string::npos)
            << err.what();
        EXPECT_NE(std::string(err.what()).find("не шире инструментальной"), std::string::npos);
    }
    EXPECT_THROW(WilliamsonHall(lines, kLambda, {TInstrumentRule::Gauss, {}}), Error);
    // Beyond the standard's angles the end line's breadth, and a note.
    const TWilliamsonHall w =
        WilliamsonHall({lines[0], lines[2]}, kLambda, {TInstrumentRule::Lorentz, standard});
    EXPECT_DOUBLE_EQ(w.Instrument[0], 0.1 + 0.1 / 3);
    EXPECT_DOUBLE_EQ(w.Instrument[1], 0.2);
    ASSERT_FALSE(w.Notes.empty());
    EXPECT_NE(w.Notes.front().find("вне углов эталона"), std::string::npos) << w.Notes.front();
}

namespace {

// A Lorentzian in s of the size coefficients A^S(L) = exp(−L/L0): ⟨L⟩_area = L0.
auto Lorentzian(double L0) {
    const double w = 1 / (2 * kPi * L0);
    return [w](double x) { return w / kPi / (x * x + w * w); };
}

}  // namespace

TEST(LineProfile, TailsCutByTheIntervalArePutBack) {
    // Cut at a few dozen widths, with or without the line through the ends taken off, the
    // coefficients hook down at the first L and ripple after; with the tails put back they
    // are the line's own at every L.
    const double L0 = 200, s0 = 0.4277;
    for (double half : {0.02, 0.05})
        for (TBackgroundMode bg : {TBackgroundMode::None, TBackgroundMode::Linear}) {
            TLineProfile line = Sample(s0, half, 0.005, Lorentzian(L0));
            line.Background = bg;
            const double dL = NaturalStep(line, kLambda) / 4;
            const TLineCoefficients cut = LineCoefficients(line, kLambda, dL, 40);
            const TLineCoefficients whole = LineCoefficientsWithTails(line, kLambda, dL, 40);
            EXPECT_GT(cut.A[4] / std::exp(-cut.L[4] / L0), 1.008) << half;
            EXPECT_NEAR(whole.TailFraction,
                        1 / (kPi * kPi * L0 * half) * (bg == TBackgroundMode::Linear ? 2 : 1),
                        0.002)
                << half;
            for (size_t k = 0; k < whole.L.size(); ++k)
                EXPECT_NEAR(whole.A[k], std::exp(-whole.L[k] / L0), 0.003)
                    << "half " << half << ", L = " << whole.L[k];
        }
}

TEST(WarrenAverbach, AreaWeightedLengthOfAnExponentialDistributionAtAnyWindowAndStep) {
    // Both orders size-broadened alone by A^S(L) = exp(−L/200 Å), cut at ±0.02 … ±0.1 Å⁻¹,
    // sampled at 0.005° and 0.02°, on the natural step of L and on 10 Å.
    const double L0 = 200, s1 = 0.4277, s2 = 2 * s1;
    for (double half : {0.02, 0.03, 0.05, 0.1})
        for (double step2theta : {0.005, 0.02})
            for (double stepL : {0.0, 10.0})
                for (TBackgroundMode bg : {TBackgroundMode::None, TBackgroundMode::Linear}) {
                    TLineProfile a = Sample(s1, half, step2theta, Lorentzian(L0));
                    TLineProfile b = Sample(s2, half, step2theta, Lorentzian(L0));
                    a.Background = b.Background = bg;
                    TWarrenAverbachOptions o;
                    o.Count = 30;
                    o.Step = stepL;
                    const TWarrenAverbach w = WarrenAverbach(a, b, {1, 1, 1}, kLambda, o);
                    EXPECT_NEAR(w.LArea, L0, 0.03 * L0)
                        << "half " << half << ", 2θ step " << step2theta << ", L step " << w.L[1]
                        << ", background " << int(bg);
                    // The range reported: whole steps of L from past the hook at L = 0.
                    EXPECT_GE(w.SlopePoints, 3);
                    EXPECT_GE(w.SlopeFrom, 0.5 * NaturalStep(a, kLambda));
                    EXPECT_NEAR(w.SlopeTo - w.SlopeFrom, (w.SlopePoints - 1) * w.L[1], 1e-9);
                }
}
