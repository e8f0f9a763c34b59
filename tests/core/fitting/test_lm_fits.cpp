// Levenberg-Marquardt fits of sums of lines against a peer fitting program's optimum and a
// bounded reference fit on real patterns, the coverage of their standard errors on
// synthetic ones, the lines' reach against the whole model, the same bits on any thread,
// and parameters derived from shared ones.
//
// The reference numbers come from Fityk's cfityk on the same points with the same start
// (`set default_sigma = one`, method levenberg_marquardt): nacl01.dat, 23 < 2θ < 26,
// Gaussian(~60000, ~24.6, ~0.2); and from scipy.optimize.least_squares with bounds (method
// "trf", tolerances 1e-15; "dogbox" agrees) for the pseudo-Voigt lines of SiC + Zn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "../support_tolerance.h"
#include "core/fitting/SumModel.h"
#include "core/lsq/LeastSquares.h"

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

// Six pseudo-Voigt lines and a linear background on SiC + Zn, 34.5-45 degrees, sigma = 1: three
// of the mixings end at 1. Held on that bound, they no longer stop the others (a search that
// let a mixing creep towards its bound stalled at 56938.5).
TEST(LevenbergMarquardt, MixingsOnTheirBoundReachTheBoundedOptimum) {
    const TPoints d = Read("SiC_Zn_34.5_45.dat");
    ASSERT_EQ(d.x.size(), 526u);
    const double start[6][3] = {{35.65, 100, 0.3}, {36.35, 250, 0.15}, {38.95, 190, 0.12},
                                {41.4, 15, 0.3},   {42.4, 30, 0.2},    {43.2, 880, 0.15}};
    rp::TKV_GetXY_PVoigt lines[6];
    rp::TSumModel m;
    for (int k = 0; k < 6; ++k) {
        lines[k].SetWidth_LR(start[k][2]);
        lines[k].SetPosition(start[k][0]);
        lines[k].SetMultiplier(start[k][1]);
        lines[k].SetMixing(0.5);
        m.Terms.push_back({&lines[k], {0, 1, 2, 3}});
    }
    m.Background = {21, 0};
    rp::TLmOptions o;
    o.MaxIterations = 2000;
    const rp::TFitStatistics s = rp::FitLevenbergMarquardt(m, d.x, d.y, {}, o);
    EXPECT_TRUE(s.Converged) << s.Stop;
    EXPECT_LE(s.WSSR, 56890);
    EXPECT_NEAR(s.WSSR, 55765.5558904, 1e-8 * 55765.5558904);
    const double position[6] = {35.62708533, 36.45231019, 38.92778096,
                                41.72251770, 42.68203857, 43.20076211};
    const double mixing[6] = {1, 1, 0.88092699, 1, 0.37983820, 0.86358302};
    const rp::TFitErrors e = rp::FitErrors(m, d.x, {}, s.Chi2Red);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const rp::TLineResult r = rp::LineResultOf(m, static_cast<size_t>(k), e);
        // The optimum is flat along the wide lines 4 and 5: both fits stop within a hundredth
        // of a standard error of each other.
        EXPECT_LT(std::fabs(r.Position - position[k]), 0.01 * r.SigmaPosition);
        EXPECT_EQ(r.Params[3].AtBound, mixing[k] == 1);
        if (mixing[k] == 1)
            EXPECT_EQ(r.Params[3].Value, 1);
        else
            EXPECT_LT(std::fabs(r.Params[3].Value - mixing[k]), 0.01 * r.Params[3].Sigma);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.Params[static_cast<size_t>(i)].AtBound);
    }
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

// The Gauss-Newton step of the model's exact Jacobian (every line at every point), with the
// parameters that rest on a bound held there, is far below the standard errors, and these are
// the exact Jacobian's.
void ExpectTheWholeModelsOptimum(const rp::TSumModel& model, const std::vector<double>& x,
                                 const std::vector<double>& y, double chi2red,
                                 const std::vector<double>& sigmas) {
    const size_t n = x.size(), p = model.ParamCount();
    std::vector<double> J(n * p), f(n);
    model.Derivatives(x.data(), n, J.data());
    model.Evaluate(x.data(), f.data(), n);
    std::vector<size_t> free;
    for (size_t j = 0; j < p; ++j)
        if (!model.AtBound(j)) free.push_back(j);
    const size_t q = free.size();
    std::vector<double> Jf(n * q), g(q, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t a = 0; a < q; ++a) {
            Jf[i * q + a] = J[i * p + free[a]];
            g[a] += Jf[i * q + a] * (y[i] - f[i]);
        }
    const std::vector<double> Cf = rp::InverseNormalMatrix(Jf, n, q);
    for (size_t a = 0; a < q; ++a) {
        double step = 0;
        for (size_t b = 0; b < q; ++b) step += Cf[a * q + b] * g[b];
        EXPECT_LT(std::fabs(step), 1e-4 * std::sqrt(Cf[a * q + a] * chi2red)) << free[a];
    }
    const std::vector<double> C = rp::InverseNormalMatrix(J, n, p);
    for (size_t j = 0; j < p; ++j) {
        const double sigma = std::sqrt(C[j * p + j] * chi2red);
        EXPECT_TRUE(NearRel(sigmas[j], sigma, 1e-6 * sigma)) << j;
    }
}

