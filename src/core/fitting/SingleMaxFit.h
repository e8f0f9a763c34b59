#pragma once
// Parameters of a single diffraction maximum: three direct estimators and four
// fits of Cauchy-type shapes, as numbers; the window's result table and memo are written from
// them at the edge.
//
//     rp::TSingleMaxFit fit;
//     fit.SetSource(&xy);                        // the profile of the maximum
//     fit.SetCurves(&c2, &c1, &c2a, &c1a);       // optional: the fitted curves
//     if (fit.Calculate(rp::GetLalfa1(29))) {   // the numbers: fit.Result()
//         const rp::TSingleMaxResult& r = fit.Result();
//         r.Max.XMax, r.Parabola.HalfWidth, r.Fits[0].Position, r.Fits[0].Stats.WSSR,
//         r.Fits[0].Line.SigmaPosition, r.Fits[0].Failed(), r.Fits[0].Failure …
//     }
//     rp::TStringGrid table = rp::SingleMaxTable();  // the table of the window
//     std::vector<std::string> memo;
//     fit.Refresh(table, memo, rp::GetLalfa1(29), ',');   // Calculate, then the table's rows
//     rp::TSingleMaxMeasure m = rp::MeasureSingleMax(xy, options, lambda);  // all at once
//
// Table rows 1..7: the data maximum, the parabola vertex, the centre of gravity, then the
// symmetric Cauchy^2, symmetric Cauchy, asymmetric Cauchy^2 and asymmetric Cauchy fits.
// Columns: label, position, interplanar spacing, intensity, half-width, asymmetry.
//
// The fits use Hooke-Jeeves (the default), Nelder-Mead, Powell's conjugate directions or
// Levenberg-Marquardt (SetOptions). A direct-search fit (the first three) is relative: its
// parameters are factors (starting at 1.0) on the base values of the refresh, P0 = XMax and I0 =
// YMax of the data maximum and W0 = HalfWidth of the parabola vertex, and its target is the
// relative squared misfit
//     sum w_i (F(x_i) - y_i)^2 / (1 + sum w_i y_i^2)
// over all points of the source (w_i = 1 unless weights are chosen), evaluated for the whole
// abscissa array at once. A Levenberg-Marquardt fit starts from the base values themselves
// and minimises sum w_i (F(x_i) - y_i)^2 with the height and widths kept positive. Either
// way the refresh keeps the numbers of every row (Result) with the fits' statistics and
// standard errors; SingleMaxReport gives the memo's lines of them.
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/UKV_Optimization.h"
#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"
#include "core/peaks/UKV_CalcMax.h"

namespace rp {

inline constexpr int kSingleMaxCols = 6;
inline constexpr int kSingleMaxRows = 8;  // the header row and seven result rows

// Header texts of the result table, column by column (the position header holds a line
// break: "Положение\r\nПика").
std::vector<std::string> SingleMaxTableHeader();
// An empty result table with its header row (6 columns, 8 rows, one fixed row and column).
TStringGrid SingleMaxTable();

// How the four fits run.
struct TSingleMaxOptions {
    // "opti" Hooke-Jeeves, "opti46" Nelder-Mead, "opti108" Powell, "lm" Levenberg-Marquardt
    std::string Method = "opti";
    int Weight = wtOne;         // TWeightKind
    std::vector<double> Sigma;  // per point, for wtColumn
};

// One fit of a refresh: the numbers of its table row, its statistics and the line's results,
// and the verdict on them (FitFailure).
struct TSingleFitResult {
    bool Done = false;    // the fit ran (a half-width was known)
    std::string Failure;  // why the fit's end point cannot stand (empty: it can)
    bool Failed() const { return !Failure.empty(); }
    std::string Label;  // the row's label, "Симм. Коши^2" …
    double Position = 0, Spacing = 0, Intensity = 0, HalfWidth = 0;
    double Asymmetry = std::nan("");  // Width_Left / Width_Right of the asymmetric shapes
    TFitStatistics Stats;
    TLineResult Line;
};

// The numbers of a refresh: the three estimators (each with its error code) and the four
// fits (rows 1..7).
struct TSingleMaxResult {
    double Lambda = 0;
    TPeakEstimate Max, Parabola, Centroid;
    bool FitsRun = false;  // a half-width was known, so the fits ran
    TSingleFitResult Fits[4];
};

// The table's texts of a fit's row (columns 1..5), as Refresh writes them.
std::vector<std::string> SingleFitCells(const TSingleFitResult& f, char sep);
// The memo's lines of the fits' statistics and errors: per fit that ran a title line with its
// label and then FitReport of it, and for a fit that failed the reason.
std::vector<std::string> SingleMaxReport(const TSingleMaxResult& r, char sep);
// The rows of a result in the table: row 1 the data maximum, rows 2 and 3 the parabola vertex
// and the centre of gravity when their estimators succeeded, rows 4..7 the fits that ran and
// stand; every other row keeps its texts. The header row is left alone.
void SingleMaxToTable(const TSingleMaxResult& r, TStringGrid& table, char sep);
// The memo lines of a refresh, after its rows were written: the parabola's coefficients
// "A=… B=… C=…" (when it succeeded), a note when the fits did not run, then for every row
// r = 1..7 "label: header=cell  …" over columns 1..5.
std::vector<std::string> SingleMaxMemo(const TSingleMaxResult& r, const TStringGrid& table,
                                       char sep);

// A single maximum measured as rprofile-cli fit-single and the Python module measure it: the
// numbers of a refresh and the window's table and memo written from them (point as separator).
struct TSingleMaxMeasure {
    TSingleMaxResult Result;
    TStringGrid Table;
    std::vector<std::string> Memo;
};
TSingleMaxMeasure MeasureSingleMax(TKV_GetXY& xy, const TSingleMaxOptions& options, double lambda);

class TSingleMaxFit {
  public:
    // The four fits, in the order of their table rows 4..7.
    enum TFitIndex { fitKoshi2 = 0, fitKoshi1 = 1, fitKoshi2A = 2, fitKoshi1A = 3 };

