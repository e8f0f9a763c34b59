/*
 * Checks the Daubechies wavelet code from the filter tables up to the smoothing of a measured
 * profile. The filters are tested against their defining equations first, since the other tests
 * rely on them. Decomposition and reconstruction are then checked as a round trip, on small inputs
 * worked by hand, at the level limit and on bad arguments. Smoothing is compared with a reference
 * built from the full transform: append a zero, decompose, rebuild from the approximation alone,
 * drop the last sample. Rebuilding from the approximation overwrites the details of the
 * decomposition passed in, so a test that still needs them must copy them first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/preprocessing/WaveletTransform.h"
#include "support_error.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// A slow sine (about 126 samples per period) with noise, lying between 180 and 820. The seed makes
// a run repeatable, but the standard leaves the distribution's algorithm to the library, so
// expected values are computed from the signal, not stored.
TVector Signal(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    TVector v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 500 + 300 * std::sin(0.05 * static_cast<double>(i)) + 20 * u(g);
    return v;
}

}  // namespace

TEST(WaveletFilters, DaubechiesConditionsHoldForEveryOrder) {
    const std::vector<TVector>& filters = WaveletFilters();
    ASSERT_EQ(filters.size(), 10u);
    const double firsts[] = {0.707106781187, 0.482962913145, 0.332670552951, 0.230377813309};
    for (int order = 1; order <= 10; ++order) {
        // Order N sits at index N - 1 and has 2N coefficients.
        const TVector& h = filters[static_cast<size_t>(order - 1)];
        ASSERT_EQ(h.size(), static_cast<size_t>(2 * order));
        double sum = 0;
        for (double c : h) sum += c;
        // With this sum a constant signal c gives approximations of c·√2 at the first level, as in
        // the Haar case where (c + c)/√2 = c·√2.
        EXPECT_NEAR(sum, std::sqrt(2.0), 1e-15) << order;
        // Orthonormal to its even shifts: Σ h[n]·h[n+2k] = δ(k).
        for (size_t k = 0; 2 * k < h.size(); ++k) {
            double dot = 0;
            for (size_t n = 0; n + 2 * k < h.size(); ++n) dot += h[n] * h[n + 2 * k];
            EXPECT_NEAR(dot, k == 0 ? 1.0 : 0.0, 1e-15) << order << " shift " << k;
        }
        // N vanishing moments of the high-pass filter: Σ (−1)^n n^p h[n] = 0 for p < N,
        // computed on indices centred to keep the powers small.
        double mid = (static_cast<double>(h.size()) - 1) / 2;
        // The length is even, so mid is a half-integer and the base of the power is never zero;
        // order 2 gives -1.5, -0.5, 0.5, 1.5.
        for (int p = 0; p < order; ++p) {
            double m = 0, scale = 0;
            for (size_t n = 0; n < h.size(); ++n) {
                double t = std::pow(static_cast<double>(n) - mid, p) * h[n];
                m += (n % 2 ? -t : t);
                // The moment is a sum of cancelling terms, so its rounding error grows with their
                // magnitudes; the bound is therefore relative to the sum of absolute values.
                scale += std::fabs(t);
            }
            EXPECT_LE(std::fabs(m), 1e-13 * scale) << order << " moment " << p;
        }
        // Daubechies' order: the minimum-phase factor first (positive leading coefficient);
        // the quoted 12-digit values agree to their last digit.
        EXPECT_GT(h[0], 0) << order;
        if (order <= 4) {
            EXPECT_NEAR(h[0], firsts[order - 1], 1.5e-12) << order;
        }
    }
    EXPECT_NEAR(filters[9][0], 0.026670057901, 1.5e-12);
    // Order 2 has a closed form: its first coefficient is (1 + √3)/8·√2 = 0.48296, the second
    // entry of firsts.
    const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
    EXPECT_TRUE(VectorsNear(
        filters[1], {(1 + r3) / 8 * r2, (3 + r3) / 8 * r2, (3 - r3) / 8 * r2, (1 - r3) / 8 * r2},
        1e-15));
}

TEST(Wavelet, DecomposeThenReconstructIsExactForEveryOrderAndParity) {
    for (int order = 1; order <= 10; ++order) {
        // The lengths cover the padding cases: 257 is odd at each level (257, 129, 65, 33), 256 is
        // even at each, and 1001 mixes both (1001, 501, 251, 126).
        for (size_t n : {size_t{257}, size_t{256}, size_t{1001}}) {
            TVector x = Signal(n, static_cast<unsigned>(order * 1000 + n));
            int levels = order <= 5 ? 4 : 3;
            TDecomposition d = Decompose(x, order, levels);
            EXPECT_EQ(d.Order, order);
            EXPECT_EQ(d.SignalLength, static_cast<int>(n));
            ASSERT_EQ(d.Details.size(), static_cast<size_t>(levels));
            EXPECT_TRUE(VectorsNear(Reconstruct(d), x, 1e-12)) << "order " << order << " n " << n;
        }
    }
}

// By hand: the sums 1+3 and 5+7 over √2 give the approximation, the differences 1-3 and 5-7 over
// √2 the details. Without details each pair becomes its mean, 2 and 6.
TEST(Wavelet, HaarExample) {
    TDecomposition d = Decompose({1, 3, 5, 7}, 1, 1);
    const double s = std::sqrt(2.0);
    EXPECT_TRUE(VectorsNear(d.Approx, {4 / s, 12 / s}, 1e-15));
    ASSERT_EQ(d.Details.size(), 1u);
    EXPECT_TRUE(VectorsNear(d.Details[0], {-2 / s, -2 / s}, 1e-15));
    EXPECT_TRUE(VectorsNear(ReconstructApprox(d), {2, 2, 6, 6}, 1e-14));
    EXPECT_EQ(d.Details[0], (TVector{0, 0}));  // the details were zeroed in place
}

TEST(Wavelet, LevelLimitOfA101SampleSignalAtOrderThree) {
    TVector x = Signal(101, 1);
    TDecomposition d = Decompose(x, 3, 5);
    std::vector<size_t> lengths;
    for (const TVector& v : d.Details) lengths.push_back(v.size());
    // Each level halves the length, rounding up: 101, 51, 26, 13, 7, 4. The fifth level still
    // reads 7 samples, enough for the 6 taps of order 3; a sixth would read 4 and is refused,
    // however many levels were asked for.
    EXPECT_EQ(lengths, (std::vector<size_t>{51, 26, 13, 7, 4}));
    EXPECT_EQ(d.Approx.size(), 4u);
    EXPECT_TRUE(VectorsNear(Reconstruct(d), x, 1e-12));
    for (int levels : {6, 2000000000})
        EXPECT_EQ(ErrorText([&] { Decompose(x, 3, levels); }),
                  "Длина сигнала не может быть меньше длины фильтра");
}

TEST(Wavelet, OddInputIsPaddedWithTheMeanOfItsEndsAndTrimmedOnTheWayBack) {
    const TVector& h = WaveletFilters()[1];
    // The pad is (4 + 8)/2 = 6, so both inputs must give identical coefficients, three of each
    // kind. The last argument of SynthesisStep decides whether the pad is cut off again.
    TVector odd = {4, 1, 7, 2, 8}, padded = {4, 1, 7, 2, 8, 6};
    TVector a1, d1, a2, d2;
    AnalysisStep(odd, h, a1, d1);
    AnalysisStep(padded, h, a2, d2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(a1.size(), 3u);
    EXPECT_TRUE(VectorsNear(SynthesisStep(h, a1, d1, true), odd, 1e-14));
    EXPECT_TRUE(VectorsNear(SynthesisStep(h, a1, d1, false), padded, 1e-14));
    // Periodic extension: zero-padded to n from index c, its last c samples in front.
    EXPECT_EQ(PeriodicExtend({1, 2, 3}, 4, 2), (TVector{3, 0, 1, 2, 3, 0}));
}

TEST(Wavelet, FailuresCarryTheirMessages) {
    TVector x = Signal(64, 2);
    for (int order : {0, 11, -3})
        EXPECT_EQ(ErrorText([&] { Decompose(x, order, 1); }), "Недопустимый порядок вейвлета");
    TDecomposition d = Decompose(x, 2, 2);
    TDecomposition bad = d;
    bad.Order = 12;
    EXPECT_EQ(ErrorText([&] { Reconstruct(bad); }), "Недопустимый порядок вейвлета");
    // Starting again from the good copy leaves one fault at a time: 64 samples are rebuilt while
    // 65 are declared.
    bad = d;
    bad.SignalLength = 65;
    EXPECT_EQ(ErrorText([&] { Reconstruct(bad); }),
              "Длина восстановленного сигнала не соответствует исходному");
    EXPECT_EQ(ErrorText([&] {
                  Decompose({1, 2, 3}, 3, 1);
              }),
              "Длина сигнала не может быть меньше длины фильтра");
    // No levels: the approximation is the signal itself.
    TDecomposition none = Decompose(x, 4, 0);
    // With no filter step there is no rounding, hence the exact comparison.
    EXPECT_EQ(Reconstruct(none), x);
}

TEST(Wavelet, ApproximationOnlyRebuildEqualsRebuildWithZeroDetails) {
    for (int order : {1, 3, 10}) {
        TDecomposition d = Decompose(Signal(999, 5), order, 3);
        // Copied before ReconstructApprox clears the details of d, so the two sides of the
        // comparison share no data.
        TDecomposition zeroed = d;
        for (TVector& v : zeroed.Details) std::fill(v.begin(), v.end(), 0.0);
        EXPECT_EQ(ReconstructApprox(d), Reconstruct(zeroed)) << order;
    }
}

TEST(WaveletSmoothing, ProfileGetsOneExtraZeroSampleAndKeepsItsAbscissas) {
    const int n = 300;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 20 + 0.02 * i;
        y[static_cast<size_t>(i)] = 100 + 900 * std::exp(-std::pow((i - 150) / 20.0, 2)) +
                                    (i % 2 ? 15 : -15);  // alternating noise
    }
    TKV_GetXYBuffer src(x, y), out;
    TDecomposition d = WaveletSmoothing(src, out, 3, 2);
    EXPECT_EQ(d.SignalLength, n + 1);
    // The reference follows the same route by hand, with the appended zero removed at the end
    // since the profile has no abscissa for it.
    TVector signal = y;
    signal.push_back(0);
    TDecomposition ref = Decompose(signal, 3, 2);
    TVector expected = ReconstructApprox(ref);
    expected.pop_back();
    EXPECT_EQ(out.XVector(), x);
    EXPECT_EQ(out.YVector(), expected);
    // A low-pass filter: the alternating noise is gone away from the ends.
    for (int i = 100; i < 200; ++i)
        EXPECT_NEAR(out.GetY(i), 100 + 900 * std::exp(-std::pow((i - 150) / 20.0, 2)), 5) << i;

    // A failing run leaves the result array as it was.
    TKV_GetXYBuffer tiny({1, 2, 3}, {1, 2, 3});
    // Three points and the extra zero make 4 samples, fewer than the 6 taps of order 3.
    EXPECT_THROW(WaveletSmoothing(tiny, out, 3, 1), Error);
    EXPECT_EQ(out.YVector(), expected);
    EXPECT_THROW(WaveletSmoothing(src, out, 11, 1), Error);
    EXPECT_EQ(out.Count(), n);
}

TEST(WaveletSmoothing, EqualsTheFullTransformWithItsDetailsZeroedBitForBit) {
    // The smoothing computes the approximations alone, reading the ordinates in place; it must
    // give what the whole transform gives with zeroed details, for every order, for both
    // parities at every level and for lengths at the reach of the filter.
    for (int order = 1; order <= 10; ++order) {
        const size_t taps = static_cast<size_t>(2 * order);
        // With the appended zero, taps - 1 points give exactly one filter length. 1023 points
        // become 1024, even at all six levels; 1000 become 1001, which runs 1001, 501, 251, 126,
        // 63, 32. Short signals run out of samples at higher levels, so failures are compared too.
        for (size_t n : {taps - 1, taps, taps + 1, size_t{97}, size_t{1000}, size_t{1023}}) {
            const TVector y = Signal(n, static_cast<unsigned>(7 * order + n));
            TVector x(n);
            for (size_t i = 0; i < n; ++i) x[i] = 20 + 0.02 * static_cast<double>(i);
            TKV_GetXYBuffer src(x, y);
            TVector signal = y;
            signal.push_back(0);
            for (int levels = 0; levels <= 6; ++levels) {
                TKV_GetXYBuffer out;
                TDecomposition ref;
                std::string refError;
                try {
                    ref = Decompose(signal, order, levels);
                } catch (const Error& e) {
                    refError = e.what();
                }
                // The ASSERT inside leaves only this lambda, so the checks after it still run.
                const std::string error = ErrorText([&] {
                    TDecomposition d = WaveletSmoothing(src, out, order, levels);
                    EXPECT_EQ(d.Approx, ref.Approx);
                    ASSERT_EQ(d.Details.size(), ref.Details.size());
                    for (size_t k = 0; k < d.Details.size(); ++k)
                        EXPECT_EQ(d.Details[k], TVector(ref.Details[k].size(), 0.0));
                });
                // Both routes must succeed together or fail with the same text.
                EXPECT_EQ(error, refError.empty() ? kNoError : refError);
                if (!refError.empty()) continue;
                // This clears the details of ref, which the lambda above needed only for their
                // sizes.
                TVector expected = ReconstructApprox(ref);
                expected.pop_back();
                EXPECT_EQ(out.YVector(), expected)
                    << "order " << order << ", " << n << " points, " << levels << " levels";
                EXPECT_EQ(out.XVector(), x);
            }
        }
    }
}
