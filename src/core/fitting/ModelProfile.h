#pragma once
// A profile model: an ordered list of analytic elements (profile functions of every kind),
// each numbered by the model's running number, with what the modelling and division windows
// compute from it:
//
//   - the model curve sampled on a regular grid (Count points from X1 with Step) and the
//     residual "measured − model" at the points of a measured array (RefreshModel);
//   - the labels of the elements (position, height, caption);
//   - the parameter editor's operations (ParamLine, ApplyParamEdit);
//   - the division: passes of correction steps of every element against the residual with
//     the scale 1/√(1.5·i + 15) of pass i (RunDivision).
//
//     rp::TProfileModel model;
//     model.AddElement(rp::pkGauss, 31.7, 1200, 0.3);         // "№1 Симметричный Гаусс"
//     rp::TModelGrid grid{840, 20.0, 0.1};
//     rp::RefreshModel(model, grid, &measured, xyModel, xyResidual);
//     rp::RunDivision(model, grid, measured, xyModel, xyResidual, 5, ',',
//                     [&](const std::string& line) { memo.push_back(line); });
//
// The sums of all elements at many points are evaluated with the shapes' batch kernels into
// buffers that the model keeps between calls, so a refresh allocates nothing once the
// buffers have grown to the size of the arrays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Progress.h"
#include "core/fitting/FitResult.h"
#include "core/model/UKV_GetXY.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// The regular abscissa grid of the model curve.
struct TModelGrid {
    long long Count = 100;  // number of points
    double X1 = 0;          // first abscissa
    double Step = 0.1;      // distance between neighbours
};

// A labelled point of the chart: the top of an element.
struct TModelLabel {
    double X = 0;
    double Y = 0;
    std::string Text;
};

class TProfileModel {
  public:
    struct Element {
        std::unique_ptr<TKV_GetXY_Func> Func;
        int Number = 0;  // the running number it got when added or loaded
    };

    TProfileModel() = default;
    TProfileModel(const TProfileModel&) = delete;
    TProfileModel& operator=(const TProfileModel&) = delete;

    int Count() const { return static_cast<int>(FElements.size()); }
    bool Empty() const { return FElements.empty(); }
    TKV_GetXY_Func& Func(int i) const { return *FElements.at(static_cast<size_t>(i)).Func; }
    int Number(int i) const { return FElements.at(static_cast<size_t>(i)).Number; }
    // The counter of added and loaded elements (0 after Clear; deleting does not renumber).
    int RunningNumber() const { return FRunning; }

    // A new element of kind `kind` with Position x, Multiplier y and the width w (both
    // widths of an asymmetric kind); an exponent or mixing takes the shape table's default
    // (the Pearson VII exponent 1.5, the pseudo-Voigt mixing 0.5).
    // Returns its index. An unknown kind or a width the shape refuses raises rp::Error and
    // adds nothing (the running number stays as it was).
    int AddElement(int kind, double x, double y, double w);
    // Appends a function made elsewhere (a model file): takes the next running number.
    int Append(std::unique_ptr<TKV_GetXY_Func> func);
    void Delete(int i);
    // Removes every element; the running number starts again from 0.
    void Clear();

    // "№" + number + " " + caption: the text of the element's node.
    std::string NodeText(int i) const;
    // Node texts keep their number when the caption changes.
    void SetCaption(int i, const std::string& caption);
    // Symmetric kinds have codes below 256.
    bool IsSymmetric(int i) const { return Func(i).Kind() < 256; }

    // y[k] += Σ over the elements (in list order) of their value at x[k].
    void Accumulate(const double* x, double* y, size_t n) const;
    // Σ over the elements of their value at x.
    double ValueAt(double x) const;

    std::vector<TModelLabel> Labels() const;

    // The model sampled on `grid` and the residual at the points of `source` (none: the
    // residual is cleared and left empty). Both arrays are cleared first.
    void BuildModel(const TModelGrid& grid, TKV_GetXY& model) const;
    void BuildResidual(const TKV_GetXY* source, TKV_GetXY& residual) const;

