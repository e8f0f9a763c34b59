// The inverse normal matrices of the least-squares unit (core/lsq/LeastSquares.h).
#include "core/lsq/LeastSquares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <memory>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

namespace {

// GSL's default handler aborts the process; its status codes are handled here instead.
struct TGslErrorsOff {
    TGslErrorsOff() { gsl_set_error_handler_off(); }
};
const TGslErrorsOff gErrorsOff;

struct TMatrixFree {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};

// A scaled pivot below this marks a parameter that the normal matrix does not determine.
constexpr double kDependentPivot = 1e-12;

}  // namespace

// ---- (J^T J)^-1 from J^T J ----

std::vector<double> InvertNormalMatrix(const std::vector<double>& A, size_t p) {
    if (A.size() != p * p) throw Error(Tr("Нормальная матрица не соответствует числу параметров"));
    std::vector<double> c(p * p, std::nan(""));
    auto at = [&](size_t i, size_t j) { return i >= j ? A[i * p + j] : A[j * p + i]; };
    // The parameters with a positive finite diagonal and a finite row, scaled to a unit
    // diagonal so that the rank test compares directions, not units.
    std::vector<size_t> used;
    std::vector<double> scale;
    for (size_t j = 0; j < p; ++j) {
        bool finite = true;
        for (size_t k = 0; k < p && finite; ++k) finite = std::isfinite(at(j, k));
        const double d = at(j, j);
        if (finite && d > 0) {
            used.push_back(j);
            scale.push_back(std::sqrt(d));
        }
    }
    const size_t q = used.size();
    std::vector<double> S(q * q);
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b) S[a * q + b] = at(used[a], used[b]) / (scale[a] * scale[b]);
    // Cholesky with diagonal pivoting, S symmetric in full: the largest remaining pivot first,
    // until the rest is dependent on the columns taken.
    std::vector<size_t> order(q);
    for (size_t a = 0; a < q; ++a) order[a] = a;
    size_t rank = 0;
    for (; rank < q; ++rank) {
        const size_t k = rank;
        size_t m = k;
        for (size_t i = k + 1; i < q; ++i)
            if (S[i * q + i] > S[m * q + m]) m = i;
        if (!(S[m * q + m] > kDependentPivot)) break;
        if (m != k) {
            for (size_t i = 0; i < q; ++i) std::swap(S[k * q + i], S[m * q + i]);
            for (size_t i = 0; i < q; ++i) std::swap(S[i * q + k], S[i * q + m]);
            std::swap(order[k], order[m]);
        }
        const double lkk = std::sqrt(S[k * q + k]);
        S[k * q + k] = lkk;
        for (size_t i = k + 1; i < q; ++i) S[i * q + k] /= lkk;
        for (size_t i = k + 1; i < q; ++i)
            for (size_t j = k + 1; j <= i; ++j) {
                S[i * q + j] -= S[i * q + k] * S[j * q + k];
                S[j * q + i] = S[i * q + j];
            }
    }
    // L^-1 (lower), then the inverse of the determined part: L^-T L^-1.
    const size_t r = rank;
    std::vector<double> li(r * r, 0.0);
    for (size_t j = 0; j < r; ++j) {
        li[j * r + j] = 1 / S[j * q + j];
        for (size_t i = j + 1; i < r; ++i) {
            double s = 0;
            for (size_t k = j; k < i; ++k) s += S[i * q + k] * li[k * r + j];
            li[i * r + j] = -s / S[i * q + i];
        }
    }
    for (size_t a = 0; a < r; ++a)
        for (size_t b = 0; b <= a; ++b) {
            double s = 0;
            for (size_t k = a; k < r; ++k) s += li[k * r + a] * li[k * r + b];
            const size_t ia = order[a], ib = order[b];
            const double v = s / (scale[ia] * scale[ib]);
            c[used[ia] * p + used[ib]] = v;
            c[used[ib] * p + used[ia]] = v;
        }
    return c;
}

// ---- (J^T J)^-1 from J, by QR ----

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
        throw Error(Tr("Недостаточно памяти для матрицы ковариаций"));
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
    if (!r || !cov) throw Error(Tr("Недостаточно памяти для матрицы ковариаций"));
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
    if (J.size() != n * p)
        throw Error(Tr("Матрица Якоби не соответствует числу точек и параметров"));
    TInverseNormalMatrix inv(p);
    inv.AddRows(J.data(), n);
    return inv.Result();
}

}  // namespace rp
