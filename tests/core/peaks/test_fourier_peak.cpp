/*
 * Checks the Fourier expansion of a diffraction line against profiles whose transforms are known
 * in closed form. Profiles are built in s but handed over on a 2θ axis, so the conversion between
 * the two is tested along with the sums. Two tests call FourierCoefficients directly; the others
 * go mostly through RefreshFourier, which needs the maximum finder and the centre finder attached
 * to the same buffer beforehand, and then through the text helpers that format its result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/files/Anodes.h"
#include "core/peaks/FourierPeak.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Inverse of ReciprocalS, in degrees. It needs s·λ/2 ≤ 1, otherwise asin gives NaN.
double TwoThetaOfS(double s, double lambda) {
    return 2 * std::asin(s * lambda / 2) * 180 / kPi;
}

// A Gaussian in s = 2 sinθ/λ of width sigma about s0, sampled on a uniform 2θ grid that
// covers s0 ± 8 sigma.
struct GaussProfile {
    std::vector<double> x, y;
    double s0, sigma, lambda;
};
GaussProfile Gauss(double s0, double sigma, double lambda, double step) {
    GaussProfile g{{}, {}, s0, sigma, lambda};
    double t0 = TwoThetaOfS(s0 - 8 * sigma, lambda), t1 = TwoThetaOfS(s0 + 8 * sigma, lambda);
    // Equal steps in 2θ are unequal in s, hence s is recomputed per point. At 8 sigma the height
    // is 1000·e^(−32), about 1e-11, so cutting the tails there costs nothing measurable.
    for (double t = t0; t <= t1 + 1e-12; t += step) {
        double s = ReciprocalS(t, lambda);
        g.x.push_back(t);
        g.y.push_back(1000 * std::exp(-std::pow(s - s0, 2) / (2 * sigma * sigma)));
    }
    return g;
}

}  // namespace

TEST(FourierPeak, GaussianModulusFollowsItsKnownDecay) {
    const double lambda = GetLalfa1(29);
    GaussProfile g = Gauss(ReciprocalS(40, lambda), 0.004, lambda, 0.005);
    std::vector<TFourierRow> rows = FourierCoefficients(g.x, g.y, 40, lambda, 12);
    ASSERT_EQ(rows.size(), 12u);
    // Taken from the sampled ends, not from 16 sigma, because the last grid point may stop short
    // of the upper limit by up to one step.
    const double ds = ReciprocalS(g.x.back(), lambda) - ReciprocalS(g.x.front(), lambda);
    // Row 0 carries the plain area in s, here 1000·0.004·2.5066 ≈ 10.03, while M is normalised to
    // 1 at n = 0.
    EXPECT_TRUE(NearRel(rows[0].A, 1000 * g.sigma * std::sqrt(2 * kPi), 1e-4));
    EXPECT_DOUBLE_EQ(rows[0].M, 1);
    int checked = 0;
    for (const TFourierRow& r : rows) {
        EXPECT_DOUBLE_EQ(r.D, r.N / ds);
        double expected = std::exp(-2 * kPi * kPi * g.sigma * g.sigma * r.D * r.D);
        // A 1 % relative tolerance means little on a vanishing modulus. With a span near 16 sigma
        // the decay is about exp(−0.077·n²), so n = 0 to 9 are compared and n = 10 and 11 skipped.
        if (expected < 1e-3) continue;
        EXPECT_NEAR(r.M, expected, 0.01 * expected) << "n = " << r.N;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

TEST(FourierPeak, PiecewiseLinearProfileIsExpandedExactlyUpToHighHarmonics) {
    // A triangle of half-base w in s padded with zeros to 4w: its transform is
    // w·(sin(πn/4)/(πn/4))², zero at n = 4, 8, … — exact even with five points.
    const double lambda = 1.54051, s0 = 0.5, w = 0.01;
    std::vector<double> x, y;
    const double sv[] = {s0 - 2 * w, s0 - w, s0, s0 + w, s0 + 2 * w};
    const double iv[] = {0, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        x.push_back(TwoThetaOfS(sv[i], lambda));
        y.push_back(iv[i]);
    }
    std::vector<TFourierRow> rows = FourierCoefficients(x, y, TwoThetaOfS(s0, lambda), lambda, 10);
    EXPECT_NEAR(rows[0].A, w, 1e-12);
    for (const TFourierRow& r : rows) {
        double arg = kPi * r.N / 4;
        // The n = 0 limit is set by hand to avoid 0/0. For n = 1 the value is (0.7071/0.7854)² ≈
        // 0.811.
        double expected = r.N == 0 ? 1 : std::pow(std::sin(arg) / arg, 2);
        EXPECT_NEAR(r.M, expected, 1e-9) << "n = " << r.N;
        EXPECT_NEAR(r.B, 0, 1e-9);  // symmetric about the centre
    }
}

TEST(FourierPeak, RefreshLocatesTheMaximumAndWritesTableAndMemo) {
    const double lambda = GetLalfa1(29);
    GaussProfile g = Gauss(ReciprocalS(38.4, lambda), 0.003, lambda, 0.01);
    TKV_GetXYBuffer xy(g.x, g.y);
    TKV_CalcMaxStandart st;
    TKV_CalcMaxCT ct;
    st.SetSource(&xy);
    ct.SetSource(&xy);
    TFourierResult r;
    ASSERT_TRUE(RefreshFourier(st, ct, 12, lambda, r));
    EXPECT_NEAR(r.XMax, 38.4, 0.01);
    EXPECT_NEAR(r.Centre, 38.4, 0.01);
    // The test never sets this threshold itself: RefreshFourier must put it at half the maximum
    // that st found.
    EXPECT_DOUBLE_EQ(ct.Min_Y, 0.5 * st.YMax());
    ASSERT_EQ(r.Rows.size(), 12u);
    EXPECT_EQ(r.Points, static_cast<int>(g.x.size()));
    EXPECT_EQ(FourierTableHeader(), (std::vector<std::string>{"№", "D", "M"}));
    // The decimal comma is the default; the separator argument on the next check switches it to a
    // point.
    EXPECT_EQ(FourierRowTexts(r.Rows[0]), (std::vector<std::string>{"0", "0,00", "1,0000"}));
    EXPECT_EQ(FourierRowTexts(r.Rows[0], '.')[2], "1.0000");

    std::vector<std::string> memo = FourierMemoLines(r, "Массив данных", "Cu");
    ASSERT_GE(memo.size(), 6u);
    EXPECT_EQ(memo[0], "Разложение в ряд Фурье: Массив данных");
    EXPECT_EQ(memo[3], "Анод Cu: λ = 1,54051 Å");
    for (const std::string& line : memo) EXPECT_EQ(line.find("Внимание"), std::string::npos);

    // More harmonics than the points can carry get a notice.
    TKV_GetXYBuffer coarse({38, 38.5, 39, 39.5, 40}, {1, 5, 9, 5, 1});
    st.SetSource(&coarse);
    ct.SetSource(&coarse);
    ASSERT_TRUE(RefreshFourier(st, ct, 5, lambda, r));
    EXPECT_NE(FourierMemoLines(r, "", "Cu").back().find("Внимание"), std::string::npos);
}

TEST(FourierPeak, FailuresLeaveTheResultAndSayWhy) {
    TKV_GetXYBuffer empty;
    TKV_CalcMaxStandart st;
    TKV_CalcMaxCT ct;
    st.SetSource(&empty);
    ct.SetSource(&empty);
    TFourierResult r;
    // An arbitrary marker: it must survive the failed call, which reports by returning false and
    // through st's error code rather than by throwing.
    r.Points = 77;
    EXPECT_FALSE(RefreshFourier(st, ct, 12, 1.5, r));
    EXPECT_EQ(st.ErrorCode(), 1);
    EXPECT_EQ(r.Points, 77);

    const std::vector<double> x{30, 31, 32}, y{1, 2, 1};
    EXPECT_THROW(FourierCoefficients({30}, {1}, 30, 1.5, 3), Error);
    // Zero area leaves nothing to normalise the moduli by.
    EXPECT_THROW(FourierCoefficients(x, {0, 0, 0}, 31, 1.5, 3), Error);
    EXPECT_THROW(FourierCoefficients(x, y, 31, 0, 3), Error);
    EXPECT_THROW(FourierCoefficients(x, y, 31, 1.5, 0), Error);
    EXPECT_THROW(FourierCoefficients({30, 190}, {1, 1}, 31, 1.5, 3), Error);
    // Both points share one angle, so the interval has no length and n/ds is undefined.
    EXPECT_THROW(FourierCoefficients({30, 30}, {1, 1}, 30, 1.5, 3), Error);
    // Control case: the same x and y are accepted, so the throws for zero wavelength and zero
    // harmonics come from those arguments alone.
    EXPECT_NO_THROW(FourierCoefficients(x, y, 31, 1.5, 3));
}

TEST(FourierPeak, RefreshTakesOffTheBackgroundAndDividesByTheStandard) {
    // Sample: a Gaussian of σ_h = √(σ_f² + σ_g²) in s on a background of 5 % of its height;
    // standard: the instrument's Gaussian σ_g. The corrected moduli are exp(−2π²σ_f²L²).
    const double lambda = GetLalfa1(29), sf = 0.0015, sg = 0.001, sh = std::hypot(sf, sg);
    GaussProfile sample = Gauss(ReciprocalS(44, lambda), sh, lambda, 0.004);
    for (double& v : sample.y) v += 50;
    // The standard sits at another angle on purpose: the division works only if each line is
    // expanded about its own centre and both are compared at equal lengths.
    GaussProfile standard = Gauss(ReciprocalS(47, lambda), sg, lambda, 0.004);
    TKV_GetXYBuffer xy(sample.x, sample.y);
    TKV_CalcMaxStandart st;
    TKV_CalcMaxCT ct;
    st.SetSource(&xy);
    ct.SetSource(&xy);

    TFourierResult plain;
    ASSERT_TRUE(RefreshFourier(st, ct, 20, lambda, plain));
    std::vector<std::string> memo = FourierMemoLines(plain, "образец", "Cu");
    EXPECT_NE(std::find(memo.begin(), memo.end(), "Фон не вычитался"), memo.end());
    auto has = [](const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // The ends hold about 50 of a maximum of 1050, which is 4.76 %, printed as 4,8.
    EXPECT_TRUE(has(memo, "Внимание: края интервала на уровне 4,8 % от максимума"));

    TLineProfile standardLine;
    standardLine.X = standard.x;
    standardLine.Y = standard.y;
    TFourierSettings settings;
    settings.Background = TBackgroundMode::Linear;
    // Held by pointer, so standardLine has to outlive the call.
    settings.Standard = &standardLine;
    settings.StandardCaption = "эталон";
    TFourierResult r;
    ASSERT_TRUE(RefreshFourier(st, ct, 20, lambda, r, settings));
    int checked = 0;
    for (const TFourierRow& row : r.Rows) {
        if (!std::isfinite(row.M)) continue;
        // Convolution multiplies transforms, so dividing leaves sf alone. At n = 4, D is about
        // 139: measured 0.291 over standard 0.684 gives 0.426, matching exp(−0.854).
        EXPECT_NEAR(row.M, std::exp(-2 * kPi * kPi * sf * sf * row.D * row.D), 0.003) << row.N;
        ++checked;
    }
    // Keeps the test from passing with nearly all rows skipped as non-finite.
    EXPECT_GE(checked, 8);
    memo = FourierMemoLines(r, "образец", "Cu");
    EXPECT_NE(std::find(memo.begin(), memo.end(), "Фон: прямая через крайние точки интервала"),
              memo.end());
    EXPECT_TRUE(has(memo, "эталон «эталон»"));
    // The straight line through the end points brings both ends to zero, so the edge notice must
    // disappear.
    EXPECT_FALSE(has(memo, "края интервала"));
}
