#include "core/lsq/LeastSquares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "core/common/Error.h"

namespace rp {

namespace {

// GSL's default handler aborts the process; its status codes are handled here instead.
struct TGslErrorsOff {
    TGslErrorsOff() { gsl_set_error_handler_off(); }
};
const TGslErrorsOff gErrorsOff;

// A residual refused by the model: large enough that the step is rejected, small enough
// that its square sums stay finite.
constexpr double kRefused = 1e100;

struct TContext {
    const TLsqProblem* Problem = nullptr;
    int ResidualCalls = 0;
    int JacobianCalls = 0;
    std::exception_ptr Error;
    std::vector<double> Q, R, J;  // contiguous copies for the callbacks
};

void CopyIn(const gsl_vector* v, std::vector<double>& out) {
    out.resize(v->size);
    for (size_t i = 0; i < v->size; ++i) out[i] = v->data[i * v->stride];
}

int EvalF(const gsl_vector* x, void* params, gsl_vector* f) {
    auto* c = static_cast<TContext*>(params);
    ++c->ResidualCalls;
    try {
        CopyIn(x, c->Q);
        c->R.assign(f->size, 0.0);
        bool ok = c->Problem->Residual(c->Q.data(), c->R.data());
        for (double r : c->R) ok = ok && std::isfinite(r);
        for (size_t i = 0; i < f->size; ++i) f->data[i * f->stride] = ok ? c->R[i] : kRefused;
        return GSL_SUCCESS;
    } catch (...) {
        c->Error = std::current_exception();
        return GSL_EBADFUNC;
    }
}

// Forward differences with the step GSL itself would take (sqrt(eps) relative to the
// parameter), counted among the residual evaluations.
bool DifferenceJacobian(TContext& c, size_t n, size_t p) {
    std::vector<double> r0(n), r1(n), q(c.Q);
    ++c.ResidualCalls;
    if (!c.Problem->Residual(q.data(), r0.data())) return false;
    for (size_t j = 0; j < p; ++j) {
        const double h = std::sqrt(2.2204460492503131e-16) * (q[j] == 0 ? 1 : std::fabs(q[j]));
        const double keep = q[j];
        q[j] = keep + h;
        ++c.ResidualCalls;
        const bool ok = c.Problem->Residual(q.data(), r1.data());
        q[j] = keep;
        if (!ok) return false;
        const double step = (keep + h) - keep;
        for (size_t i = 0; i < n; ++i) c.J[i * p + j] = (r1[i] - r0[i]) / step;
    }
    return true;
}

int EvalDF(const gsl_vector* x, void* params, gsl_matrix* J) {
    auto* c = static_cast<TContext*>(params);
    ++c->JacobianCalls;
    try {
        CopyIn(x, c->Q);
        const size_t n = J->size1, p = J->size2;
        c->J.assign(n * p, 0.0);
        bool ok = c->Problem->Jacobian ? c->Problem->Jacobian(c->Q.data(), c->J.data())
                                       : DifferenceJacobian(*c, n, p);
        for (double v : c->J) ok = ok && std::isfinite(v);
        if (!ok) return GSL_EBADFUNC;
        for (size_t i = 0; i < n; ++i)
            std::copy(c->J.begin() + static_cast<std::ptrdiff_t>(i * p),
                      c->J.begin() + static_cast<std::ptrdiff_t>((i + 1) * p),
                      J->data + i * J->tda);
        return GSL_SUCCESS;
    } catch (...) {
        c->Error = std::current_exception();
        return GSL_EBADFUNC;
    }
}

struct TWorkspaceFree {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
struct TMatrixFree {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};

}  // namespace

TLsqResult SolveLeastSquares(const TLsqProblem& problem, const std::vector<double>& start,
                             const TLsqOptions& options) {
    const size_t n = problem.Residuals, p = problem.Parameters;
    if (n == 0 || p == 0 || !problem.Residual)
        throw Error("Задача наименьших квадратов без точек или без параметров");
    if (n < p)
        throw Error("Точек меньше, чем параметров (" + std::to_string(n) + " < " +
                    std::to_string(p) + "): параметры не определены");
    if (start.size() != p) throw Error("Начальный вектор не соответствует числу параметров");

    TLsqResult result;
    result.Q = start;
    TContext ctx;
    ctx.Problem = &problem;

    // The start must lie inside the model's domain.
    {
        std::vector<double> r(n);
        ++ctx.ResidualCalls;
        bool ok = problem.Residual(start.data(), r.data());
        for (double v : r) ok = ok && std::isfinite(v);
        result.ResidualEvaluations = ctx.ResidualCalls;
        result.Residual = r;
        result.SumSquares = 0;
        for (double v : r) result.SumSquares += v * v;
        if (!ok) {
            result.Stop = TLsqStop::Failed;
            return result;
        }
    }

    gsl_multifit_nlinear_fdf fdf;
    fdf.f = &EvalF;
    fdf.df = &EvalDF;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &ctx;
    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    params.trs = gsl_multifit_nlinear_trs_lm;
    params.scale = gsl_multifit_nlinear_scale_more;
    params.solver = gsl_multifit_nlinear_solver_cholesky;
    std::unique_ptr<gsl_multifit_nlinear_workspace, TWorkspaceFree> w(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, p));
    if (!w) throw Error("Недостаточно памяти для решения задачи наименьших квадратов");

