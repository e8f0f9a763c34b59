#pragma once
// A least-squares model of a profile: a sum of profile functions, each with the parameters a
// fit may move, and a polynomial background a0 + a1*x + a2*x^2; parameters of the functions
// may also be computed from global parameters the model shares (a lattice's cell, a common
// width). The Levenberg-Marquardt fit of such a model, and the standard errors and line
// results of any end point (also of the direct-search methods). The decomposition, the
// single-maximum fits and the division all describe their fits this way.
//
//     rp::TSumModel m;
//     m.Terms.push_back({&line1, {0, 1, 2}});     // Position, Multiplier, Width of line1
//     m.Terms.push_back({&line2, {0, 1, 2}});
//     m.Background = {0, 0};                       // a linear background, starting at 0
//     std::vector<double> w = rp::FitWeights(rp::wtSqrt, y);
//     rp::TFitStatistics s = rp::FitLevenbergMarquardt(m, x, y, w, rp::TLmOptions{});
//     rp::TFitErrors e = rp::FitErrors(m, x, w, s.Chi2Red);
//     rp::TLineResult r1 = rp::LineResultOf(m, 0, e);   // position, height, FWHM, area ± σ
//
// The parameter vector theta lists the free parameters of the terms in order (each term's in
// the order of its Free list), then the background coefficients, then the globals. The
// functions are not owned; a fit leaves them at its end point.
//
// Derived parameters. A term's parameter that is not free on its own but follows from the
// globals is a TDerivedParam: its function gives the value and the partial derivatives by
// every global, and the fit moves the globals, taking the derivatives of the model by them
// through the chain rule. Two lines whose positions are p0 and p0 + delta(p0):
//
//     m.Globals = {35.0};                                       // p0, theta's last entry
//     m.Terms.push_back({&a, {1, 2}});                          // the positions are not free
//     m.Terms.push_back({&b, {1, 2}});
//     m.Derived.push_back({0, 0, [](const double* g, double* d) { d[0] = 1; return g[0]; }});
//     m.Derived.push_back({1, 0, [](const double* g, double* d) {
//         d[0] = 1 + Delta'(g[0]);  return g[0] + Delta(g[0]); }});
//
// A parameter shared by several lines (one width for all) is a global with the identity.
// Derived parameters are written into their functions by SetParams (and ApplyDerived);
// a derived parameter must not also be in its term's Free list.
//
// Where a line is evaluated. A line counts only within its reach (TKV_GetXY_Func::Reach): its
// value where it is at least kValueReach of its height (for a Gaussian about 5.7 half-widths
// on each side, for a Cauchy line 10^5: the part left out is below 1e-10 of the height at
// every point), the points taken in blocks of kReachBlock, a block wholly outside the reach
// skipped. The curvature J^T J of a fit takes each line's derivatives only where the line is at
// least kCurvatureReach of its height (its gradient J^T r takes them wherever the value is
// taken), so the normal matrix is banded for lines sorted by position and its cost grows with
// the lines times the points near each line. As the gradient is whole, the optimum is that of
// the whole model; the curvature only steers the steps. The standard errors take the
// curvature within kErrorReach.
#include <functional>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/fitting/FitResult.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// The background's number of coefficients.
enum TBackgroundKind { bgNone = 0, bgConstant = 1, bgLinear = 2, bgQuadratic = 3 };
// "none", "constant", "linear", "quadratic" and the texts of the choosers.
const char* BackgroundKey(int kind);
const char* BackgroundText(int kind);
int FindBackgroundKey(const std::string& key);  // -1 for an unknown key

inline constexpr double kValueReach = 1e-10;
inline constexpr double kCurvatureReach = 1e-3;
inline constexpr double kErrorReach = 1e-8;
inline constexpr size_t kReachBlock = 64;

struct TFitTerm {
    TKV_GetXY_Func* Func = nullptr;
    std::vector<int> Free;  // indexes of GetParam that the fit moves
};

// Parameter Param of term Term kept in Domain in place of its shape's domain.
struct TTermDomain {
    size_t Term = 0;
    int Param = 0;
    TParamDomain Domain = pdFree;
};

