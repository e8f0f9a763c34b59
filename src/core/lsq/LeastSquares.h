#pragma once
// Nonlinear least squares: the Levenberg-Marquardt method with Moré's scaling and Nielsen's
// damping update, parameters kept within bounds by an active set, solved from the normal
// equations J^T J, J^T r (so a problem of millions of residuals need never hold its
// Jacobian); and the inverse normal matrix from which fits take their standard errors
// (InvertNormalMatrix, from the normal equations). The solver is the program's own; GSL serves
// only the QR route of the inverse from a Jacobian (InverseNormalMatrix), which no fit takes:
// the tests hold the normal-equation route against it. The interface is standard C++ only.
//
//     rp::TLsqProblem pb;
//     pb.Residuals = n;  pb.Parameters = p;
//     pb.Residual = [&](const double* q, double* r) { ...; return true; };   // r[i], i < n
//     pb.Jacobian = [&](const double* q, double* J) { ...; return true; };   // optional
//     rp::TLsqResult res = rp::SolveLeastSquares(pb, start, rp::TLsqOptions{});
//     std::vector<double> c = rp::InverseNormalMatrix(J, n, p);   // (J^T J)^-1
//
// A problem too large to hold r and J gives instead the sum of squares at a trial point and
// the normal equations at a point (pb.SumSquares, pb.Normal); the solver needs nothing else.
//
// The solver minimises sum r_i(q)^2. Callbacks return false for a point outside the model's
// domain (the step is then refused); exceptions they raise leave the solver and are passed
// on. The progress sink sees the iterations done over the iteration limit.
//
// Bounds: a step that would cross a bound stops on it; a parameter on a bound whose
// gradient points outwards is held there (the active set) while the others move, and is let
// go as soon as the gradient turns. The convergence tests read the gradient of the free
// parameters only, so a parameter resting on a bound never ends the search early.
//
// Every operation runs in a fixed order: the same problem gives the same bits on any thread.
#include <functional>
#include <string>
#include <vector>

#include "core/common/Progress.h"