// Thirty narrow Cauchy lines over 60 degrees: each line's curvature is taken within about 30
// half-widths, its value and gradient all but everywhere. The model within reach is the whole
// model to 1e-10 of the heights, the optimum is the whole model's (the Gauss-Newton step of
// the exact Jacobian there is far below the standard errors), and the standard errors are
// those of the exact Jacobian.
TEST(LevenbergMarquardt, LinesWithinTheirReachGiveTheWholeModelsOptimum) {
    const size_t n = 6000, m = 30;
    std::vector<double> x(n), y(n), exact(n, 0.0);
    for (size_t i = 0; i < n; ++i) x[i] = 30 + 0.01 * static_cast<double>(i);
    std::vector<rp::TKV_GetXY_Koshi> lines(m);
    rp::TSumModel model;
    for (size_t k = 0; k < m; ++k) {
        lines[k].SetWidth_LR(0.08 + 0.002 * static_cast<double>(k % 5));
        lines[k].SetPosition(31 + 2.0 * static_cast<double>(k));
        lines[k].SetMultiplier(200 + 50.0 * static_cast<double>(k % 7));
        model.Terms.push_back({&lines[k], {0, 1, 2}});
    }
    model.Background = {10, 0.1};
    model.Evaluate(x.data(), y.data(), n);
    for (size_t i = 0; i < n; ++i) {
        exact[i] = 10 + 0.1 * x[i];
        for (auto& l : lines) exact[i] += l.GetY_for_X(x[i]);
        EXPECT_LE(std::fabs(y[i] - exact[i]), 1e-10 * 500) << i;
    }
    TNormal noise(7);
    for (size_t i = 0; i < n; ++i) y[i] = exact[i] + 2 * noise();
    for (auto& l : lines) {
        l.SetPosition(l.Position() + 0.01);
        l.SetMultiplier(l.Multiplier() * 0.9);
    }
    const rp::TFitStatistics s = rp::FitLevenbergMarquardt(model, x, y, {}, rp::TLmOptions{});
    ASSERT_TRUE(s.Converged) << s.Stop;

    ExpectTheWholeModelsOptimum(model, x, y, s.Chi2Red,
                                rp::FitErrors(model, x, {}, s.Chi2Red).Sigma);
}

// A long profile is summed in fixed parts on the helper threads: a fit that has the helpers
// and one that runs beside it on its own give the same bits, the optimum and the standard
// errors of the whole model (against its exact Jacobian, as above).
TEST(LevenbergMarquardt, LongProfilesGiveTheSameBitsOnAnyThread) {
    const size_t n = 200000;
    std::vector<double> x(n), y(n);
    TNormal noise(3);
    for (size_t i = 0; i < n; ++i) {
        x[i] = 20 + 60.0 * static_cast<double>(i) / n;
        y[i] = 30 + 0.2 * x[i] + 3 * noise();
        for (double c : {31.0, 47.0, 66.0}) y[i] += 500 / (1 + std::pow((x[i] - c) / 0.1, 2));
    }
    struct TFit {
        std::vector<rp::TKV_GetXY_PVoigt> lines = std::vector<rp::TKV_GetXY_PVoigt>(3);
        rp::TSumModel m;
        rp::TFitStatistics s;
        std::vector<double> theta, sigma;
        void Run(const std::vector<double>& x, const std::vector<double>& y) {
            const double c[3] = {31.01, 46.98, 66.02};
            for (size_t k = 0; k < 3; ++k) {
                lines[k].SetWidth_LR(0.25);
                lines[k].SetPosition(c[k]);
                lines[k].SetMultiplier(400);
                lines[k].SetMixing(0.5);
                m.Terms.push_back({&lines[k], {0, 1, 2, 3}});
            }
            m.Background = {20, 0};
            s = rp::FitLevenbergMarquardt(m, x, y, {}, rp::TLmOptions{});
            theta = m.Params();
            sigma = rp::FitErrors(m, x, {}, s.Chi2Red).Sigma;
        }
    };
    TFit alone, a, b;
    alone.Run(x, y);
    EXPECT_TRUE(alone.s.Converged) << alone.s.Stop;
    std::thread other([&] { b.Run(x, y); });
    a.Run(x, y);
    other.join();
    for (const TFit* f : {&a, &b}) {
        EXPECT_EQ(f->s.WSSR, alone.s.WSSR);
        EXPECT_EQ(f->s.Iterations, alone.s.Iterations);
        EXPECT_EQ(f->theta, alone.theta);
        EXPECT_EQ(f->sigma, alone.sigma);
    }
    ExpectTheWholeModelsOptimum(alone.m, x, y, alone.s.Chi2Red, alone.sigma);
}

