/*
 * Drives the radial analysis of a diffraction profile through its stages and compares each result
 * with a closed formula or an independent integration. A test fills Work() with intensities over
 * 2θ, calls Start, then Absorption, Normalise, StructureFactor and Integrate in that order, and
 * ends with PairFunction or RadialDistribution. The stages hand their data on through Work(), with
 * Aux() holding side curves. The synthetic profiles are built backwards: the wanted structure
 * factor is turned into scattered intensity and divided by the absorption factor, so the stages
 * should recover a known answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/radial/RadialStages.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The stage-1 factor of the absorption correction for 2θ in degrees.
double AbsorptionFactor(double twoTheta, double mu, double alphaDeg) {
    double t = twoTheta * kPi / 180, a = alphaDeg * kPi / 180;
    // The denominator vanishes at 2θ = alpha and is negative just below it, so callers must keep
    // 2θ above alpha.
    return (std::sin(a) + std::sin(t - a)) * 2 * mu / std::sin(t - a);
}

// A profile that leaves stage 1 equal to F2(s) + F3(s) of the material at every point.
std::vector<double> FreeAtomTwoTheta() {
    std::vector<double> x;
    // The step 0.25 is exact in binary, so the sum gathers no rounding error and 140 is the last
    // of 521 points.
    for (double t = 10; t <= 140 + 1e-9; t += 0.25) x.push_back(t);
    return x;
}

void LoadFreeAtomProfile(TKV_Radial& rad, double mu, double alpha) {
    // The tables belong to the material set at this moment, so SetMaterial has to come before this
    // helper.
    const TRadialTables& tab = rad.Tables();
    rad.Work().Clear();
    for (double t : FreeAtomTwoTheta()) {
        double s = kRadialSFactor * std::sin(t / 2 * kPi / 180);
        // Absorption multiplies this division back out, but only if it is later called with the
        // same mu and alpha and without polarisation.
        rad.Work().AddXY(t, (RadialF2(tab, s) + RadialF3(tab, s)) / AbsorptionFactor(t, mu, alpha));
    }
    rad.Start();
}

// A structure factor with some structure: the working profile as it leaves stage 2a.
void RunToIntegral(TKV_Radial& rad, bool damping, double step = 0.1) {
    // The shape is a Gaussian peak of height 800 at 40° on a slowly rising background. It has no
    // known transform, so it serves only to compare runs with each other.
    rad.Work().Clear();
    for (double t = 5; t <= 150; t += step)
        rad.Work().AddXY(t, 1000 + 800 * std::exp(-std::pow((t - 40) / 3, 2)) + 0.5 * t);
    rad.Start();
    rad.Absorption(3293, 0.5, false);
    rad.Normalise();
    rad.StructureFactor();
    rad.Integrate(damping);
}

}  // namespace

TEST(Radial, TablesAndInterpolation) {
    const TRadialTables& w = RadialTablesOf(TRadialMaterial::W);
    EXPECT_EQ(RadialMaterialFromText("W"), TRadialMaterial::W);
    EXPECT_EQ(RadialMaterialFromText("WSi2"), TRadialMaterial::WSi2);
    EXPECT_EQ(RadialMaterialFromText("w"), TRadialMaterial::WSi2);  // any other text
    EXPECT_EQ(RadialDefaultMu(TRadialMaterial::WSi2), 1339);
    EXPECT_EQ(RadialDefaultRho(TRadialMaterial::WSi2), 0.07);
    // Nodes and midpoints: q = s/(4π), u = s/(2π).
    EXPECT_NEAR(RadialF2(w, 0), 74 * 74, 1e-9);
    // The expected value is the square of 64.5, so f is interpolated first and squared afterwards;
    // interpolating f² would give a different number between nodes.
    EXPECT_NEAR(RadialF2(w, 4 * kPi * 0.15), 64.5 * 64.5, 1e-9);
    EXPECT_NEAR(RadialF3(w, 2 * kPi * 0.6), 29, 1e-9);
    EXPECT_NEAR(RadialF3(RadialTablesOf(TRadialMaterial::WSi2), 2 * kPi * 2.2), 30.5, 1e-9);
    // Beyond the last node and below the first the end intervals are extended.
    EXPECT_NEAR(RadialF2(w, 4 * kPi * 1.1), 23 * 23, 1e-9);
    // From q = 1.1 to 1.2 f drops from 23 to 21, so the last slope goes on beyond the table
    // instead of f staying at its end value.
    EXPECT_NEAR(RadialF2(w, 4 * kPi * 1.2), 21 * 21, 1e-9);
    EXPECT_NEAR(RadialF3(w, 2 * kPi * 2.8), 74 + 14, 1e-9);
    // The extension is not clamped at zero either: a negative argument yields a negative F3.
    EXPECT_NEAR(RadialF3(w, 2 * kPi * -0.4), -20, 1e-9);
}

TEST(Radial, StageChainAndTitles) {
    TKV_Radial rad;
    for (int s = 0; s < 7; ++s) EXPECT_FALSE(rad.Available(TRadialStep(s)));
    rad.Work().AddXY(30, 100);
    rad.Work().AddXY(31, 110);
    // This point is put in so that the count of 0 after Start proves that Start empties Aux().
    rad.Aux().AddXY(1, 1);
    rad.Start();
    EXPECT_EQ(rad.Title(), "Исходный массив");
    EXPECT_EQ(rad.Aux().Count(), 0);
    EXPECT_TRUE(rad.Available(TRadialStep::Absorption));
    EXPECT_TRUE(rad.Available(TRadialStep::AbsorptionPolarisation));
    EXPECT_FALSE(rad.Available(TRadialStep::Normalise));
    // A stage called out of turn throws, in agreement with what Available reports.
    EXPECT_THROW(rad.Normalise(), Error);

    rad.Absorption(3293, 0.5, true);
    EXPECT_EQ(rad.Title(), "Были введены поправки");
    EXPECT_FALSE(rad.Available(TRadialStep::Absorption));
    EXPECT_TRUE(rad.Available(TRadialStep::Normalise));
    rad.Normalise();
    EXPECT_EQ(rad.Title(), "Этап 2");
    EXPECT_EQ(rad.Aux().Count(), 3);  // f² at both points and at s = 10
    EXPECT_EQ(rad.Aux().GetX(2), 10);
    rad.StructureFactor();
    EXPECT_EQ(rad.Title(), "Этап 2a");
    EXPECT_EQ(rad.Aux().Count(), 0);
    rad.Integrate(true);
    EXPECT_EQ(rad.Title(), "Этап 3  // множитель");
    EXPECT_EQ(rad.Work().Count(), 1000);
    EXPECT_TRUE(rad.Available(TRadialStep::RadialDistribution));
    EXPECT_TRUE(rad.Available(TRadialStep::PairFunction));
    rad.PairFunction(0.063, 2.1, false);
    EXPECT_EQ(rad.Title(), "Этап 3+");
    // The second call changes both the cut-off radius and the damping flag, and RadialDistribution
    // is still open afterwards. RadialDistribution, by contrast, closes the chain: no step is
    // available after it.
    rad.PairFunction(0.063, 3, true);  // repeatable
    EXPECT_EQ(rad.Title(), "Этап 3+  // множитель");
    EXPECT_TRUE(rad.Available(TRadialStep::RadialDistribution));
    rad.RadialDistribution(0.063, false);
    EXPECT_EQ(rad.Title(), "Этап 3a");
    EXPECT_EQ(rad.Work().Count(), 1001);
    for (int s = 0; s < 7; ++s) EXPECT_FALSE(rad.Available(TRadialStep(s)));
}

TEST(Radial, FreeAtomProfileGivesUnitNormalisationAndZeroTransform) {
    for (TRadialMaterial m : {TRadialMaterial::W, TRadialMaterial::WSi2}) {
        TKV_Radial rad;
        rad.SetMaterial(m);
        // The material is set first because the helper reads its tables, and mu must equal the one
        // given to Absorption below for the factors to cancel.
        LoadFreeAtomProfile(rad, RadialDefaultMu(m), 0.5);
        rad.Absorption(RadialDefaultMu(m), 0.5, false);
        rad.Normalise();
        // After the correction each intensity equals F2 + F3, so every ratio (F2 + F3)/y in the
        // average is 1, and so is K.
        EXPECT_NEAR(rad.K(), 1, 1e-12);
        rad.StructureFactor();
        for (int i = 0; i < rad.Work().Count(); ++i) ASSERT_NEAR(rad.Work().GetY(i), 1, 1e-12);
        rad.Integrate(false);
        // With S = 1 the integrand s·(S − 1)·sin(sr) vanishes, leaving rounding errors. These are
        // weighted by s and by r, hence a wider tolerance than for S itself.
        for (int i = 0; i < rad.Work().Count(); ++i) ASSERT_NEAR(rad.Work().GetY(i), 0, 1e-10);
    }
}

TEST(Radial, AbsorptionCorrectionFormulas) {
    for (bool pol : {false, true}) {
        TKV_Radial rad;
        rad.Work().AddXY(20, 100);
        rad.Work().AddXY(90, 50);
        rad.Start();
        rad.Absorption(10, 2, pol);
        for (int i = 0; i < 2; ++i) {
            double t = i == 0 ? 20 : 90, y = i == 0 ? 100 : 50;
            double c = std::cos(t * kPi / 180);
            // With polarisation the result is also divided by (cos²2θ + 1)/2. At 2θ = 90° the
            // cosine is 0 and the divisor 0.5, so the intensity doubles; at 20° the divisor is
            // about 0.94.
            double expected = AbsorptionFactor(t, 10, 2) * y / (pol ? (c * c + 1) / 2 : 1);
            EXPECT_TRUE(NearRel(rad.Work().GetY(i), expected, 1e-13));
            EXPECT_TRUE(
                NearRel(rad.Work().GetX(i), kRadialSFactor * std::sin(t / 2 * kPi / 180), 1e-15));
        }
    }
}

TEST(Radial, PointsAtOrBelowAlphaStopStageOneAndChangeNothing) {
    TKV_Radial rad;
    rad.Work().AddXY(0.2, 5);
    // This point equals alpha, where the factor would divide by sin(0); the one before it lies
    // below alpha. Only the point at 20° is valid.
    rad.Work().AddXY(0.5, 6);
    rad.Work().AddXY(20, 7);
    rad.Start();
    try {
        rad.Absorption(3293, 0.5, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        std::string m = e.what();
        // The message lists each offending point with its zero-based index and a decimal comma.
        EXPECT_NE(m.find("N = 0 (2θ = 0,2)"), std::string::npos) << m;
        EXPECT_NE(m.find("N = 1 (2θ = 0,5)"), std::string::npos) << m;
        EXPECT_EQ(m.find("N = 2"), std::string::npos) << m;
    }
    // Both columns must be untouched, so the check has to cover the whole profile before the first
    // point is converted; otherwise a failed call would leave a mixture of 2θ and s.
    EXPECT_EQ(rad.Work().XVector(), (std::vector<double>{0.2, 0.5, 20}));
    EXPECT_EQ(rad.Work().YVector(), (std::vector<double>{5, 6, 7}));
    EXPECT_TRUE(rad.Available(TRadialStep::Absorption));
    EXPECT_FALSE(rad.Available(TRadialStep::Normalise));
    EXPECT_EQ(rad.Title(), "Исходный массив");
}

TEST(Radial, NormalisationAveragesTheLastPointsThereAre) {
    TKV_Radial rad;
    std::vector<double> x{30, 40, 50, 60, 70};
    for (double t : x) rad.Work().AddXY(t, 1);
    rad.Start();
    rad.Absorption(1, 0.5, false);
    // Copied after Absorption, because K is defined on the corrected intensities over s, and
    // before Normalise moves the profile on.
    std::vector<double> s = rad.Work().XVector(), y = rad.Work().YVector();
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i)
        sum += (RadialF2(rad.Tables(), s[i]) + RadialF3(rad.Tables(), s[i])) / y[i];
    rad.Normalise();
    EXPECT_TRUE(NearRel(rad.K(), sum / 5, 1e-13));

    // With more than 41 points only the last 41 count.
    TKV_Radial big;
    // Points 59 to 99 are the last 41. A huge earlier point adds almost nothing to the sum of
    // ratios but still counts in the divisor: averaging 42 points would lower K by about 2.4 %,
    // far outside the tolerance.
    for (int i = 0; i < 100; ++i) big.Work().AddXY(20 + i, i < 59 ? 1e9 : 1);
    big.Start();
    big.Absorption(1, 0.5, false);
    std::vector<double> bs = big.Work().XVector(), by = big.Work().YVector();
    double bsum = 0;
    for (size_t i = 59; i < 100; ++i)
        bsum += (RadialF2(big.Tables(), bs[i]) + RadialF3(big.Tables(), bs[i])) / by[i];
    big.Normalise();
    EXPECT_TRUE(NearRel(big.K(), bsum / 41, 1e-13));

    // A zero intensity among them cannot be normalised.
    TKV_Radial zero;
    zero.Work().AddXY(30, 1);
    zero.Work().AddXY(40, 0);
    zero.Start();
    zero.Absorption(1, 0.5, false);
    // The zero would be a divisor in the average. The failed call leaves stage and title as they
    // were, so the chain still stands before Normalise.
    EXPECT_THROW(zero.Normalise(), Error);
    EXPECT_TRUE(zero.Available(TRadialStep::Normalise));
    EXPECT_EQ(zero.Title(), "Были введены поправки");
}

TEST(Radial, IntegralDoesNotDependOnTheScanStep) {
    // A profile whose structure factor is 1 + a bump at s = 3 (and exactly 1 in the
    // normalisation tail), scanned with a step of 0.1° and of 0.05°: the integral is the same
    // function of r (a fixed step in the weights would double it for the finer scan).
    auto run = [](TKV_Radial& rad, double step) {
        const TRadialTables& tab = rad.Tables();
        rad.Work().Clear();
        for (double t = 5; t <= 150; t += step) {
            double s = kRadialSFactor * std::sin(t / 2 * kPi / 180);
            // At s = 7 the exponent is −(4/0.5)² = −64, so the bump is about 8e-29 and disappears
            // when added to 1.
            double bump = 0.5 * std::exp(-std::pow((s - 3) / 0.5, 2));
            double f2 = RadialF2(tab, s), f3 = RadialF3(tab, s);
            rad.Work().AddXY(t, (f2 * (1 + bump) + f3) / AbsorptionFactor(t, 3293, 0.5));
        }
        rad.Start();
        rad.Absorption(3293, 0.5, false);
        rad.Normalise();
        rad.StructureFactor();
        rad.Integrate(false);
    };
    TKV_Radial coarse, fine;
    run(coarse, 0.1);
    run(fine, 0.05);
    for (int p : {50, 150, 300}) {
        // The first r is 0.01, not 0, so r = p · 0.01 sits at index p − 1.
        double a = coarse.Work().GetY(p - 1), b = fine.Work().GetY(p - 1);
        EXPECT_NEAR(a, b, 0.01 * std::max(std::fabs(a), std::fabs(b))) << "r = " << p * 0.01;
    }
}

TEST(Radial, UnequalStepWeightsIntegrateQuadraticsExactly) {
    struct Case {
        const char* what;
        std::vector<double> x;
        double tol;  // quadratics exact up to rounding; with a zero step only linear functions
        bool quadratic;
    } cases[] = {
        {"uniform, odd", {0, 0.5, 1, 1.5, 2}, 1e-14, true},
        {"growing steps, odd", {1, 1.1, 1.3, 1.6, 2.0, 2.5, 3.1}, 1e-13, true},
        {"growing steps, even", {1, 1.1, 1.3, 1.6, 2.0, 2.5}, 1e-13, true},
        {"shrinking steps, even", {0, 0.4, 0.7, 0.9, 1.0, 1.05}, 1e-13, true},
        {"two points", {2, 3}, 1e-14, false},
        {"a repeated point", {0, 1, 1, 2, 3}, 1e-14, false},
    };
    for (const Case& c : cases) {
        const std::vector<double> w = UnequalStepSimpsonWeights(c.x);
        ASSERT_EQ(w.size(), c.x.size()) << c.what;
        const double a = c.x.front(), b = c.x.back();
        double one = 0, lin = 0, quad = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            one += w[i];
            // The exact integral of 3x − 1 is 1.5(b² − a²) − (b − a). For the points {2, 3} the
            // weights 0.5 and 0.5 give 0.5 · (5 + 8) = 6.5, which agrees.
            lin += w[i] * (3 * c.x[i] - 1);
            quad += w[i] * c.x[i] * c.x[i];
        }
        EXPECT_NEAR(one, b - a, c.tol) << c.what;
        EXPECT_NEAR(lin, 1.5 * (b * b - a * a) - (b - a), c.tol) << c.what;
        // Two points define only a straight line: for {2, 3} the weighted sum of x² is 6.5, while
        // the integral is 19/3.
        if (c.quadratic) {
            EXPECT_NEAR(quad, (b * b * b - a * a * a) / 3, c.tol) << c.what;
        }
    }
    // Equal steps give Simpson's familiar h/3 · (1, 4, 2, 4, 1).
    EXPECT_TRUE(VectorsNear(UnequalStepSimpsonWeights({0, 0.5, 1, 1.5, 2}),
                            {0.5 / 3, 2 / 3.0, 1 / 3.0, 2 / 3.0, 0.5 / 3}, 1e-15));
}

namespace {

// The Percus–Yevick structure factor of hard spheres of diameter sigma at packing fraction
// eta (closed form of the direct correlation function).
double PercusYevick(double q, double sigma, double eta) {
    const double a = std::pow(1 + 2 * eta, 2) / std::pow(1 - eta, 4);
    const double b = -6 * eta * std::pow(1 + eta / 2, 2) / std::pow(1 - eta, 4);
    const double g = eta * a / 2;
    const double x = q * sigma, sx = std::sin(x), cx = std::cos(x);
    // The three terms are brought to the common denominator x⁶, which the return line divides out.
    // Therefore q must not be 0, and at small x the terms nearly cancel and lose digits.
    const double c =
        a * x * x * x * (sx - x * cx) + b * x * x * (2 * x * sx - (x * x - 2) * cx - 2) +
        g * ((4 * x * x * x - 24 * x) * sx - (x * x * x * x - 12 * x * x + 24) * cx + 24);
    return 1 / (1 + 24 * eta * c / std::pow(x, 6));
}

// A liquid of hard spheres 2.5 Å across at ρ0 = 0.05 Å⁻³ (packing fraction 0.41), its
// structure factor brought smoothly to 1 between s = 6 and 7.3 Å⁻¹ so that the normalisation
// tail sees the free atoms.
constexpr double kSigma = 2.5, kRho = 0.05;
double LiquidS(double s) {
    const double eta = kPi * kRho * std::pow(kSigma, 3) / 6;
    // The cos² taper joins both sides without a step: it is 1 at s = 6, 0.5 at 6.65 and 0 at 7.3.
    double taper = 1;
    if (s > 7.3)
        taper = 0;
    else if (s > 6)
        taper = std::pow(std::cos((s - 6) / 1.3 * kPi / 2), 2);
    return 1 + (PercusYevick(s, kSigma, eta) - 1) * taper;
}

// g(r) of that structure factor over [sMin, sMax], integrated finely in s with equal steps:
// 1 + (2r/π)·∫ s·(S − 1)·M(s)·sin(sr) ds / (4πr²ρ0), M the Lorch function when asked.
struct ReferenceG {
    // f holds the part of the integrand that does not depend on r, Simpson weight included, so
    // evaluating another r only needs the sines.
    std::vector<double> s, f;
    double h;
    ReferenceG(double sMin, double sMax, bool lorch) {
        // Simpson's rule needs an even number of intervals.
        const int m = 8000;
        h = (sMax - sMin) / m;
        for (int i = 0; i <= m; ++i) {
            const double v = sMin + i * h;
            double w = (i == 0 || i == m ? 1 : i % 2 ? 4 : 2) * v * (LiquidS(v) - 1);
            // The factor falls to 0 at sMax. It divides by v, so sMin must be above 0.
            if (lorch) w *= std::sin(kPi * v / sMax) / (kPi * v / sMax);
            s.push_back(v);
            f.push_back(w);
        }
    }
    double operator()(double r) const {
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) sum += f[i] * std::sin(s[i] * r);
        return 1 + 2 * r / kPi * sum * h / 3 / (4 * kPi * r * r * kRho);
    }
};

}  // namespace

TEST(Radial, HardSphereLiquidGivesItsPairFunction) {
    // The tungsten profile of that liquid, 2θ = 2 … 140° in steps of 0.05°: after the
    // conversion the steps in s shrink from 0.0036 to 0.0012 Å⁻¹.
    std::vector<double> twoTheta;
    for (int i = 0; i <= 2760; ++i) twoTheta.push_back(2 + i * 0.05);
    for (bool lorch : {false, true}) {
        TKV_Radial rad;
        const TRadialTables& tab = rad.Tables();
        for (double t : twoTheta) {
            const double s = kRadialSFactor * std::sin(t / 2 * kPi / 180);
            const double eu = LiquidS(s) * RadialF2(tab, s) + RadialF3(tab, s);
            // The scale 0.01 stands for an arbitrary intensity unit. The last points have S = 1,
            // so Normalise should find K = 100 and remove it.
            rad.Work().AddXY(t, 0.01 * eu / AbsorptionFactor(t, 3293, 0.5));
        }
        rad.Start();
        rad.Absorption(3293, 0.5, false);
        rad.Normalise();
        rad.StructureFactor();
        rad.Integrate(false, lorch);
        EXPECT_EQ(rad.Title(), lorch ? "Этап 3  // Лорх" : "Этап 3");
        // A cut-off radius of 0 leaves the small distances in the result.
        rad.PairFunction(kRho, 0, false);
        // The limits are the s values of the first and last scan points, 2θ = 2° and 140°, so both
        // integrals are truncated alike.
        const double s0 = kRadialSFactor * std::sin(1 * kPi / 180);
        const double s1 = kRadialSFactor * std::sin(70 * kPi / 180);
        const ReferenceG reference(s0, s1, lorch);
        double sq = 0, peak = 0, peakRef = 0;
        int count = 0;
        // Starts at r = 2.01, because the transform is divided by 4πr²ρ0 and errors grow towards
        // small r.
        for (int p = 201; p <= 1000; ++p) {
            const double r = p * 0.01, g = rad.Work().GetY(p - 1);
            const double ref = reference(r);
            sq += (g - ref) * (g - ref);
            ++count;
            peak = std::max(peak, g);
            peakRef = std::max(peakRef, ref);
        }
        EXPECT_LT(std::sqrt(sq / count), 0.005) << (lorch ? "Lorch" : "plain");
        EXPECT_NEAR(peak, peakRef, 0.02);
        EXPECT_GT(peakRef, 1.5);  // the contact peak of a dense liquid
    }
}

TEST(Radial, DampingSparesTheEndTerms) {
    // A structure factor that differs from 1 only at the first point (outside the
    // normalisation window): damping changes nothing.
    TKV_Radial endsOnly[2];
    for (int d = 0; d < 2; ++d) {
        TKV_Radial& rad = endsOnly[d];
        LoadFreeAtomProfile(rad, 3293, 0.5);
        // The profile has 521 points, so the first one lies far outside the last 41 and K stays 1.
        rad.Work().SetY(0, rad.Work().GetY(0) * 1.5);
        rad.Absorption(3293, 0.5, false);
        rad.Normalise();
        rad.StructureFactor();
        rad.Integrate(d == 1);
    }
    // Guards the comparison below, which would also pass if both transforms were simply zero.
    EXPECT_GT(std::fabs(endsOnly[0].Work().GetY(500)), 1e-3);
    EXPECT_TRUE(VectorsNear(endsOnly[0].Work().YVector(), endsOnly[1].Work().YVector(), 1e-12));
    // Interior terms are damped.
    TKV_Radial plain, damped;
    RunToIntegral(plain, false);
    RunToIntegral(damped, true);
    EXPECT_GT(std::fabs(plain.Work().GetY(300) - damped.Work().GetY(300)), 1e-3);
}

TEST(Radial, RadialDistributionAndPairFunction) {
    TKV_Radial rad;
    RunToIntegral(rad, false);
    // Kept as a copy, since the later stages replace the contents of Work(). It also serves for
    // the second object, which runs through identical stages.
    std::vector<double> transform = rad.Work().YVector();  // r = 0.01 … 10

    TKV_Radial pair;
    RunToIntegral(pair, false);
    pair.PairFunction(0.063, 2.1, false);
    ASSERT_EQ(pair.Work().Count(), 1000);
    for (int p = 1; p <= 209; ++p) ASSERT_EQ(pair.Work().GetY(p - 1), 0) << p;
    // The cut-off itself, r = 2.10, is the first point that is kept.
    for (int p : {210, 500, 1000}) {
        double r = p * 0.01;
        EXPECT_NEAR(pair.Work().GetY(p - 1), 1 + transform[p - 1] / (4 * kPi * r * r * 0.063),
                    1e-12);
    }
    // A density of 0 would be a divisor in the pair function.
    EXPECT_THROW(pair.PairFunction(0, 2.1, false), Error);

    rad.RadialDistribution(0.063, false);
    ASSERT_EQ(rad.Work().Count(), 1001);
    EXPECT_EQ(rad.Work().GetX(0), 0);
    EXPECT_EQ(rad.Work().GetY(0), 0);
    // Aux() holds the mean curve 4πr²ρ; at r = 10 this is 4π · 100 · 0.063 = 79.17.
    EXPECT_NEAR(rad.Aux().GetY(1000), 79.17, 0.005);
    // The distribution begins at r = 0 and the transform at 0.01, so index 1000 here matches index
    // 999 there.
    EXPECT_NEAR(rad.Work().GetY(1000) - transform[999], 4 * kPi * 100 * 0.063, 1e-9);
    EXPECT_EQ(rad.Aux().Count(), 1001);
}

TEST(Radial, AnyNumberOfPointsAndMaterialChangeBetweenStages) {
    TKV_Radial rad;
    for (int i = 0; i < 6000; ++i) rad.Work().AddXY(10 + i * 0.02, 500 + i % 7);
    rad.Start();
    rad.Absorption(3293, 0.5, false);
    EXPECT_EQ(rad.Work().Count(), 6000);
    // Absorption does not depend on the tables, so the material may still change here; Normalise
    // must then use the new one, which the f² curve in Aux() shows.
    rad.SetMaterial(TRadialMaterial::WSi2);
    rad.Normalise();
    double s = rad.Aux().GetX(10);
    EXPECT_EQ(rad.Aux().GetY(10), RadialF2(RadialTablesOf(TRadialMaterial::WSi2), s));
    rad.StructureFactor();
    rad.Integrate(false);
    EXPECT_EQ(rad.Work().Count(), 1000);
}