// Parameter Param of term Term, computed from the globals g: Value(g, d) returns it and
// writes d value / d g_k into d[k] for every global.
struct TDerivedParam {
    size_t Term = 0;
    int Param = 0;
    std::function<double(const double* g, double* d)> Value;
};

class TSumModel {
  public:
    std::vector<TFitTerm> Terms;
    std::vector<double> Background;  // a0, a1, a2: as many as the background has
    std::vector<double> Globals;     // shared parameters the derived ones follow
    std::vector<TDerivedParam> Derived;
    std::vector<TParamDomain> GlobalDomains;  // the globals' domains (missing ones: free)
    // Domains of parameters of the terms (free or derived) in place of their shapes': a
    // pseudo-Voigt's mixing let run past 1 (pdNonNegative), as peer programs fit it.
    std::vector<TTermDomain> TermDomains;

    size_t ParamCount() const;
    std::vector<double> Params() const;
    // Writes theta into the functions, the background and the globals, and the derived
    // parameters from the globals; a value a function refuses (a zero width) raises rp::Error.
    void SetParams(const std::vector<double>& theta);
    // Writes the derived parameters from the present globals.
    void ApplyDerived();
    // The domain of parameter j: a term's from TermDomains or else the shape table, a
    // global's from GlobalDomains; the background is free.
    TParamDomain Domain(size_t j) const;
    TParamDomain TermDomain(size_t term, int param) const;
    // The term of parameter j, or -1 for a background coefficient or a global.
    int TermOf(size_t j) const;
    // Where in theta the background and the globals begin.
    size_t BackgroundOffset() const;
    size_t GlobalsOffset() const { return BackgroundOffset() + Background.size(); }
    // Whether parameter j rests on a bound of its domain: a height at zero, a mixing at 0 or
    // 1. Widths and exponents are kept above zero by the fit and never rest on a bound.
    bool AtBound(size_t j) const;

    // y[i] = the model at x[i] (each line within its reach).
    void Evaluate(const double* x, double* y, size_t n) const;
    // J[i * p + j] = d model(x_i) / d theta_j at every point: the functions' analytic
    // derivatives, central differences for a function that has none.
    void Derivatives(const double* x, size_t n, double* J) const;
};

struct TLmOptions {
    int MaxIterations = 200;
    TProgressSink Progress;
    // Each iteration's number and weighted sum of squares (the calculation protocol).
    std::function<void(int iteration, double wssr)> OnIteration;
};

// Fits theta to the points (x, y) with the weights w (empty: all 1) by Levenberg-Marquardt,
// keeping every parameter in its domain: heights at or above zero, a mixing within 0 … 1
// (either may come to rest on its bound while the others move on), widths and exponents
// above zero; a start outside a domain is moved just inside. The model ends at the optimum;
// the statistics are those of that point. The fit never holds the Jacobian: it sums the
// normal equations point by point, in fixed parts of the points on the threads of
// core/common/ParallelFor.h for long profiles, the parts added in their order, so the result
// does not depend on the threads.
TFitStatistics FitLevenbergMarquardt(TSumModel& m, const std::vector<double>& x,
                                     const std::vector<double>& y, const std::vector<double>& w,
                                     const TLmOptions& options);

struct TFitErrors {
    std::vector<double> Cov;    // p x p, row-major: (J^T W J)^-1 * chi2red
    std::vector<double> Sigma;  // sqrt of its diagonal (NaN: not determined)
};
// The errors at the model's present parameters (from the normal matrix, summed as the fit
// sums it).
TFitErrors FitErrors(const TSumModel& m, const std::vector<double>& x, const std::vector<double>& w,
                     double chi2red);

// Term k's results: centre, height, FWHM and area with their errors, and its parameters (a
// derived one with the error its globals give it).
TLineResult LineResultOf(const TSumModel& m, size_t k, const TFitErrors& e);
// The errors of the background coefficients.
std::vector<double> BackgroundSigma(const TSumModel& m, const TFitErrors& e);

// True when no function of the model has a negative or zero width or height, an exponent at
// or below zero or a mixing outside 0 … 1 (below 0 where TermDomains let it past 1).
bool Admissible(const TSumModel& m);

}  // namespace rp
