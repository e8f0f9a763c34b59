#include "core/lsq/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

void TNormalEquations::Reset(size_t p) {
    A.assign(p * p, 0.0);
    G.assign(p, 0.0);
    SumSquares = 0;
}

namespace {

// Trial steps refused in a row before the solver gives up (no step lowers the sum).
constexpr int kMaxRejections = 15;
// The first damping, relative to the scaled diagonal of J^T J.
constexpr double kFirstDamping = 1e-3;

bool AllFinite(const std::vector<double>& v) {
    for (double a : v)
        if (!std::isfinite(a)) return false;
    return true;
}

// The problem behind one interface, counting its evaluations: a problem given by residuals
// has its sum of squares and normal equations formed here.
class TEvaluator {
  public:
    TEvaluator(const TLsqProblem& pb) : FPb(pb), FN(pb.Residuals), FP(pb.Parameters) {}

    bool SumSquares(const double* q, double& ss) {
        ++ResidualCalls;
        if (FPb.SumSquares) return FPb.SumSquares(q, ss) && std::isfinite(ss);
        FTrial.assign(FN, 0.0);
        if (!FPb.Residual(q, FTrial.data()) || !AllFinite(FTrial)) return false;
        ss = Dot(FTrial, FTrial);
        return std::isfinite(ss);
    }

    // The normal equations at q into ne; false where they cannot be formed (At then stays
    // that of the last point where they were).
    bool Normal(const double* q, TNormalEquations& ne) {
        ++ResidualCalls;
        ++JacobianCalls;
        ne.Reset(FP);
        if (FPb.Normal)
            return FPb.Normal(q, ne) && std::isfinite(ne.SumSquares) && AllFinite(ne.A) &&
                   AllFinite(ne.G);
        FTrial.assign(FN, 0.0);
        if (!FPb.Residual(q, FTrial.data()) || !AllFinite(FTrial)) return false;
        FJ.assign(FN * FP, 0.0);
        const bool ok = FPb.Jacobian ? FPb.Jacobian(q, FJ.data()) : Differences(q, FTrial);
        if (!ok || !AllFinite(FJ)) return false;
        for (size_t i = 0; i < FN; ++i) {
            const double* row = FJ.data() + i * FP;
            for (size_t a = 0; a < FP; ++a) {
                for (size_t b = 0; b <= a; ++b) ne.A[a * FP + b] += row[a] * row[b];
                ne.G[a] += row[a] * FTrial[i];
            }
        }
        ne.SumSquares = Dot(FTrial, FTrial);
        if (!std::isfinite(ne.SumSquares)) return false;
        At.swap(FTrial);
        return true;
    }

    std::vector<double> At;  // the residuals where the normal equations were last formed
    int ResidualCalls = 0;
    int JacobianCalls = 0;

  private:
    static double Dot(const std::vector<double>& a, const std::vector<double>& b) {
        double s = 0;
        for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
        return s;
    }

    // Forward differences from the residuals r0 at q, with the step sqrt(eps) relative to
    // the parameter, counted among the residual evaluations.
    bool Differences(const double* q0, const std::vector<double>& r0) {
        std::vector<double> q(q0, q0 + FP), r1(FN);
        for (size_t j = 0; j < FP; ++j) {
            const double h = std::sqrt(2.2204460492503131e-16) * (q[j] == 0 ? 1 : std::fabs(q[j]));
            const double keep = q[j];
            q[j] = keep + h;
            ++ResidualCalls;
            const bool ok = FPb.Residual(q.data(), r1.data());
            q[j] = keep;
            if (!ok) return false;
            const double step = (keep + h) - keep;
            for (size_t i = 0; i < FN; ++i) FJ[i * FP + j] = (r1[i] - r0[i]) / step;
        }
        return true;
    }