    TSingleMaxFit();
    TSingleMaxFit(const TSingleMaxFit&) = delete;
    TSingleMaxFit& operator=(const TSingleMaxFit&) = delete;

    // The profile under study (not owned); all three estimators read it.
    void SetSource(TKV_GetXY* xy);
    TKV_GetXY* Source() const { return FSource; }
    // The arrays that receive the fitted curves (not owned; null: not drawn).
    void SetCurves(TKV_GetXY* koshi2, TKV_GetXY* koshi1, TKV_GetXY* koshi2a, TKV_GetXY* koshi1a);

    // The refresh in numbers: runs the estimators and the fits into Result(). Returns false,
    // changing nothing, when the data maximum cannot be found (an empty profile). When no
    // half-width is known (the parabola estimator has never succeeded, as for a single
    // point), the four fits are not run. The curves of fits that ran and stand are sampled,
    // the others emptied. `progress` (optional) follows the four fits; when it asks to stop,
    // Calculate raises rp::Cancelled and Result() and the curves stay as they were.
    bool Calculate(double lambda, const TProgressSink& progress = {});
    // The window's refresh: Calculate, then SingleMaxToTable into `table` and SingleMaxMemo
    // appended to `memo`, numbers with the decimal separator `sep`.
    bool Refresh(TStringGrid& table, std::vector<std::string>& memo, double lambda, char sep,
                 const TProgressSink& progress = {});

    // The relative target of fit `which` at the trial vector p (3 factors for the symmetric
    // shapes, 4 for the asymmetric ones); loads p into the fit's shape. Uses the points of
    // the source as taken by the last PrepareData (Refresh takes them itself).
    double Target(int which, const TOptParams& p);
    // Takes the points of the source for Target and sets the base values from the current
    // estimator results.
    void PrepareData();

    // Samples a shape ten times per interval of the data abscissas into `curve` (cleared
    // first): x = x(r-1) + s*(x(r) - x(r-1))/10, s = 0..9, r = 1..n-1. The last data abscissa
    // gets no point, so a profile of fewer than two points gives an empty curve.
    static void SampleCurve(TKV_GetXY_Func& shape, const TKV_GetXY& data, TKV_GetXY& curve);

    // The method and weights of the fits (from the next refresh on).
    void SetOptions(const TSingleMaxOptions& o) { FOptions = o; }
    const TSingleMaxOptions& Options() const { return FOptions; }
    // The numbers of the last refresh.
    const TSingleMaxResult& Result() const { return FResult; }

    // Base values of the current refresh.
    double P0() const { return FP0; }
    double I0() const { return FI0; }
    double W0() const { return FW0; }

    TKV_CalcMaxStandart CalcMaxSt{"CalcMaxSt"};
    TKV_CalcMaxPar CalcMaxPar{"CalcMaxPar"};
    TKV_CalcMaxCT CalcMaxCT{"CalcMaxCT"};
    TKV_Optimization_39 opti, opti2, opti3, opti4;  // Hooke-Jeeves, one per fit
    TKV_Optimization_46 NelderMead[4];
    TKV_Optimization_108 Powell[4];
    TKV_GetXY_Koshi2 Koshi2;
    TKV_GetXY_Koshi Koshi1;
    TKV_GetXY_Koshi2_A Koshi2A;
    TKV_GetXY_Koshi_A Koshi1A;

    // The Hooke-Jeeves minimiser and the shape of fit `which`.
    TKV_Optimization_39& Minimiser(int which);
    // The direct-search minimiser of fit `which` for a method key ("opti", "opti46",
    // "opti108"); Hooke-Jeeves for any other.
    TKV_Optimization_Many& DirectSearch(int which, const std::string& method);
    TKV_GetXY_Func& Shape(int which);

  private:
    void RunFit(int which, TSingleFitResult& r, double lambda);
    void RunDirectSearch(int which, TSingleFitResult& r);
    void RunLevenbergMarquardt(int which, TSingleFitResult& r);
    void LoadParams(int which, const TOptParams& p);
    // Turns negative width factors round (the same curve); false when the height is negative.
    bool MendVector(TOptParams& p) const;

    TKV_GetXY* FSource = nullptr;
    TKV_GetXY* FCurves[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<double> FX, FY, FF;  // the source's points and the shape's values
    std::vector<double> FWeights;    // empty: every weight 1
    double FDenominator = 1;         // 1 + sum w y^2
    double FP0 = 0, FI0 = 0, FW0 = 0;
    TProgressSink FProgress;  // of the running refresh
    TSingleMaxOptions FOptions;
    TSingleMaxResult FResult;
    // The best admissible vector of the running direct-search fit.
    bool FTrackBest = false;
    double FBestOkValue = 0;
    TOptParams FBestOk;
};

}  // namespace rp