    std::vector<double> x0(start);
    gsl_vector_view x0v = gsl_vector_view_array(x0.data(), p);
    int status = gsl_multifit_nlinear_init(&x0v.vector, &fdf, w.get());
    if (ctx.Error) std::rethrow_exception(ctx.Error);

    result.Stop = TLsqStop::IterationLimit;
    if (status != GSL_SUCCESS) result.Stop = TLsqStop::Failed;
    const int maxIter = std::max(1, options.MaxIterations);
    double previous = result.SumSquares;
    int smallSteps = 0;
    for (int iter = 0; status == GSL_SUCCESS && iter < maxIter; ++iter) {
        status = gsl_multifit_nlinear_iterate(w.get());
        if (ctx.Error) std::rethrow_exception(ctx.Error);
        if (status == GSL_ENOPROG) {
            result.Stop = TLsqStop::NoProgress;
            break;
        }
        if (status != GSL_SUCCESS) {
            result.Stop = TLsqStop::Failed;
            break;
        }
        // Every iteration that returns is an accepted step.
        const gsl_vector* fnow = gsl_multifit_nlinear_residual(w.get());
        double ss = 0;
        for (size_t i = 0; i < fnow->size; ++i) {
            const double r = fnow->data[i * fnow->stride];
            ss += r * r;
        }
        if (options.OnIteration) options.OnIteration(iter + 1, ss);
        smallSteps = previous - ss < options.RelativeDecrease * previous ? smallSteps + 1 : 0;
        previous = ss;
        if (options.RelativeDecrease > 0 && smallSteps >= 2) {
            result.Stop = TLsqStop::SmallDecrease;
            break;
        }
        int info = 0;
        if (gsl_multifit_nlinear_test(options.XTol, options.GTol, options.FTol, &info, w.get()) ==
            GSL_SUCCESS) {
            result.Stop = info == 2 ? TLsqStop::SmallGradient : TLsqStop::SmallStep;
            break;
        }
        if (iter + 1 < maxIter) ReportProgress(options.Progress, double(iter + 1) / maxIter);
    }

