#pragma once
// Decomposition of overlapping maxima: a measured profile as the sum of any number of analytic
// lines and a polynomial background, refined all at once by a chosen method, with the
// statistics, the standard errors and the verdict of the result. A model value goes in
// (core/fitting/FitModel.h) and a result value comes out; the window's table and the .tf4
// files are read and written at the edge (core/fitting/DecomposeTable.h).
//
//     rp::TKV_GetXYBuffer xy;  ...                          // the measured profile
//     rp::TFitModel start;
//     start.Lines = {rp::ModelLine("pvoigt", {35.65, 100, 0.3}),
//                    rp::ModelLine("pvoigt", {36.35, 250, 0.15})};
//     start.Background = rp::ModelBackground(rp::bgLinear, {21, 0});
//     rp::TDecomposeFit fit;
//     fit.SetData(&xy);
//     fit.SetSigma(sigma);                                 // only for rp::wtColumn
//     rp::TDecomposeOptions o;
//     o.Method = "lm";  o.Weight = rp::wtSqrt;
//     rp::TDecomposeResult r = fit.Fit(start, o);
//     r.Failed(), r.Failure                                // the verdict (FitFailure)
//     r.Stats.WSSR, r.Stats.Chi2Red, r.Stats.Rp, r.Stats.Rwp, r.Stats.Evaluations
//     r.Lines[k].Position, .Height, .Fwhm, .Area and .SigmaPosition … .SigmaArea
//     r.Lines[k].Params[j].Value / .Sigma / .Free          // the shape's own parameters
//     r.Background[c] / r.SigmaBackground[c]               // a0 + a1*x (+ a2*x^2)
//     r.Model                                              // the end point, to start again
//     fit.UpdateGraph(model, residual, lines, &background);   // arrays for a chart or files
//
// Methods: "lm" fits the free parameters themselves by Levenberg-Marquardt (heights and
// widths kept positive, the target sum w_i (y_i - model_i)^2); the direct-search minimisers
// "opti", "opti46", "opti108" move factors (starting at 1.0) on the start values of the free
// parameters, and for the background offsets in units of the profile's scale, minimising the
// relative target
//     sum_i w_i (y_i - model_i)^2 / sum_i w_i y_i^2
// (w_i = 1 by default: the profile's own relative squared residual). Their result is the
// best admissible vector they evaluated: a negative width is the same curve as its absolute
// value, and a vector with a negative height is passed over for the best one without. Fixed
// parameters keep their values; background terms may be fixed above the free ones (a0 free
// and a1 fixed, not the other way round).
//
// Line k of a shape key s is the function named s (first letter capital) followed by k
// ("koshi15" and k = 3 give Koshi153); the minimiser is the one named by the method key.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/common/Progress.h"
#include "core/fitting/FitModel.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"
#include "core/fitting/UKV_Optimization.h"
#include "core/model/ShapeTable.h"
#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// The shape a new decomposition offers.
inline constexpr const char* kDecomposeDefaultShape = "koshi15";

// A choice of a lookup list: the key (a component name or shape key) and the text shown.
struct TDecomposeChoice {
    const char* key;
    const char* text;
};
// "opti" "Хука-Дживса / равный шаг", "opti46" "Нелдера-Мида / равный шаг",
// "opti108" "Сопряженных направлений Пауэла", "lm" "Левенберга-Марквардта".
const std::vector<TDecomposeChoice>& DecomposeMethods();
// The shapes of the shape table: "gauss" "Гаусс", "koshi" "Коши", "koshi15" "Коши^1.5
// (промежуточный)", "koshi2" "Коши^2 (модифицированный)", "pearson" "Пирсон VII", "pvoigt"
// "Псевдо-Фойгт", then the asymmetric forms ("gauss_a" "Гаусс асимметричный", …).
const std::vector<TDecomposeChoice>& DecomposeShapes();
// The background orders: "none" "Нет", "constant", "linear", "quadratic".
const std::vector<TDecomposeChoice>& DecomposeBackgrounds();
// The weights: "one" "σ = 1", "sqrt" "σ = √y", "column" "σ из файла".
const std::vector<TDecomposeChoice>& DecomposeWeights();