// Two Gaussian lines whose positions follow one global p0: p0 and p0 + delta(p0), with
// delta(p0) = 0.4 + 0.01 (p0 - 30)^2, and one width shared by both.
TEST(LevenbergMarquardt, DerivedParametersFollowTheirGlobals) {
    auto delta = [](double p0) { return 0.4 + 0.01 * (p0 - 30) * (p0 - 30); };
    auto slope = [](double p0) { return 1 + 0.02 * (p0 - 30); };
    rp::TKV_GetXY_Gauss a, b;
    rp::TSumModel m;
    m.Terms.push_back({&a, {1}});  // heights free; positions and widths derived
    m.Terms.push_back({&b, {1}});
    m.Globals = {30.3, 0.25};  // p0, the width
    m.Derived.push_back({0, 0, [](const double* g, double* d) {
                             d[0] = 1;
                             d[1] = 0;
                             return g[0];
                         }});
    m.Derived.push_back({1, 0, [&](const double* g, double* d) {
                             d[0] = slope(g[0]);
                             d[1] = 0;
                             return g[0] + delta(g[0]);
                         }});
    for (size_t k = 0; k < 2; ++k)
        m.Derived.push_back({k, 2, [](const double* g, double* d) {
                                 d[0] = 0;
                                 d[1] = 1;
                                 return g[1];
                             }});
    m.Background = {5};
    a.SetMultiplier(300);
    b.SetMultiplier(150);
    m.ApplyDerived();
    EXPECT_EQ(b.Position(), 30.3 + delta(30.3));
    EXPECT_EQ(b.Width_LR(), 0.25);
    ASSERT_EQ(m.ParamCount(), 5u);  // two heights, a0, p0, the width

    // The chain rule against differences of the model.
    std::vector<double> x;
    for (int i = 0; i < 300; ++i) x.push_back(29.5 + 0.005 * i);
    const size_t n = x.size(), p = m.ParamCount();
    std::vector<double> J(n * p), up(n), down(n);
    m.Derivatives(x.data(), n, J.data());
    const std::vector<double> theta = m.Params();
    for (size_t j = 0; j < p; ++j) {
        std::vector<double> t = theta;
        const double h = 1e-6;
        t[j] += h;
        m.SetParams(t);
        m.Evaluate(x.data(), up.data(), n);
        t[j] -= 2 * h;
        m.SetParams(t);
        m.Evaluate(x.data(), down.data(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(J[i * p + j], (up[i] - down[i]) / (2 * h), 1e-4 * 300 / 0.25) << j;
    }
    m.SetParams(theta);

    // Noiseless points of p0 = 30.2, width 0.3 are recovered exactly; with noise, the second
    // position's error is the first's times d position / d p0.
    m.Globals = {30.2, 0.3};
    a.SetMultiplier(320);
    b.SetMultiplier(140);
    m.Background = {8};
    m.ApplyDerived();
    std::vector<double> y(n);
    m.Evaluate(x.data(), y.data(), n);
    m.Globals = {30.1, 0.26};
    a.SetMultiplier(280);
    m.Background = {5};
    rp::TFitStatistics s = rp::FitLevenbergMarquardt(m, x, y, {}, rp::TLmOptions{});
    EXPECT_TRUE(s.Converged) << s.Stop;
    EXPECT_NEAR(m.Globals[0], 30.2, 1e-9);
    EXPECT_NEAR(m.Globals[1], 0.3, 1e-9);
    EXPECT_NEAR(b.Position(), 30.2 + delta(30.2), 1e-9);
    EXPECT_NEAR(a.Multiplier(), 320, 1e-6);

    TNormal noise(11);
    for (double& v : y) v += 2 * noise();
    s = rp::FitLevenbergMarquardt(m, x, y, {}, rp::TLmOptions{});
    ASSERT_TRUE(s.Converged) << s.Stop;
    const rp::TFitErrors e = rp::FitErrors(m, x, {}, s.Chi2Red);
    const double sp0 = e.Sigma[m.GlobalsOffset()];
    EXPECT_GT(sp0, 0);
    const rp::TLineResult ra = rp::LineResultOf(m, 0, e), rb = rp::LineResultOf(m, 1, e);
    EXPECT_TRUE(NearRel(ra.SigmaPosition, sp0, 1e-12));
    EXPECT_TRUE(NearRel(rb.SigmaPosition, slope(m.Globals[0]) * sp0, 1e-12));
    EXPECT_TRUE(NearRel(ra.Params[2].Sigma, e.Sigma[m.GlobalsOffset() + 1], 1e-12));
    EXPECT_TRUE(ra.Params[0].Free && ra.Params[2].Free);
    EXPECT_GT(rb.SigmaFwhm, 0);
    EXPECT_EQ(rp::BackgroundSigma(m, e), std::vector<double>{e.Sigma[2]});
}

}  // namespace