    const gsl_vector* x = gsl_multifit_nlinear_position(w.get());
    const gsl_vector* f = gsl_multifit_nlinear_residual(w.get());
    CopyIn(x, result.Q);
    CopyIn(f, result.Residual);
    result.SumSquares = 0;
    for (double v : result.Residual) result.SumSquares += v * v;
    result.Iterations = static_cast<int>(gsl_multifit_nlinear_niter(w.get()));
    result.ResidualEvaluations = ctx.ResidualCalls;
    result.JacobianEvaluations = ctx.JacobianCalls;
    return result;
}

// ---- (J^T J)^-1 ----

namespace {

constexpr size_t kBlockRows = 512;

struct TVectorFree {
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};

}  // namespace

// `work` holds R in its first p rows (upper triangle) and the rows waiting below it.
struct TInverseNormalMatrix::TGsl {
    std::unique_ptr<gsl_matrix, TMatrixFree> work;
    std::unique_ptr<gsl_vector, TVectorFree> tau;
};

TInverseNormalMatrix::TInverseNormalMatrix(size_t p) : FP(p), FBad(p, false), FGsl(new TGsl) {
    if (p == 0) return;
    FGsl->work.reset(gsl_matrix_calloc(p + kBlockRows, p));
    FGsl->tau.reset(gsl_vector_alloc(p));
    if (!FGsl->work || !FGsl->tau) {
        delete FGsl;
        throw Error("Недостаточно памяти для матрицы ковариаций");
    }
}

TInverseNormalMatrix::~TInverseNormalMatrix() {
    delete FGsl;
}

void TInverseNormalMatrix::AddRows(const double* J, size_t rows) {
    if (FP == 0) return;
    for (size_t i = 0; i < rows; ++i) {
        if (FPending == kBlockRows) Reduce();
        double* row = gsl_matrix_ptr(FGsl->work.get(), FP + FPending, 0);
        for (size_t j = 0; j < FP; ++j) {
            const double v = J[i * FP + j];
            // A value that is not finite would spread into every column: its parameter is
            // undetermined, and the other columns' products do not depend on it.
            if (std::isfinite(v)) {
                row[j] = v;
            } else {
                row[j] = 0;
                FBad[j] = true;
            }
        }
        ++FPending;
        ++FRows;
    }
}

void TInverseNormalMatrix::Reduce() {
    if (FPending == 0 || FFailed) return;
    gsl_matrix_view block = gsl_matrix_submatrix(FGsl->work.get(), 0, 0, FP + FPending, FP);
    // R of [R; new rows] in place of R. Below its diagonal the reflectors are zero, as the
    // rows above the new ones were triangular; the new rows' place takes the next block.
    if (gsl_linalg_QR_decomp(&block.matrix, FGsl->tau.get()) != GSL_SUCCESS) FFailed = true;
    FPending = 0;
}

std::vector<double> TInverseNormalMatrix::Result() {
    const size_t p = FP;
    std::vector<double> c(p * p, std::nan(""));
    if (p == 0) return c;
    Reduce();
    if (FFailed) return c;
    // The columns of R have the lengths of those of J. Columns scaled to unit length, so
    // that the rank test compares directions, not units.
    std::vector<size_t> used;
    std::vector<double> scale;
    for (size_t j = 0; j < p; ++j) {
        double s2 = 0;
        for (size_t i = 0; i <= j; ++i) {
            const double v = gsl_matrix_get(FGsl->work.get(), i, j);
            s2 += v * v;
        }
        const double s = std::sqrt(s2);
        if (!FBad[j] && s > 0 && std::isfinite(s)) {
            used.push_back(j);
            scale.push_back(s);
        }
    }
    const size_t q = used.size();
    if (q == 0 || FRows < q) return c;
    std::unique_ptr<gsl_matrix, TMatrixFree> r(gsl_matrix_alloc(p, q)), cov(gsl_matrix_alloc(q, q));
    if (!r || !cov) throw Error("Недостаточно памяти для матрицы ковариаций");
    for (size_t i = 0; i < p; ++i)
        for (size_t k = 0; k < q; ++k)
            gsl_matrix_set(r.get(), i, k, gsl_matrix_get(FGsl->work.get(), i, used[k]) / scale[k]);
    if (gsl_multifit_nlinear_covar(r.get(), 1e-12, cov.get()) != GSL_SUCCESS) return c;
    // GSL zeroes the rows and columns of the dependent parameters: undetermined.
    std::vector<bool> determined(q);
    for (size_t k = 0; k < q; ++k) determined[k] = gsl_matrix_get(cov.get(), k, k) > 0;
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b)
            if (determined[a] && determined[b])
                c[used[a] * p + used[b]] = gsl_matrix_get(cov.get(), a, b) / (scale[a] * scale[b]);
    return c;
}

std::vector<double> InverseNormalMatrix(const std::vector<double>& J, size_t n, size_t p) {
    if (J.size() != n * p) throw Error("Матрица Якоби не соответствует числу точек и параметров");
    TInverseNormalMatrix inv(p);
    inv.AddRows(J.data(), n);
    return inv.Result();
}

std::string StopText(TLsqStop stop) {
    switch (stop) {
        case TLsqStop::SmallStep:
            return "converged (small step)";
        case TLsqStop::SmallGradient:
            return "converged (small gradient)";
        case TLsqStop::SmallDecrease:
            return "converged (small decrease)";
        case TLsqStop::NoProgress:
            return "converged (no further decrease)";
        case TLsqStop::IterationLimit:
            return "iteration limit reached";
        default:
            return "failed";
    }
}

}  // namespace rp
