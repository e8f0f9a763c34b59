// The Levenberg-Marquardt solver against certified reference values (NIST StRD Misra1a),
// with analytic and difference Jacobians and from the normal equations alone, with bounds,
// and the inverse normal matrix by both routes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "../support_tolerance.h"
#include "core/common/Error.h"
#include "core/lsq/LeastSquares.h"

namespace {

// Misra1a: y = b1 * (1 - exp(-b2 * x)).
const double kX[] = {77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                     378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const double kY[] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                     44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
constexpr size_t kN = 14;
constexpr double kB1 = 2.3894212918E+02, kB2 = 5.5015643181E-04;
constexpr double kSd1 = 2.7070075241E+00, kSd2 = 7.2668688436E-06;
constexpr double kRss = 1.2455138894E-01;

rp::TLsqProblem Misra1a(bool analytic) {
    rp::TLsqProblem pb;
    pb.Residuals = kN;
    pb.Parameters = 2;
    pb.Residual = [](const double* b, double* r) {
        for (size_t i = 0; i < kN; ++i) r[i] = kY[i] - b[0] * (1 - std::exp(-b[1] * kX[i]));
        return true;
    };
    if (analytic)
        pb.Jacobian = [](const double* b, double* J) {
            for (size_t i = 0; i < kN; ++i) {
                const double e = std::exp(-b[1] * kX[i]);
                J[2 * i] = -(1 - e);
                J[2 * i + 1] = -b[0] * kX[i] * e;
            }
            return true;
        };
    return pb;
}

std::vector<double> MisraJacobian(const std::vector<double>& b) {
    std::vector<double> J(kN * 2);
    Misra1a(true).Jacobian(b.data(), J.data());
    return J;
}

// Misra1a given by its sum of squares and normal equations only.
rp::TLsqProblem ByNormalEquations() {
    rp::TLsqProblem pb = Misra1a(true), by;
    by.Residuals = pb.Residuals;
    by.Parameters = pb.Parameters;
    by.SumSquares = [pb](const double* b, double& ss) {
        std::vector<double> r(kN);
        pb.Residual(b, r.data());
        ss = 0;
        for (double v : r) ss += v * v;
        return true;
    };
    by.Normal = [pb](const double* b, rp::TNormalEquations& ne) {
        std::vector<double> r(kN), J(2 * kN);
        pb.Residual(b, r.data());
        pb.Jacobian(b, J.data());
        for (size_t i = 0; i < kN; ++i) {
            ne.A[0] += J[2 * i] * J[2 * i];
            ne.A[2] += J[2 * i + 1] * J[2 * i];
            ne.A[3] += J[2 * i + 1] * J[2 * i + 1];
            ne.G[0] += J[2 * i] * r[i];
            ne.G[1] += J[2 * i + 1] * r[i];
            ne.SumSquares += r[i] * r[i];
        }
        return true;
    };
    return by;
}

TEST(LeastSquares, CertifiedValuesFromBothStarts) {
    enum { analytic, differences, normal };
    struct Case {
        int route;
        std::vector<double> start;
    } cases[] = {{analytic, {500, 1e-4}},    {analytic, {250, 5e-4}}, {differences, {500, 1e-4}},
                 {differences, {250, 5e-4}}, {normal, {500, 1e-4}},   {normal, {250, 5e-4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const rp::TLsqProblem pb =
            c.route == normal ? ByNormalEquations() : Misra1a(c.route == analytic);
        const rp::TLsqResult r = rp::SolveLeastSquares(pb, c.start, rp::TLsqOptions{});
        EXPECT_TRUE(r.Converged()) << rp::StopText(r.Stop);
        EXPECT_TRUE(NearRel(r.Q[0], kB1, 1e-8));
        EXPECT_NEAR(r.Q[1], kB2, 1e-8 * kB2);
        EXPECT_NEAR(r.SumSquares, kRss, 1e-9);
        EXPECT_GT(r.Iterations, 0);
        EXPECT_GE(r.ResidualEvaluations, r.Iterations);
        EXPECT_GT(r.JacobianEvaluations, 0);

        // Standard errors: the inverse normal matrix scaled by the residual variance.
        const std::vector<double> C = rp::InverseNormalMatrix(MisraJacobian(r.Q), kN, 2);
        const double s2 = r.SumSquares / (kN - 2);
        EXPECT_NEAR(std::sqrt(C[0] * s2), kSd1, 1e-6 * kSd1);
        EXPECT_NEAR(std::sqrt(C[3] * s2), kSd2, 1e-6 * kSd2);
        EXPECT_DOUBLE_EQ(C[1], C[2]);
    }
}

TEST(LeastSquares, DomainRefusalsExceptionsAndStops) {
    // A model refusing b2 <= 0 still converges from a start near the border.
    rp::TLsqProblem pb = Misra1a(true);
    const auto plain = pb.Residual;
    pb.Residual = [plain](const double* b, double* r) { return b[1] > 0 && plain(b, r); };
    rp::TLsqResult r = rp::SolveLeastSquares(pb, {500, 1e-6}, rp::TLsqOptions{});
    EXPECT_TRUE(r.Converged());
    EXPECT_TRUE(NearRel(r.Q[0], kB1, 1e-7));
    // A start outside the domain is a failure with the start kept.
    r = rp::SolveLeastSquares(pb, {500, -1}, rp::TLsqOptions{});
    EXPECT_EQ(r.Stop, rp::TLsqStop::Failed);
    EXPECT_EQ(r.Q, (std::vector<double>{500, -1}));

    // A point whose sum is known but whose derivatives are not (b2 > 3e-4 here) is no step to
    // take: the solver stays where they are known, and what it reports is that point's.
    rp::TLsqProblem wall = Misra1a(true);
    const auto jacobian = wall.Jacobian;
    wall.Jacobian = [jacobian](const double* b, double* J) {
        return b[1] <= 3e-4 && jacobian(b, J);
    };
    r = rp::SolveLeastSquares(wall, {500, 1e-4}, rp::TLsqOptions{});
    EXPECT_NE(r.Stop, rp::TLsqStop::Failed);
    EXPECT_LE(r.Q[1], 3e-4);
    std::vector<double> at(kN);
    plain(r.Q.data(), at.data());
    double ss = 0;
    for (double v : at) ss += v * v;
    EXPECT_EQ(r.Residual, at);
    EXPECT_EQ(r.SumSquares, ss);

    // An exception of the model leaves the solver as it is.
    rp::TLsqProblem throwing = Misra1a(false);
    int calls = 0;
    throwing.Residual = [&](const double* b, double* rr) {
        if (++calls > 5) throw std::runtime_error("model failed");
        return Misra1a(false).Residual(b, rr);
    };
    EXPECT_THROW(rp::SolveLeastSquares(throwing, {500, 1e-4}, rp::TLsqOptions{}),
                 std::runtime_error);

    // The iteration limit, and a stop asked for by the progress sink.
    rp::TLsqOptions o;
    o.MaxIterations = 1;
    r = rp::SolveLeastSquares(Misra1a(true), {500, 1e-4}, o);
    EXPECT_EQ(r.Stop, rp::TLsqStop::IterationLimit);
    EXPECT_EQ(r.Iterations, 1);
    EXPECT_FALSE(r.Converged());
    o.MaxIterations = 100;
    std::vector<double> seen;
    o.Progress = [&](double f) {
        seen.push_back(f);
        return seen.size() < 2;
    };
    EXPECT_THROW(rp::SolveLeastSquares(Misra1a(true), {500, 1e-4}, o), rp::Cancelled);
    EXPECT_EQ(seen, (std::vector<double>{0.01, 0.02}));

    // Malformed problems.
    rp::TLsqProblem few = Misra1a(true);
    few.Residuals = 1;
    EXPECT_THROW(rp::SolveLeastSquares(few, {1, 1}, rp::TLsqOptions{}), rp::Error);
    EXPECT_THROW(rp::SolveLeastSquares(Misra1a(true), {1}, rp::TLsqOptions{}), rp::Error);
}

// b1 of Misra1a for a fixed b2: the linear least-squares value.
double BestB1(double b2) {
    double su = 0, sy = 0;
    for (size_t i = 0; i < kN; ++i) {
        const double u = 1 - std::exp(-b2 * kX[i]);
        su += u * u;
        sy += u * kY[i];
    }
    return sy / su;
}

TEST(LeastSquares, BoundsHoldAParameterOnlyWhileTheGradientPushesOut) {
    const double inf = HUGE_VAL;
    struct Case {
        const char* what;
        std::vector<double> lower, upper, start;
        double b2;  // expected
        bool held;
    } cases[] = {
        // The optimum beyond an upper bound: b2 rests on it, b1 is the best for it.
        {"upper bound below the optimum", {-inf, -inf}, {inf, 5e-4}, {500, 1e-4}, 5e-4, true},
        {"lower bound above the optimum", {-inf, 6e-4}, {inf, inf}, {250, 8e-4}, 6e-4, true},
        // A start on a bound the optimum lies away from: the parameter leaves it.
        {"start on a bound", {-inf, 5e-4}, {inf, inf}, {500, 5e-4}, kB2, false},
        {"start outside the box", {-inf, 5e-4}, {inf, 7e-4}, {500, 1e-5}, kB2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool byNormal : {false, true}) {
            rp::TLsqProblem pb = byNormal ? ByNormalEquations() : Misra1a(true);
            pb.Lower = c.lower;
            pb.Upper = c.upper;
            const rp::TLsqResult r = rp::SolveLeastSquares(pb, c.start, rp::TLsqOptions{});
            EXPECT_TRUE(r.Converged()) << rp::StopText(r.Stop);
            EXPECT_TRUE(NearRel(r.Q[1], c.b2, 1e-8 * c.b2)) << r.Q[1];
            EXPECT_TRUE(NearRel(r.Q[0], c.held ? BestB1(c.b2) : kB1, 1e-7));
            EXPECT_EQ(r.AtBound, (std::vector<bool>{false, c.held}));
        }
    }

    // An open lower bound is approached, never reached: q -> 0+ for data that want q < 0.
    rp::TLsqProblem pb;
    pb.Residuals = 3;
    pb.Parameters = 1;
    pb.Residual = [](const double* q, double* r) {
        for (int i = 0; i < 3; ++i) r[i] = -1 - q[0];
        return true;
    };
    pb.Lower = {0};
    pb.LowerOpen = {true};
    const rp::TLsqResult r = rp::SolveLeastSquares(pb, {2}, rp::TLsqOptions{});
    EXPECT_GT(r.Q[0], 0);
    EXPECT_LT(r.Q[0], 1e-6);
    EXPECT_EQ(r.AtBound, std::vector<bool>{false});

    // Bounds that contradict each other or the parameter count.
    pb.Upper = {-1};
    EXPECT_THROW(rp::SolveLeastSquares(pb, {2}, rp::TLsqOptions{}), rp::Error);
    pb.Upper = {1, 2};
    EXPECT_THROW(rp::SolveLeastSquares(pb, {2}, rp::TLsqOptions{}), rp::Error);
}

// J^T J of a row-major n x p Jacobian, lower triangle.
std::vector<double> NormalOf(const std::vector<double>& J, size_t n, size_t p) {
    std::vector<double> A(p * p, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t a = 0; a < p; ++a)
            for (size_t b = 0; b <= a; ++b) A[a * p + b] += J[i * p + a] * J[i * p + b];
    return A;
}

// Both routes: QR of J, and the pivoted Cholesky decomposition of J^T J.
TEST(LeastSquares, InverseNormalMatrixMarksUndeterminedParameters) {
    using TRoute = std::vector<double> (*)(const std::vector<double>&, size_t, size_t);
    const TRoute routes[] = {&rp::InverseNormalMatrix,
                             [](const std::vector<double>& J, size_t n, size_t p) {
                                 return rp::InvertNormalMatrix(NormalOf(J, n, p), p);
                             }};
    for (TRoute inverse : routes) {
        SCOPED_TRACE(inverse == routes[0] ? "QR" : "normal matrix");
        // Columns (1, 1, 1) and (0, 1, 2): J^T J = [[3, 3], [3, 5]], inverse [[5, -3], [-3, 3]]
        // / 6.
        const std::vector<double> J = {1, 0, 1, 1, 1, 2};
        std::vector<double> C = inverse(J, 3, 2);
        EXPECT_TRUE(NearRel(C[0], 5.0 / 6, 1e-14));
        EXPECT_TRUE(NearRel(C[1], -0.5, 1e-14));
        EXPECT_TRUE(NearRel(C[3], 0.5, 1e-14));
        EXPECT_EQ(C[1], C[2]);
        // Columns of very different size are no harder (units must not decide the rank).
        const std::vector<double> Js = {1e-9, 0, 1e-9, 1e9, 1e-9, 2e9};
        C = inverse(Js, 3, 2);
        EXPECT_TRUE(NearRel(C[0] * 1e-18, 5.0 / 6, 1e-12));
        EXPECT_TRUE(NearRel(C[3] * 1e18, 0.5, 1e-12));
        // A zero column and a column equal to another: NaN rows and columns, the rest kept.
        const std::vector<double> Jz = {1, 0, 0, 1, 0, 1, 1, 0, 2};
        C = inverse(Jz, 3, 3);
        EXPECT_TRUE(NearRel(C[0], 5.0 / 6, 1e-12));
        EXPECT_TRUE(std::isnan(C[4]) && std::isnan(C[1]) && std::isnan(C[3]));
        const std::vector<double> Jd = {1, 1, 1, 1, 1, 1};
        C = inverse(Jd, 3, 2);
        EXPECT_EQ(std::isnan(C[0]) + std::isnan(C[3]), 1);  // one of the two is determined
    }
    // A non-finite normal matrix entry leaves its parameter undetermined.
    std::vector<double> A = NormalOf({1, 0, 1, 1, 1, 2}, 3, 2);
    A[2] = std::nan("");
    const std::vector<double> C = rp::InvertNormalMatrix(A, 2);
    EXPECT_TRUE(std::isnan(C[0]) && std::isnan(C[3]));
}

// The inverse taken from rows in blocks (any split, long profiles) is the one of the whole
// matrix; a non-finite entry leaves its parameter undetermined and the others as without it.
TEST(LeastSquares, InverseNormalMatrixFromBlocksOfRows) {
    const size_t n = 20000, p = 4;
    auto close = [](double a, double b, double rel) {
        return std::fabs(a - b) <= rel * std::fabs(b);
    };
    std::vector<double> J(n * p);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double row[p] = {1.0, t, std::sin(7 * t), std::exp(-t)};
        for (size_t j = 0; j < p; ++j) J[i * p + j] = row[j];
    }
    // The reference: the normal matrix summed in long double and inverted by Gauss-Jordan.
    long double a[p][2 * p] = {};
    for (size_t i = 0; i < n; ++i)
        for (size_t r = 0; r < p; ++r)
            for (size_t c = 0; c < p; ++c) a[r][c] += (long double)J[i * p + r] * J[i * p + c];
    for (size_t r = 0; r < p; ++r) a[r][p + r] = 1;
    for (size_t k = 0; k < p; ++k) {
        const long double d = a[k][k];
        for (size_t c = 0; c < 2 * p; ++c) a[k][c] /= d;
        for (size_t r = 0; r < p; ++r)
            if (r != k) {
                const long double f = a[r][k];
                for (size_t c = 0; c < 2 * p; ++c) a[r][c] -= f * a[k][c];
            }
    }
    const std::vector<double> whole = rp::InverseNormalMatrix(J, n, p);
    for (size_t r = 0; r < p; ++r)
        for (size_t c = 0; c < p; ++c)
            EXPECT_TRUE(close(whole[r * p + c], static_cast<double>(a[r][p + c]), 1e-11))
                << r << "," << c;
    // From J^T J: the condition is squared, the digits are fewer.
    const std::vector<double> fromNormal = rp::InvertNormalMatrix(NormalOf(J, n, p), p);
    for (size_t k = 0; k < p * p; ++k)
        EXPECT_TRUE(close(fromNormal[k], whole[k], 1e-8)) << fromNormal[k] << " " << whole[k];
    for (size_t block : {size_t{1}, size_t{7}, size_t{511}, size_t{512}, size_t{5000}}) {
        rp::TInverseNormalMatrix inv(p);
        for (size_t start = 0; start < n; start += block)
            inv.AddRows(J.data() + start * p, std::min(block, n - start));
        const std::vector<double> c = inv.Result();
        for (size_t k = 0; k < p * p; ++k)
            EXPECT_TRUE(close(c[k], whole[k], 1e-10)) << block << " " << c[k] << " " << whole[k];
    }

    // A NaN in the third column: its row and column NaN, the rest as for the other three.
    std::vector<double> bad = J, three;
    bad[123 * p + 2] = std::nan("");
    for (size_t i = 0; i < n; ++i)
        for (size_t j : {0, 1, 3}) three.push_back(J[i * p + j]);
    const std::vector<double> cb = rp::InverseNormalMatrix(bad, n, p);
    const std::vector<double> c3 = rp::InverseNormalMatrix(three, n, 3);
    const size_t map[3] = {0, 1, 3};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_TRUE(
                NearRel(cb[map[r] * p + map[c]], c3[r * 3 + c], 1e-10 * std::fabs(c3[r * 3 + c])));
    for (size_t k = 0; k < p; ++k)
        EXPECT_TRUE(std::isnan(cb[2 * p + k]) && std::isnan(cb[k * p + 2]));
}

}  // namespace
