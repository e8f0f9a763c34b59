#pragma once
// What every fit reports, as numbers: the statistics of the fit (weighted sum of squares,
// reduced chi-square, R_p, R_wp, evaluations, iterations), each line's centre, height, full
// width at half height and area, its own parameters, all with their standard errors, and the
// background coefficients. The texts of the memo come from these structures through one
// formatter (FitReport); the command-line tool writes the same numbers as JSON.
//
// Weights: w_i = 1 / sigma_i^2 with sigma_i = 1, sqrt(y_i) (1 where y_i < 1), or given per
// point (a column of the file).
//   WSSR    = sum w_i (y_i - f_i)^2
//   chi2red = WSSR / (n - p)                    (p free parameters; NaN when n <= p)
//   R_p     = sum |y_i - f_i| / sum |y_i|
//   R_wp    = sqrt(WSSR / sum w_i y_i^2)
// Standard errors: sigma_j = sqrt(C_jj * chi2red) with C = (J^T W J)^-1, J the derivatives of
// the model by the parameters at the end point, the convention of peer fitting programs;
// NaN where the data do not determine a parameter. Errors of derived quantities (FWHM,
// area) follow from their gradients: sigma^2 = g^T C g * chi2red.
#include <cmath>
#include <string>
#include <vector>

namespace rp {

enum TWeightKind { wtOne = 0, wtSqrt = 1, wtColumn = 2 };
// "one", "sqrt", "column" and their texts "σ = 1", "σ = √y", "σ из файла".
const char* WeightKey(int kind);
const char* WeightText(int kind);
// The kind of a key; -1 for an unknown one.
int FindWeightKey(const std::string& key);

// The weights 1/sigma^2 of the points. wtColumn needs one positive finite sigma per point
// (rp::Error naming the first bad one otherwise).
std::vector<double> FitWeights(int kind, const std::vector<double>& y,
                               const std::vector<double>& sigma = {});

struct TFitStatistics {
    std::string Method;   // the method's key: "lm", "opti", "opti46", "opti108", "kvorn"
    int Evaluations = 0;  // target or model evaluations
    int Iterations = 0;   // iterations of the method (LM steps, division passes)
    int Points = 0;
    int FreeParameters = 0;
    double WSSR = std::nan("");
    double Chi2Red = std::nan("");
    double Rp = std::nan("");
    double Rwp = std::nan("");
    bool Converged = false;
    std::string Stop;     // how the method ended (English, for logs and JSON)
    bool Mended = false;  // the end point had a negative width or height: a better one kept
};

// WSSR, chi2red, R_p and R_wp of a model (w empty: every weight 1).
void ComputeStatistics(const std::vector<double>& y, const std::vector<double>& model,
                       const std::vector<double>& w, int freeParameters, TFitStatistics& s);

struct TParamEstimate {
    std::string Name;
    double Value = 0;
    double Sigma = std::nan("");
    bool Free = true;  // moved by the fit (a fixed parameter has no error)
    // The fit ended with it on a bound of its domain (a height at zero, a mixing at 0 or 1);
    // its error is then the curvature's there, as if the bound were not.
    bool AtBound = false;
};

struct TLineResult {
    int Kind = 0;
    std::string Caption;
    double Position = 0, Height = 0, Fwhm = 0, Area = 0;
    double SigmaPosition = std::nan(""), SigmaHeight = std::nan("");
    double SigmaFwhm = std::nan(""), SigmaArea = std::nan("");
    std::vector<TParamEstimate> Params;  // the function's parameters in GetParam order
};

// The one verdict on a fit's end point, the same for every fit, window and command: why it
// cannot stand as a result, or empty when it can. It cannot when there are fewer points
// than free parameters, a parameter, a background term or the WSSR is not a finite number, a
// height is negative, a width not positive, a line's centre lies outside the fitted
// abscissas `x`, or a line's FWHM exceeds their range or falls below their mean spacing (the
// line collapsed onto a point or between two: the points do not resolve it). The width rules
// need two abscissas or more.
std::string FitFailure(const std::vector<TLineResult>& lines, const std::vector<double>& background,
                       const TFitStatistics& s, const std::vector<double>& x);

// The memo's report of a fit: the statistics line, then one line per line result (a parameter
// that ended on a bound marked "(на границе)") and the background coefficients (none when
// empty), numbers with the separator `sep`.
std::vector<std::string> FitReport(const TFitStatistics& s, const std::vector<TLineResult>& lines,
                                   const std::vector<double>& background,
                                   const std::vector<double>& sigmaBackground, char sep);
// "2,5 ± 0,013": a value with its error at the error's precision (two significant digits),
// the value alone when the error is unknown.
std::string ValueWithError(double value, double sigma, char sep);
// The method's text in reports ("Левенберга-Марквардта", "Хука-Дживса", …).
std::string MethodText(const std::string& key);
// The methods by the names of the field, each with the key the fits take: "hj" Hooke-Jeeves
// ("opti"), "nm" Nelder-Mead ("opti46"), "powell" Powell's conjugate directions ("opti108"),
// "lm" Levenberg-Marquardt ("lm"), "kvorn" the division's correction passes ("kvorn").
// The key of a method given by its name or its key (case ignored); empty when unknown.
std::string MethodKey(const std::string& nameOrKey);
// The name of a method given by its key or name ("opti" -> "hj"); the text itself when unknown.
std::string MethodName(const std::string& key);

}  // namespace rp