    const TLsqProblem& FPb;
    size_t FN, FP;
    std::vector<double> FTrial, FJ;
};

// In place: the lower triangle of the f x f row-major M becomes L with L L^T = M. Each row is
// worked from its first non-zero on (its envelope: L has no entry before it), so a banded
// matrix, or one banded with a few full last rows, costs in proportion to its band. False when
// M is not positive definite.
bool EnvelopeCholesky(std::vector<double>& M, size_t f, std::vector<size_t>& first) {
    first.assign(f, 0);
    for (size_t i = 0; i < f; ++i) {
        size_t j = 0;
        while (j < i && M[i * f + j] == 0) ++j;
        first[i] = j;
    }
    for (size_t i = 0; i < f; ++i) {
        double* li = M.data() + i * f;
        for (size_t j = first[i]; j <= i; ++j) {
            const double* lj = M.data() + j * f;
            double s = li[j];
            for (size_t k = std::max(first[i], first[j]); k < j; ++k) s -= li[k] * lj[k];
            if (j < i) {
                li[j] = s / lj[j];
            } else {
                if (!(s > 0) || !std::isfinite(s)) return false;
                li[i] = std::sqrt(s);
            }
        }
    }
    return true;
}

// Solves L L^T x = b in place of b with the factor of EnvelopeCholesky.
void EnvelopeSolve(const std::vector<double>& L, size_t f, const std::vector<size_t>& first,
                   std::vector<double>& b) {
    for (size_t i = 0; i < f; ++i) {
        double s = b[i];
        for (size_t k = first[i]; k < i; ++k) s -= L[i * f + k] * b[k];
        b[i] = s / L[i * f + i];
    }
    for (size_t i = f; i-- > 0;) {
        b[i] /= L[i * f + i];
        for (size_t k = first[i]; k < i; ++k) b[k] -= L[i * f + k] * b[i];
    }
}

// The box of the parameters, with the open lower sides.
struct TBox {
    std::vector<double> Lo, Hi;
    std::vector<bool> Open;

    bool AtLower(size_t j, double x) const { return !Open[j] && x <= Lo[j]; }
    bool AtUpper(size_t j, double x) const { return x >= Hi[j]; }
    // Held on a bound: the descent direction -g points out of the box.
    bool Held(size_t j, double x, double g) const {
        return (AtLower(j, x) && g > 0) || (AtUpper(j, x) && g < 0);
    }
    // x_j + d clipped into the box.
    double Clip(size_t j, double x, double d) const {
        double t = x + d;
        if (t < Lo[j]) t = Open[j] ? Lo[j] + 0.1 * (x - Lo[j]) : Lo[j];
        if (t > Hi[j]) t = Hi[j];
        return t;
    }
};

TBox MakeBox(const TLsqProblem& pb) {
    const size_t p = pb.Parameters;
    const double inf = std::numeric_limits<double>::infinity();
    auto sized = [p](size_t s) { return s == 0 || s == p; };
    if (!sized(pb.Lower.size()) || !sized(pb.Upper.size()) || !sized(pb.LowerOpen.size()))
        throw Error(Tr("Границы не соответствуют числу параметров"));
    TBox b;
    b.Lo = pb.Lower.empty() ? std::vector<double>(p, -inf) : pb.Lower;
    b.Hi = pb.Upper.empty() ? std::vector<double>(p, inf) : pb.Upper;
    b.Open = pb.LowerOpen.empty() ? std::vector<bool>(p, false) : pb.LowerOpen;
    for (size_t j = 0; j < p; ++j)
        if (std::isnan(b.Lo[j]) || std::isnan(b.Hi[j]) || b.Lo[j] > b.Hi[j])
            throw Error(Tr("Границы параметра %1 противоречивы", j + 1));
    return b;
}

// The start moved into the box.
std::vector<double> Inside(const TBox& b, std::vector<double> x) {
    for (size_t j = 0; j < x.size(); ++j) {
        if (b.Open[j] && !(x[j] > b.Lo[j]))
            x[j] = b.Lo[j] + 1e-6 * std::max(1.0, std::fabs(b.Lo[j]));
        x[j] = std::clamp(x[j], b.Lo[j], b.Hi[j]);
    }
    return x;
}

// sum_ij s_i A_ij s_j from the lower triangle.
double Quadratic(const std::vector<double>& A, size_t p, const std::vector<double>& s) {
    double q = 0;
    for (size_t i = 0; i < p; ++i) {
        if (s[i] == 0) continue;
        double row = 0;
        for (size_t j = 0; j < i; ++j) row += A[i * p + j] * s[j];
        q += s[i] * (2 * row + A[i * p + i] * s[i]);
    }
    return q;
}

// One damped step of the free parameters: (A_FF + mu D_F^2) d_F = -G_F, clipped into the
// box. A free parameter on a bound that the step would push out joins the held ones and the
// step is solved again. False when the damped matrix is not positive definite.
bool DampedStep(const TNormalEquations& ne, const std::vector<double>& D, double mu,
                const TBox& box, const std::vector<double>& x, std::vector<bool> held,
                std::vector<double>& trial) {
    const size_t p = x.size();
    std::vector<size_t> free, first;
    std::vector<double> M, b;
    for (;;) {
        free.clear();
        for (size_t j = 0; j < p; ++j)
            if (!held[j]) free.push_back(j);
        const size_t f = free.size();
        trial = x;
        if (f == 0) return true;
        M.assign(f * f, 0.0);
        b.assign(f, 0.0);
        for (size_t a = 0; a < f; ++a) {
            for (size_t c = 0; c <= a; ++c) M[a * f + c] = ne.A[free[a] * p + free[c]];
            M[a * f + a] += mu * D[free[a]] * D[free[a]];
            b[a] = -ne.G[free[a]];
        }
        if (!EnvelopeCholesky(M, f, first)) return false;
        EnvelopeSolve(M, f, first, b);
        bool again = false;
        for (size_t a = 0; a < f; ++a) {
            const size_t j = free[a];
            trial[j] = box.Clip(j, x[j], b[a]);
            const bool blocked =
                (b[a] < 0 && box.AtLower(j, x[j])) || (b[a] > 0 && box.AtUpper(j, x[j]));
            if (blocked) again = held[j] = true;
        }
        if (!again) return true;
    }
}

}  // namespace