// How a calculation runs (the controls of the options pages and their defaults); what it
// fits is the model.
struct TDecomposeOptions {
    std::string Method = "opti";  // "opti", "opti46", "opti108", "lm"
    int Iterations = 1000;        // Max_Iteration (evaluations); for "lm" its iterations
    double MinStep = 1e-5;        // Min_Step
    double StartStep = 0.1;       // Uni_Step
    double Error = 1e-8;          // Min_Error
    int Protocol = 0;             // 0 none, 1 short, 2 detailed (1 and 2 report the same)
    int Weight = wtOne;           // TWeightKind
};
inline constexpr int kIterationsMin = 100;
inline constexpr int kIterationsMax = 8000;

// The numbers of a calculation.
struct TDecomposeResult {
    TFitStatistics Stats;
    std::vector<TLineResult> Lines;  // line 1 first
    std::vector<double> Background;  // a0, a1, a2 (as many as the background has)
    std::vector<double> SigmaBackground;
    TFitModel Model;      // the end point, with the start's free and fixed parameters
    std::string Failure;  // the verdict: why the end point cannot stand (empty: it can)

    bool Failed() const { return !Failure.empty(); }
};

// A decomposition as rprofile-cli decompose and the Python module run it: the fit of `xy`
// (with `sigma` for the weights "column") from `start`, the relative target of its end point,
// the method's caption and, with options.Protocol, every evaluation's number and target;
// `model` and `residual` (may be null) receive the curves of the end point (UpdateGraph).
struct TDecomposeRun {
    TDecomposeResult Result;
    double Target = 0;
    std::string MethodCaption;
    std::vector<std::pair<int, double>> Steps;
};
TDecomposeRun RunDecomposition(TKV_GetXY& xy, const std::vector<double>& sigma,
                               const TFitModel& start, const TDecomposeOptions& options,
                               TKV_GetXY* model = nullptr, TKV_GetXY* residual = nullptr);

class TDecomposeFit {
  public:
    TDecomposeFit();
    ~TDecomposeFit();
    TDecomposeFit(const TDecomposeFit&) = delete;
    TDecomposeFit& operator=(const TDecomposeFit&) = delete;

    // The measured profile (xy_dat; not owned).
    void SetData(TKV_GetXY* data) { FData = data; }
    TKV_GetXY* Data() const { return FData; }
    // The standard deviations of the points (for the weights "column"; empty: none).
    void SetSigma(std::vector<double> sigma) { FSigma = std::move(sigma); }

    // The lines and the background of `m` into the line functions (Line) and the start
    // values of a direct search. rp::Error for a model CheckModel refuses, changing nothing.
    void SetModel(const TFitModel& m);
    // The model as the lines hold it now: after Fit its end point (or, when the fit was
    // stopped or failed, its start).
    TFitModel Model() const;
    // The number of lines of the model.
    int LineCount() const { return static_cast<int>(FLines.size()); }
    // The function of line k (1 … LineCount).
    TKV_GetXY_Func& Line(int k) const;
    // The minimiser named `key` ("opti", "opti46", "opti108"); null when there is none.
    TKV_Optimization* FindMinimiser(const std::string& key) const;
    // The caption of a method's memo line: the minimiser's, or "Метод Левенберга-Марквардта".
    std::string MethodCaption(const std::string& method) const;

    // "Расчет": SetModel(start), the method of options.Method from there, and the result with
    // its verdict. With a protocol, OnStep receives each evaluation's number and relative
    // target (each LM iteration's number and WSSR). Raises rp::Error, changing nothing, for an
    // unknown method, a model it refuses or when there is nothing to fit; a target
    // computation that fails leaves the lines at the start. `progress` (optional) receives the
    // evaluations (LM iterations) done over the limit; when it asks to stop, Fit raises
    // rp::Cancelled like a failed target computation.
    TDecomposeResult Fit(const TFitModel& start, const TDecomposeOptions& options,
                         const TProgressSink& progress = {});
    std::function<void(int step, double target)> OnStep;

