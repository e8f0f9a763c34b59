// Levenberg-Marquardt fits of sums of lines against a peer fitting program's optimum on real
// patterns, and the coverage of their standard errors on synthetic ones.
//
// The reference numbers come from Fityk's cfityk on the same points with the same start
// (`set default_sigma = one`, method levenberg_marquardt): nacl01.dat, 23 < 2θ < 26,
// Gaussian(~60000, ~24.6, ~0.2).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "../support_tolerance.h"
#include "core/fitting/SumModel.h"

namespace {

struct TPoints {
    std::vector<double> x, y;
};

TPoints Read(const std::string& name) {
    TPoints p;
    std::ifstream in(std::string(RPROFILE_TEST_DATA) + "/fitting/" + name);
    for (double x, y; in >> x >> y;) {
        p.x.push_back(x);
        p.y.push_back(y);
    }
    return p;
}

TEST(LevenbergMarquardt, NaClLineReachesThePeersOptimum) {
    const TPoints d = Read("nacl01_23_26.dat");
    ASSERT_EQ(d.x.size(), 78u);
    rp::TKV_GetXY_Gauss g;
    g.SetWidth_LR(0.4);  // the peer's start: hwhm 0.2
    g.SetPosition(24.6);
    g.SetMultiplier(60000);
    rp::TSumModel m;
    m.Terms.push_back({&g, {0, 1, 2}});
    const rp::TFitStatistics s = rp::FitLevenbergMarquardt(m, d.x, d.y, {}, rp::TLmOptions{});
    EXPECT_TRUE(s.Converged) << s.Stop;
    EXPECT_NEAR(g.Centre(), 24.7222288376, 1e-5 * 24.7222288376);
    EXPECT_NEAR(g.Height(), 66446.6111816, 1e-5 * 66446.6111816);
    EXPECT_NEAR(g.Fwhm(), 0.275236034434, 1e-5 * 0.275236034434);
    EXPECT_NEAR(s.WSSR, 3848004.75815, 1e-6 * 3848004.75815);

    const rp::TFitErrors e = rp::FitErrors(m, d.x, {}, s.Chi2Red);
    const rp::TLineResult r = rp::LineResultOf(m, 0, e);
    EXPECT_NEAR(r.SigmaPosition, 0.00024351101695, 0.02 * 0.00024351101695);
    EXPECT_NEAR(r.SigmaHeight, 119.883697794, 0.02 * 119.883697794);
    EXPECT_NEAR(r.SigmaFwhm, 2 * 0.00028674222967, 0.02 * 2 * 0.00028674222967);
    EXPECT_GT(r.SigmaArea, 0);
}

// Normal deviates from a fully specified generator (Box-Muller on mt19937), so the table
// below is the same on every machine.
struct TNormal {
    explicit TNormal(unsigned seed) : g(seed) {}
    double operator()() {
        const double u1 = (g() + 0.5) / 4294967296.0, u2 = (g() + 0.5) / 4294967296.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2);
    }
    std::mt19937 g;
};

TEST(LevenbergMarquardt, ErrorsCoverTheTrueValues) {
    // Two overlapping pseudo-Voigt lines on a linear background, 241 points; noise of known
    // sigma: either sqrt(y) given per point, or a constant 3 with unit weights (then the
    // reduced chi-square scales the errors). Over 120 seeds, each quantity's estimate must
    // lie within one standard error of the truth about 68 % of the time and within two about
    // 95 % of the time.
    struct TTruth {
        double p, h, w, eta;
    };
    const TTruth truth[2] = {{30.0, 400, 0.35, 0.3}, {30.45, 250, 0.3, 0.6}};
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "sigma sqrt(y) per point" : "sigma 3, unit weights");
        int within1[5] = {}, within2[5] = {}, runs = 0;
        for (unsigned seed = 1; seed <= 120; ++seed) {
            TNormal noise(seed);
            rp::TKV_GetXY_PVoigt lines[2];
            for (int k = 0; k < 2; ++k) {
                lines[k].SetWidth_LR(truth[k].w);
                lines[k].SetPosition(truth[k].p);
                lines[k].SetMultiplier(truth[k].h);
                lines[k].SetMixing(truth[k].eta);
            }
            rp::TSumModel m;
            for (auto& l : lines) m.Terms.push_back({&l, {0, 1, 2, 3}});
            m.Background = {120, -2};
            std::vector<double> x, y, sigma, exact(241);
            for (int i = 0; i < 241; ++i) x.push_back(28.8 + 0.01 * i);
            m.Evaluate(x.data(), exact.data(), x.size());
            const double trueFwhm = lines[0].Fwhm(), trueArea = lines[0].Area();
            for (size_t i = 0; i < x.size(); ++i) {
                sigma.push_back(variant == 0 ? std::sqrt(exact[i]) : 3.0);
                y.push_back(exact[i] + sigma.back() * noise());
            }
            // Start a little away from the truth.
            lines[0].SetPosition(29.97);
            lines[0].SetWidth_LR(0.4);
            lines[1].SetMultiplier(200);
            lines[1].SetMixing(0.5);
            m.Background = {100, -1.5};
            const std::vector<double> w =
                variant == 0 ? rp::FitWeights(rp::wtColumn, y, sigma) : std::vector<double>{};
            const rp::TFitStatistics s = rp::FitLevenbergMarquardt(m, x, y, w, rp::TLmOptions{});
            ASSERT_TRUE(s.Converged) << seed;
            const rp::TLineResult r = rp::LineResultOf(m, 0, rp::FitErrors(m, x, w, s.Chi2Red));
            const double z[5] = {(r.Position - truth[0].p) / r.SigmaPosition,
                                 (r.Height - truth[0].h) / r.SigmaHeight,
                                 (r.Fwhm - trueFwhm) / r.SigmaFwhm,
                                 (r.Area - trueArea) / r.SigmaArea,
                                 (r.Params[3].Value - truth[0].eta) / r.Params[3].Sigma};
            for (int q = 0; q < 5; ++q) {
                within1[q] += std::fabs(z[q]) < 1;
                within2[q] += std::fabs(z[q]) < 2;
            }
            ++runs;
        }
        const char* names[5] = {"position", "height", "FWHM", "area", "mixing"};
        for (int q = 0; q < 5; ++q) {
            EXPECT_NEAR(double(within1[q]) / runs, 0.683, 0.12) << names[q];
            EXPECT_NEAR(double(within2[q]) / runs, 0.954, 0.06) << names[q];
        }
    }
}

}  // namespace