TLsqResult SolveLeastSquares(const TLsqProblem& problem, const std::vector<double>& start,
                             const TLsqOptions& options) {
    const size_t n = problem.Residuals, p = problem.Parameters;
    const bool byNormal = problem.SumSquares && problem.Normal;
    if (n == 0 || p == 0 || (!problem.Residual && !byNormal))
        throw Error(Tr("Задача наименьших квадратов без точек или без параметров"));
    if (n < p)
        throw Error(Tr("Точек меньше, чем параметров (%1 < %2): параметры не определены", n, p));
    if (start.size() != p) throw Error(Tr("Начальный вектор не соответствует числу параметров"));
    const TBox box = MakeBox(problem);

    TLsqProblem pb = problem;
    if (byNormal) pb.Residual = nullptr;  // the normal equations are the problem
    TEvaluator ev(pb);
    TLsqResult result;
    result.Q = start;
    std::vector<double> x = Inside(box, start);
    TNormalEquations ne;
    if (!ev.Normal(x.data(), ne)) {
        result.SumSquares = std::numeric_limits<double>::quiet_NaN();
        result.ResidualEvaluations = ev.ResidualCalls;
        result.AtBound.assign(p, false);
        result.Stop = TLsqStop::Failed;
        return result;
    }

    // Moré's scaling: the largest length each column of J has had.
    std::vector<double> D(p);
    auto scale = [&] {
        for (size_t j = 0; j < p; ++j) {
            const double len = std::sqrt(ne.A[j * p + j]);
            D[j] = std::max(D[j], len);
        }
    };
    scale();
    for (double& d : D)
        if (!(d > 0)) d = 1;
    double mu = kFirstDamping, nu = 2;
    double ss = ne.SumSquares, previous = ss;
    int smallDecreases = 0;
    result.Stop = TLsqStop::IterationLimit;
    const int maxIter = std::max(1, options.MaxIterations);
    std::vector<double> trial, step(p);
    std::vector<bool> held(p);
    TNormalEquations next;  // at the trial point
    for (int iter = 0; iter < maxIter; ++iter) {
        // Trial steps until one lowers the sum at a point where the normal equations can be
        // formed (a point without derivatives is refused like a step that does not lower it);
        // the damping grows with every refusal.
        bool accepted = false, stalled = false;
        double trialSs = 0;
        for (int rejected = 0; !accepted;) {
            for (size_t j = 0; j < p; ++j) held[j] = box.Held(j, x[j], ne.G[j]);
            double rho = -1;
            if (DampedStep(ne, D, mu, box, x, held, trial)) {
                for (size_t j = 0; j < p; ++j) step[j] = trial[j] - x[j];
                if (std::all_of(step.begin(), step.end(), [](double s) { return s == 0; })) {
                    stalled = true;  // every free direction is blocked or the gradient is zero
                    break;
                }
                double gs = 0;
                for (size_t j = 0; j < p; ++j) gs += ne.G[j] * step[j];
                const double predicted = -(gs + 0.5 * Quadratic(ne.A, p, step));
                if (predicted > 0 && ev.SumSquares(trial.data(), trialSs))
                    rho = 0.5 * (ss - trialSs) / predicted;
                if (rho > 0 && !ev.Normal(trial.data(), next)) rho = -1;
            }
            if (rho > 0) {
                accepted = true;
                const double b = 2 * rho - 1;
                mu *= std::max(1.0 / 3, 1 - b * b * b);
                nu = 2;
            } else {
                mu *= nu;
                nu *= 2;
                if (++rejected >= kMaxRejections || !std::isfinite(mu)) {
                    stalled = true;
                    break;
                }
            }
        }
        if (stalled) {
            result.Stop = TLsqStop::NoProgress;
            break;
        }
        x = trial;
        std::swap(ne, next);
        scale();
        const double before = ss;
        ss = ne.SumSquares;
        result.Iterations = iter + 1;
        if (options.OnIteration) options.OnIteration(iter + 1, ss);
        smallDecreases =
            previous - ss < options.RelativeDecrease * previous ? smallDecreases + 1 : 0;
        previous = ss;
        if (options.RelativeDecrease > 0 && smallDecreases >= 2) {
            result.Stop = TLsqStop::SmallDecrease;
            break;
        }
        bool smallStep = true;
        for (size_t j = 0; j < p && smallStep; ++j)
            smallStep = std::fabs(step[j]) <= options.XTol * (std::fabs(x[j]) + options.XTol);
        if (smallStep) {
            result.Stop = TLsqStop::SmallStep;
            break;
        }
        double gradient = 0;
        for (size_t j = 0; j < p; ++j)
            if (!box.Held(j, x[j], ne.G[j]))
                gradient = std::max(gradient, std::fabs(ne.G[j]) * std::max(std::fabs(x[j]), 1.0));
        if (gradient <= options.GTol * std::max(0.5 * ss, 1.0)) {
            result.Stop = TLsqStop::SmallGradient;
            break;
        }
        if (options.FTol > 0 && std::fabs(std::sqrt(ss) - std::sqrt(before)) <=
                                    options.FTol * std::max(std::sqrt(ss), 1.0)) {
            result.Stop = TLsqStop::SmallDecrease;
            break;
        }
        if (iter + 1 < maxIter) ReportProgress(options.Progress, double(iter + 1) / maxIter);
    }

    result.Q = x;
    result.Residual = ev.At;
    result.SumSquares = ss;
    result.ResidualEvaluations = ev.ResidualCalls;
    result.JacobianEvaluations = ev.JacobianCalls;
    result.AtBound.assign(p, false);
    for (size_t j = 0; j < p; ++j) result.AtBound[j] = box.AtLower(j, x[j]) || box.AtUpper(j, x[j]);
    return result;
}

std::string StopText(TLsqStop stop) {
    switch (stop) {
        case TLsqStop::SmallStep:
            return Tr("сошелся (малый шаг)");
        case TLsqStop::SmallGradient:
            return Tr("сошелся (малый градиент)");
        case TLsqStop::SmallDecrease:
            return Tr("сошелся (сумма квадратов почти не убывает)");
        case TLsqStop::NoProgress:
            return Tr("сошелся (сумма квадратов больше не убывает)");
        case TLsqStop::IterationLimit:
            return Tr("достигнут предел итераций");
        default:
            return Tr("не удалось");
    }
}

}  // namespace rp