namespace rp {

// The normal equations at one point: A = J^T J as a row-major p x p matrix of which the lower
// triangle is read (A[i * p + j], j <= i), G = J^T r, and the sum of squares r^T r.
struct TNormalEquations {
    std::vector<double> A, G;
    double SumSquares = 0;
    // p x p and p zeros.
    void Reset(size_t p);
};

struct TLsqProblem {
    size_t Residuals = 0;   // n
    size_t Parameters = 0;  // p
    // r[i] for i < n at q[0 .. p-1].
    std::function<bool(const double* q, double* r)> Residual;
    // Optional: J[i * p + j] = d r_i / d q_j (row-major, n x p); without it the solver takes
    // forward differences (p + 1 residual evaluations per Jacobian).
    std::function<bool(const double* q, double* J)> Jacobian;
    // In place of Residual and Jacobian: the sum of squares at q, and the normal equations at
    // q (ne is Reset to p before the call). Non-finite values refuse the point.
    std::function<bool(const double* q, double& sumSquares)> SumSquares;
    std::function<bool(const double* q, TNormalEquations& ne)> Normal;
    // Bounds (empty: none; otherwise p values, -inf / +inf for a side without one): Lower[j]
    // <= q_j <= Upper[j]. With LowerOpen[j] the parameter stays above Lower[j] (a width): a
    // step takes it at most nine tenths of the way there, and it never rests on it. A start
    // outside is moved onto the bound (just inside an open one).
    std::vector<double> Lower, Upper;
    std::vector<bool> LowerOpen;
};

struct TLsqOptions {
    int MaxIterations = 200;
    double XTol = 1e-12;  // relative change of every parameter
    double GTol = 1e-12;  // scaled gradient of the free parameters
    double FTol = 0;      // relative change of the residual norm (0: not tested)
    // Converged when two accepted steps in a row lower the sum of squares by less than this
    // fraction of it (0: not tested).
    double RelativeDecrease = 1e-10;
    TProgressSink Progress;
    // Called after every iteration with its number (from 1) and the sum of squares.
    std::function<void(int iteration, double sumSquares)> OnIteration;
};

enum class TLsqStop {
    SmallStep,       // the parameters stopped changing (converged)
    SmallGradient,   // the gradient vanished (converged)
    SmallDecrease,   // the sum of squares stopped falling (converged)
    NoProgress,      // no step reduces the sum any more (at a minimum within rounding)
    IterationLimit,  // MaxIterations reached
    Failed           // the start point is outside the model's domain
};

struct TLsqResult {
    std::vector<double> Q;         // the parameters at the end
    std::vector<double> Residual;  // r at Q (empty for a problem given by its normal equations
                                   // and for a failed start)
    double SumSquares = 0;         // sum r_i^2 at Q (NaN for a failed start)
    int Iterations = 0;
    int ResidualEvaluations = 0;  // evaluations of the residuals (also for differences and
                                  // for the normal equations)
    int JacobianEvaluations = 0;  // Jacobians (or normal equations) formed
    std::vector<bool> AtBound;    // the parameters that end on a (closed) bound
    TLsqStop Stop = TLsqStop::Failed;
    bool Converged() const { return Stop != TLsqStop::Failed && Stop != TLsqStop::IterationLimit; }
};

// Runs the solver from `start` (p values). Raises rp::Error when the problem is malformed
// (no residuals, no parameters, fewer residuals than parameters, bounds of the wrong size)
// and rp::Cancelled when the progress sink asks to stop.
TLsqResult SolveLeastSquares(const TLsqProblem& problem, const std::vector<double>& start,
                             const TLsqOptions& options);

// (J^T J)^-1 for an n x p Jacobian (row-major), as a row-major p x p matrix, from a QR
// decomposition with column pivoting of J with its columns scaled to unit length. A
// parameter the Jacobian does not determine (a zero column, or one dependent on the others
// to within 1e-12 of the scaled pivots) gets NaN in its row and column.
std::vector<double> InverseNormalMatrix(const std::vector<double>& J, size_t n, size_t p);

// The inverse of a normal matrix A = J^T J given itself (the lower triangle of a row-major
// p x p matrix is read), by a Cholesky decomposition with diagonal pivoting of A scaled to a
// unit diagonal. A parameter that A does not determine (a zero or non-finite diagonal, or a
// column whose part independent of the others is below 1e-6 of its length: a scaled pivot
// below 1e-12) gets NaN in its row and column.
std::vector<double> InvertNormalMatrix(const std::vector<double>& A, size_t p);

// The same (J^T J)^-1 for a Jacobian that comes in blocks of rows, without keeping it: each
// block updates the triangle R of a QR decomposition of the rows so far (R^T R = J^T J), and
// the pivoted decomposition of R with its columns scaled gives the result. A non-finite
// entry marks its parameter undetermined.
//
//     rp::TInverseNormalMatrix inv(p);
//     for (...) inv.AddRows(block, rows);        // row-major, p values a row
//     std::vector<double> c = inv.Result();
class TInverseNormalMatrix {
  public:
    explicit TInverseNormalMatrix(size_t p);
    ~TInverseNormalMatrix();
    TInverseNormalMatrix(const TInverseNormalMatrix&) = delete;
    TInverseNormalMatrix& operator=(const TInverseNormalMatrix&) = delete;

    void AddRows(const double* J, size_t rows);
    std::vector<double> Result();

  private:
    void Reduce();

    size_t FP;
    size_t FRows = 0;     // rows added
    size_t FPending = 0;  // rows waiting below R
    bool FFailed = false;
    std::vector<bool> FBad;
    struct TGsl;
    TGsl* FGsl;
};

// A short text of the stop reason in the interface language ("сошелся (малый шаг)", …).
std::string StopText(TLsqStop stop);

}  // namespace rp