  private:
    std::vector<Element> FElements;
    int FRunning = 0;
    // Buffers of the batch evaluations, kept between calls.
    mutable std::vector<double> FX, FY, FSum;
};

// Model and residual at once (the "Обновить" of the windows).
void RefreshModel(const TProfileModel& model, const TModelGrid& grid, const TKV_GetXY* source,
                  TKV_GetXY& xyModel, TKV_GetXY& residual);

// ---- parameter editor ----------------------------------------------------------------------

// Parameter p as the editor lists it: name + " = " + value in general format.
std::string ParamLine(const TKV_GetXY_Func& f, int p, char sep);
std::vector<std::string> ParamLines(const TKV_GetXY_Func& f, char sep);

// Which of the three independent steps of "Принять" failed; each failed step put the old
// value, step or mode back.
struct TParamEditResult {
    bool ValueOk = true;
    bool StepOk = true;
    bool ModeOk = true;
};
// Value := valueText, step := stepText (numbers with `sep` or the point), mode := mode
// (0..5); each on its own. An index outside the element's parameters changes nothing.
TParamEditResult ApplyParamEdit(TKV_GetXY_Func& f, int p, const std::string& valueText,
                                const std::string& stepText, int mode, char sep);

// Labels of the modification modes 0..5.
std::vector<std::string> ParamModeLabels();

// ---- division ------------------------------------------------------------------------------

// Scale of the correction steps in pass i (from 1).
double DivisionScale(int pass);

// One pass: every element (in list order) runs its correction step against `residual` with
// Apply and the pass's scale; `line` receives the pass number, then per element its caption
// and one ParamLine per parameter. The residual is not refreshed here.
void DivisionPass(TProfileModel& model, int pass, TKV_GetXY& residual, char sep,
                  const std::function<void(const std::string&)>& line);

// How the division refines the model.
struct TDivisionOptions {
    std::string Method = "kvorn";  // "kvorn" correction passes, "lm" Levenberg-Marquardt
    int Passes = 20;               // passes (at least 1), or the LM iteration limit
    int Weight = wtOne;            // TWeightKind of the residual's measure and of LM
    std::vector<double> Sigma;     // per point of the source, for wtColumn
};

// What the division reached: the statistics of the kept model against the source, the pass
// after which the residual last fell (0: none did, the start model is kept), and each
// element's numbers with their standard errors (of the parameters whose mode is not 0).
struct TDivisionResult {
    TFitStatistics Stats;
    int BestPass = 0;
    std::vector<TLineResult> Elements;
};

// The division: a refresh, then for "kvorn" passes 1 … max(1, Passes), each followed by a
// refresh. The passes keep the best model seen: a pass after which the weighted sum of
// squared residuals grew, or a height became negative, is undone (the memo says so; a
// negative width is turned round, the same curve), so the residual never grows from pass
// to pass, and a last memo line says after which pass it stopped falling. "lm" fits
// every parameter whose mode is not 0 ("Запрещена") by Levenberg-Marquardt instead and
// writes the elements once. Either way the memo ends with the fit's report (FitReport). A
// source without points raises rp::Error (there is nothing to divide) before anything
// changes. `afterPass` (optional) runs after each pass's refresh. `progress` (optional)
// receives the passes (iterations) done over those to do; when it asks to stop, the division
// raises rp::Cancelled, the elements holding the best model of the passes done.
TDivisionResult RunDivisionFit(TProfileModel& model, const TModelGrid& grid,
                               const TKV_GetXY& source, TKV_GetXY& xyModel, TKV_GetXY& residual,
                               const TDivisionOptions& options, char sep,
                               const std::function<void(const std::string&)>& line,
                               const std::function<void(int pass)>& afterPass = {},
                               const TProgressSink& progress = {});
// The correction passes with unit weights (RunDivisionFit with "kvorn" and maxIter passes).
void RunDivision(TProfileModel& model, const TModelGrid& grid, const TKV_GetXY& source,
                 TKV_GetXY& xyModel, TKV_GetXY& residual, int maxIter, char sep,
                 const std::function<void(const std::string&)>& line,
                 const std::function<void(int pass)>& afterPass = {},
                 const TProgressSink& progress = {});

}  // namespace rp
