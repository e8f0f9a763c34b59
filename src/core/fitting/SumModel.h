#pragma once
// A least-squares model of a profile: a sum of profile functions, each with the parameters a
// fit may move, and a polynomial background a0 + a1*x + a2*x^2. The Levenberg-Marquardt fit
// of such a model, and the standard errors and line results of any end point (also of the
// direct-search methods). The decomposition, the single-maximum fits and the division all
// describe their fits this way.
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
// the order of its Free list), then the background coefficients. The functions are not
// owned; a fit leaves them at its end point.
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

struct TFitTerm {
    TKV_GetXY_Func* Func = nullptr;
    std::vector<int> Free;  // indexes of GetParam that the fit moves
};

class TSumModel {
  public:
    std::vector<TFitTerm> Terms;
    std::vector<double> Background;  // a0, a1, a2: as many as the background has

    size_t ParamCount() const;
    std::vector<double> Params() const;
    // Writes theta into the functions and the background; a value a function refuses (a
    // zero width) raises rp::Error.
    void SetParams(const std::vector<double>& theta);
    // The domain of parameter j (from the shape table; the background is free).
    TParamDomain Domain(size_t j) const;
    // The term of parameter j, or -1 for a background coefficient.
    int TermOf(size_t j) const;

    // y[i] = the model at x[i].
    void Evaluate(const double* x, double* y, size_t n) const;
    // J[i * p + j] = d model(x_i) / d theta_j: the functions' analytic derivatives, central
    // differences for a function that has none.
    void Derivatives(const double* x, size_t n, double* J) const;
};

struct TLmOptions {
    int MaxIterations = 200;
    TProgressSink Progress;
    // Each iteration's number and weighted sum of squares (the calculation protocol).
    std::function<void(int iteration, double wssr)> OnIteration;
};

// Fits theta to the points (x, y) with the weights w (empty: all 1) by Levenberg-Marquardt,
// keeping every parameter in its domain (heights, widths and exponents above zero, a mixing
// fraction within 0 … 1) through transformed parameters; a start outside a domain is moved
// just inside. The model ends at the optimum; the statistics are those of that point.
TFitStatistics FitLevenbergMarquardt(TSumModel& m, const std::vector<double>& x,
                                     const std::vector<double>& y, const std::vector<double>& w,
                                     const TLmOptions& options);

struct TFitErrors {
    std::vector<double> Cov;    // p x p, row-major: (J^T W J)^-1 * chi2red
    std::vector<double> Sigma;  // sqrt of its diagonal (NaN: not determined)
};
// The errors at the model's present parameters.
TFitErrors FitErrors(const TSumModel& m, const std::vector<double>& x, const std::vector<double>& w,
                     double chi2red);

// Term k's results: centre, height, FWHM and area with their errors, and its parameters.
TLineResult LineResultOf(const TSumModel& m, size_t k, const TFitErrors& e);
// The errors of the background coefficients.
std::vector<double> BackgroundSigma(const TSumModel& m, const TFitErrors& e);

// True when no function of the model has a negative or zero width or height, an exponent at
// or below zero or a mixing outside 0 … 1.
bool Admissible(const TSumModel& m);

}  // namespace rp
