#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../support_tolerance.h"
#include "core/fitting/DecomposeKernels.h"
#include "core/model/ShapeTable.h"

namespace {

using rp::TKernelPath;

// Every path up to the processor's own (the limit cannot raise it above that).
std::vector<TKernelPath> Paths() {
    std::vector<TKernelPath> paths;
    for (TKernelPath p : {TKernelPath::Plain, TKernelPath::Avx2, TKernelPath::Avx512}) {
        // The limit is a ceiling, so the path in force has to be read back: on a processor that
        // ends at AVX2, a limit of Avx512 still yields Avx2, and the comparison keeps it from
        // being listed twice.
        rp::LimitKernelPath(p);
        if (rp::KernelPath() == p) paths.push_back(p);
    }
    rp::LimitKernelPath(TKernelPath::Avx512);
    return paths;
}

// Abscissas from the centre to the far tails (where 1 + k*t^2 leaves the range of the
// estimates), non-finite values, and an odd count for the tail loops.
std::vector<double> Abscissas() {
    std::vector<double> x;
    // A signed square spreads the points: steps of about 0.001 next to 40, growing to about 1 at
    // the ends, -210 and 290. These 1001 points come first because the tests use them as the part
    // with ordinary values.
    for (int i = 0; i < 1001; ++i) x.push_back(40 + 1e-3 * (i - 500) * std::abs(i - 500));
    const double inf = std::numeric_limits<double>::infinity();
    for (double far : {1e15, -1e16, 1e200, inf, -inf, std::nan("")}) x.push_back(far);
    x.push_back(40.1);  // t = 0 exactly: the left coefficient
    return x;
}

// Compares bit patterns, which is stricter than ==, as 0.0 and -0.0 differ here. Two NaNs count as
// equal whatever their bits, which == would deny.
bool SameBits(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(DecomposeKernels, EveryPathAgreesWithTheShapes) {
    const std::vector<double> x = Abscissas();
    const size_t n = x.size();
    std::vector<double> data(n);
    std::vector<double> weights(n);
    for (size_t i = 0; i < n; ++i) {
        data[i] = 300 + 0.5 * static_cast<double>(i % 17);
        weights[i] = 1.0 / (1 + static_cast<double>(i % 5));
    }
    const int kinds[] = {rp::pkKoshi,     rp::pkKoshi15,  rp::pkKoshi2, rp::pkKoshi_A,
                         rp::pkKoshi15_A, rp::pkKoshi2_A, rp::pkGauss,  rp::pkPirson};
    for (int kind : kinds) {
        auto f = rp::CreateProfileFunction(kind);
        f->SetParam(2, 0.37);
        if (kind > 256) f->SetParam(3, 0.61);
        f->SetPosition(40.1);
        f->SetMultiplier(812.5);
        // Starts from 3 and not 0, because the kernels add to what the array holds; one that
        // overwrote it would be off by 3.
        std::vector<double> exact(n, 3.0);
        f->AccumulateBatch(x.data(), exact.data(), n);
        // Leaves out the far and non-finite abscissas that Abscissas appends after its first 1001
        // points; a NaN among them would spoil every sum.
        const size_t finite = 1001;
        double finiteMisfit = 0, weightedMisfit = 0;
        for (size_t i = 0; i < finite; ++i) {
            const double d = f->GetY_for_X(x[i]) - data[i];
            finiteMisfit += d * d;
            weightedMisfit += weights[i] * (d * d);
        }

        for (TKernelPath path : Paths()) {
            rp::LimitKernelPath(path);
            SCOPED_TRACE(std::string(rp::KernelPathName(path)) + " kind " + std::to_string(kind));
            std::vector<double> fast(n, 3.0);
            rp::AccumulateLine(*f, x.data(), fast.data(), n);
            // Just these kinds on the AVX-512 path may deviate, by 4e-15 of the value, which is
            // 1.2e-14 where little but the starting 3 is left. Everything else must match bit for
            // bit. The range test relies on the order of the kind constants.
            const bool estimated =
                path == TKernelPath::Avx512 && kind >= rp::pkKoshi && kind <= rp::pkKoshi2;
            for (size_t i = 0; i < n; ++i) {
                if (estimated && std::isfinite(exact[i]))
                    ASSERT_NEAR(fast[i], exact[i], 4e-15 * exact[i]) << "at " << x[i];
                else
                    ASSERT_TRUE(SameBits(fast[i], exact[i]))
                        << "at " << x[i] << ": " << fast[i] << " vs " << exact[i];
            }

            std::vector<double> work(n);
            // Over the whole array a NaN abscissa takes part, and the sum has to show it on every
            // path rather than lose it in a vector operation.
            EXPECT_TRUE(
                std::isnan(rp::SquaredMisfit(*f, x.data(), data.data(), nullptr, work.data(), n)));
            // The finite part, without and with weights: the plain path is the running sum
            // of the shape's own values, the vector paths agree with it to rounding.
            for (const double* w : std::vector<const double*>{nullptr, weights.data()}) {
                const double s =
                    rp::SquaredMisfit(*f, x.data(), data.data(), w, work.data(), finite);
                const double ref = w ? weightedMisfit : finiteMisfit;
                if (path == TKernelPath::Plain)
                    EXPECT_EQ(s, ref);
                else
                    EXPECT_TRUE(NearRel(s, ref, 1e-14));
            }
            // AVX2 registers hold four doubles and AVX-512 registers eight, so 3, 7 and 9 leave a
            // remainder and 0 must give an empty sum. The points start at index 500, the abscissa
            // 40 close to the line's centre.
            for (size_t m : {0, 1, 3, 4, 7, 8, 9}) {  // the ends of the vector loops
                double ref = 0;
                for (size_t i = 0; i < m; ++i) {
                    const double d = f->GetY_for_X(x[500 + i]) - data[500 + i];
                    ref += weights[500 + i] * (d * d);
                }
                EXPECT_TRUE(NearRel(rp::SquaredMisfit(*f, x.data() + 500, data.data() + 500,
                                                      weights.data() + 500, work.data(), m),
                                    ref, 1e-14))
                    << m << " points";
            }
        }
        rp::LimitKernelPath(TKernelPath::Avx512);
    }
}

TEST(DecomposeKernels, ResidualSumsAgreeOnEveryPath) {
    std::vector<double> y, model, w;
    for (int i = 0; i < 1003; ++i) {
        y.push_back(100 + 40 * std::sin(i * 0.1));
        model.push_back(98 + 41 * std::sin(i * 0.1 + 0.01));
        w.push_back(1.0 / (2 + i % 3));
    }
    // No points, fewer than one full AVX-512 register, exactly one, and 1003 = 125 * 8 + 3.
    for (size_t n : {size_t{0}, size_t{5}, size_t{8}, y.size()}) {
        double plain = 0, weighted = 0;
        for (size_t i = 0; i < n; ++i) {
            const double r = y[i] - model[i];
            plain += r * r;
            weighted += w[i] * (r * r);
        }
        for (TKernelPath path : Paths()) {
            rp::LimitKernelPath(path);
            SCOPED_TRACE(std::string(rp::KernelPathName(path)) + ", " + std::to_string(n));
            // The plain path gets a tolerance of 0, so it has to add in the same order as the loop
            // above. Vector paths add in another order and are allowed rounding.
            EXPECT_TRUE(NearRel(rp::SquaredResidual(y.data(), model.data(), nullptr, n), plain,
                                path == TKernelPath::Plain ? 0 : 1e-14));
            EXPECT_TRUE(NearRel(rp::SquaredResidual(y.data(), model.data(), w.data(), n), weighted,
                                path == TKernelPath::Plain ? 0 : 1e-14));
        }
        rp::LimitKernelPath(TKernelPath::Avx512);
    }
}

// A misfit over many points is the sum of its fixed parts in their order, whichever threads
// computed them: the same value every time, within rounding of the one running sum.
TEST(DecomposeKernels, LongMisfitsAreSummedInFixedParts) {
    // Past the threshold for splitting, so the long call below works in parts.
    const size_t n = rp::kMisfitPartsFrom + 12345;
    std::vector<double> x(n), y(n), work(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = 41.3 + 4.0 * static_cast<double>(i) / static_cast<double>(n);
        y[i] = 20 + 5 * std::sin(static_cast<double>(i));
    }
    rp::TKV_GetXY_Koshi2_A f;
    f.SetWidth_Left(0.2);
    f.SetWidth_Right(0.3);
    f.SetPosition(43.3);
    f.SetMultiplier(900);
    for (TKernelPath path : Paths()) {
        rp::LimitKernelPath(path);
        double parts = 0, running = 0;
        for (size_t k = 0; k < rp::kMisfitParts; ++k) {
            // Bounds are rounded down to a multiple of 8, for example 1003 to 1000. The end of one
            // part is the same expression as the start of the next, so no point is lost or counted
            // twice, and the last part runs to n to take in the remainder.
            const size_t a = (n * k / rp::kMisfitParts) & ~size_t{7};
            const size_t b =
                k + 1 == rp::kMisfitParts ? n : (n * (k + 1) / rp::kMisfitParts) & ~size_t{7};
            parts += rp::SquaredMisfit(f, x.data() + a, y.data() + a, nullptr, work.data(), b - a);
        }
        for (size_t i = 0; i < n; ++i) {
            const double d = f.GetY_for_X(x[i]) - y[i];
            running += d * d;
        }
        // Exact equality, twenty times over: thread timing may change from run to run, but adding
        // the parts in a fixed order must not let that reach the result.
        for (int repeat = 0; repeat < 20; ++repeat)
            ASSERT_EQ(rp::SquaredMisfit(f, x.data(), y.data(), nullptr, work.data(), n), parts)
                << rp::KernelPathName(path);
        // Grouping the additions differently changes the rounding, so the single running sum is
        // matched within a tolerance only.
        EXPECT_TRUE(NearRel(parts, running, 1e-13));
    }
    rp::LimitKernelPath(TKernelPath::Avx512);
}

// A line within its reach: on ascending abscissas the points past it get nothing and the rest
// the line's value, which differs from the whole line by less than the tolerance of its
// height; on abscissas in any other order, and for a reach that is not known, every point.
TEST(DecomposeKernels, LinesWithinTheirReach) {
    std::vector<double> x;
    for (int i = 0; i < 20000; ++i) x.push_back(20 + 0.004 * i);
    const double tolerance = 1e-10;
    for (const char* key : {"gauss", "koshi", "koshi2_a", "pearson", "pvoigt"}) {
        SCOPED_TRACE(key);
        auto f = rp::CreateProfileFunction(rp::FindShapeKey(key)->Kind);
        f->SetParam(2, 0.05);
        if (rp::FindShapeKey(key)->Asymmetric) f->SetParam(3, 0.08);
        f->SetPosition(40);
        f->SetMultiplier(1000);
        std::vector<double> whole(x.size(), 1.0), within(x.size(), 1.0);
        rp::AccumulateLine(*f, x.data(), whole.data(), x.size());
        rp::AccumulateLineWithinReach(*f, x.data(), within.data(), x.size(), true, tolerance);
        size_t left = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_LE(std::fabs(whole[i] - within[i]), tolerance * 1000) << x[i];
            if (within[i] == 1.0 && x[i] < 40) left = i + 1;
        }
        if (std::string(key) == "gauss") {
            EXPECT_GT(left, 4000u);  // most points are skipped
        }
        std::vector<double> unordered(x.rbegin(), x.rend()), all(x.size(), 1.0);
        rp::AccumulateLineWithinReach(*f, unordered.data(), all.data(), x.size(), false, tolerance);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE(SameBits(all[i], whole[x.size() - 1 - i])) << i;
    }
}