    // Takes the points of the data and their weights for Target (Fit does it itself). Raises
    // rp::Error when there is nothing to fit: no points, or every ordinate zero (the relative
    // misfit would divide by zero).
    void PrepareData(int weight = wtOne);
    // Entries of a direct-search vector: the free parameters of the model's lines, then its
    // free background terms.
    int VectorLength() const { return static_cast<int>(FFree.size()); }
    // The relative target at the trial vector p (factors, see above); loads p into the lines.
    // Over kMisfitPartsFrom points or more (DecomposeKernels.h) its sum is taken in fixed
    // parts on the helper threads of core/common/ParallelFor.h, added in their order: its
    // value does not depend on how many threads there are.
    double Target(const TOptParams& p);

    // Draws the lines: every array of `lines` (may be null) gets Exp_List_Enable off;
    // residual := the data; model cleared; then for line k (k = 1 … LineCount) the curve
    // sampled ten times per data interval (x_i + s*(x_{i+1} - x_i)/10, s = 0..9) into
    // lines[k - 1] when there is one, the model summed and the residual reduced at the data
    // abscissas x_0..x_{n-2}; the last residual point takes the value of its left neighbour.
    // Drawn lines get Exp_List_Enable on; arrays beyond the lines are emptied. With a
    // background the model and the line curves include it (the lines drawn on it) and
    // `background` (if given) receives it at the data abscissas; without one it is emptied.
    // A profile of one point gets one point in every curve, the model and the residual at
    // its abscissa; an empty profile empties everything.
    void UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual, const std::vector<TKV_GetXY*>& lines,
                     TKV_GetXY* background = nullptr);

    TKV_Optimization_39 opti;
    TKV_Optimization_46 opti46;
    TKV_Optimization_108 opti108;

  private:
    void LoadParams(const TOptParams& p);
    void LoadStart();
    // Makes a direct-search vector admissible where that leaves the curve unchanged (negative
    // width factors turned round); false when it still has a negative height or an
    // exponent or mixing outside its domain.
    bool MendVector(TOptParams& p) const;
    // The lines with their free parameters and the free background terms (a prefix of them;
    // the fixed ones above it are FixedBackgroundAt).
    TSumModel MakeModel();
    double FixedBackgroundAt(double x) const;
    TDecomposeResult MakeResult(TFitStatistics s);
    TDecomposeResult RunDirect(TKV_Optimization& o, const TDecomposeOptions& options,
                               const TProgressSink& progress);
    TDecomposeResult RunLevenbergMarquardt(const TDecomposeOptions& options,
                                           const TProgressSink& progress);
    void Step(int step, double target);
    double BackgroundAt(double x) const;
    // The weighted squared misfit of the points a … b - 1 (the model there in FModel).
    double MisfitBetween(size_t a, size_t b);

    TKV_GetXY* FData = nullptr;
    std::vector<double> FSigma;
    std::vector<std::unique_ptr<TKV_GetXY_Func>> FLines;
    TFitModel FStart;                 // the model set: base values and free parameters
    std::vector<TFreeParam> FFree;    // of FStart
    size_t FFreeLineParams = 0;       // the entries of FFree that belong to lines
    size_t FFreeBackground = 0;       // the free background terms a0 … (a prefix)
    std::vector<double> FBackground;  // the coefficients now
    std::vector<double> FBgScale;     // direct search: units of the offsets
    std::vector<double> FX, FY, FW, FModel;
    bool FAscending = false;  // FX ascends: the target evaluates each line within its reach
    double FSumY2 = 0;
    // Protocol and best vectors of the running calculation.
    bool FProtocol = false;
    bool FTrackBest = false;
    double FBestValue = 0, FBestOkValue = 0;
    TOptParams FBest, FBestOk;
    TProgressSink FProgress;
};

}  // namespace rp
