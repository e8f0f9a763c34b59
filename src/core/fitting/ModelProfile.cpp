/*
 * Keeps the list of profile elements, sums them into the model and residual series, and fits their
 * parameters to a source array. RunDivisionFit ties this together: RefreshModel turns the
 * parameters into the two series, and the method "kvorn" feeds the residual back into the
 * elements' own step estimates, pass by pass, while "lm" gives the same function objects to
 * FitLevenbergMarquardt. The fit works through pointers to the model's functions, so elements must
 * not be added or deleted while it runs. Even the const Build methods write to the shared buffers
 * FX, FY and FSum, so one model must not be built from two threads at once.
 */
#include "core/fitting/ModelProfile.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/SumModel.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

// Points evaluated at once: the buffers stay small whatever the length of the arrays.
constexpr size_t kChunk = 4096;

// The most points a model curve may have (a few hundred megabytes of series storage).
constexpr long long kMaxModelPoints = 10'000'000;

}  // namespace

// ---- elements ------------------------------------------------------------------------------

int TProfileModel::AddElement(int kind, double x, double y, double w) {
    // An unknown kind throws before anything is appended, so the model stays as it was.
    std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(kind);
    const TShapeEntry* e = FindShape(kind);
    if (!f || !e) throw Error(Tr("Неизвестный тип элемента профиля: %1", kind));
    f->SetPosition(x);
    f->SetMultiplier(y);
    // Both widths of an asymmetric kind take w; an exponent or mixing its default (1.5 for
    // the Pearson VII).
    f->SetParam(2, w);
    if (e->Asymmetric) f->SetParam(3, w);
    // Widths begin at index 2, so the exponent or mixing follows at 3, or at 4 when there are two
    // widths. A kind with no more parameters than that has none to set.
    const int extra = e->Asymmetric ? 4 : 3;
    if (e->ParamCount() > extra) f->SetParam(extra, e->Params.back().Default);
    return Append(std::move(f));
}

// Takes ownership and returns the new index. The running number is separate from the index and
// survives deletions: after deleting the second of three elements, the next one gets number 4.
// FRunning rises after push_back, so a failed insertion uses up no number.
int TProfileModel::Append(std::unique_ptr<TKV_GetXY_Func> func) {
    if (!func) throw Error(Tr("Нет элемента профиля"));
    FElements.push_back({std::move(func), FRunning + 1});
    ++FRunning;
    return Count() - 1;
}

// Later elements move down one index but keep their numbers. An index out of range is ignored.
void TProfileModel::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    FElements.erase(FElements.begin() + i);
}

// Numbering begins again at 1, which Delete does not bring about even when it removes the last
// element.
void TProfileModel::Clear() {
    FElements.clear();
    FRunning = 0;
}

std::string TProfileModel::NodeText(int i) const {
    return Tr("№%1", Number(i)) + " " + Func(i).Caption();
}

void TProfileModel::SetCaption(int i, const std::string& caption) {
    Func(i).SetCaption(caption);
}

// ---- evaluation ----------------------------------------------------------------------------

void TProfileModel::Accumulate(const double* x, double* y, size_t n) const {
    // Adds to y, so the callers set their sums to 0 first.
    for (const Element& e : FElements) e.Func->AccumulateBatch(x, y, n);
}

double TProfileModel::ValueAt(double x) const {
    double s = 0;
    for (const Element& e : FElements) s += e.Func->GetY_for_X(x);
    return s;
}

std::vector<TModelLabel> TProfileModel::Labels() const {
    std::vector<TModelLabel> out;
    out.reserve(FElements.size());
    for (const Element& e : FElements)
        out.push_back({e.Func->Position(), e.Func->Multiplier(), e.Func->Caption()});
    return out;
}

// The size check comes before Clear, so a refused grid leaves the old curve standing. A count of 0
// or less gives an empty curve.
void TProfileModel::BuildModel(const TModelGrid& grid, TKV_GetXY& model) const {
    if (grid.Count > kMaxModelPoints)
        throw Error(Tr("Слишком много точек модельного профиля: %1 (не более %2)", grid.Count,
                       kMaxModelPoints));
    model.Clear();
    const size_t total = grid.Count > 0 ? static_cast<size_t>(grid.Count) : 0;
    FX.resize(kChunk);
    FSum.resize(kChunk);
    for (size_t start = 0; start < total; start += kChunk) {
        const size_t n = std::min(kChunk, total - start);
        for (size_t k = 0; k < n; ++k) {
            // Computed from the point's index rather than by repeated addition, so rounding does
            // not build up along the curve. Point 5000 falls in the second chunk as 4096 + 904 and
            // lies at X1 + 5000 * Step.
            FX[k] = grid.X1 + static_cast<double>(start + k) * grid.Step;
            FSum[k] = 0;
        }
        Accumulate(FX.data(), FSum.data(), n);
        for (size_t k = 0; k < n; ++k) model.AddXY(FX[k], FSum[k]);
    }
}

// Source minus model at the source's own abscissas, so the model grid has no influence. The
// residual is cleared before the source is read and so must not be the same object. A null source
// leaves it empty.
void TProfileModel::BuildResidual(const TKV_GetXY* source, TKV_GetXY& residual) const {
    residual.Clear();
    if (!source) return;
    const size_t total = static_cast<size_t>(std::max(0, source->Count()));
    FX.resize(kChunk);
    FY.resize(kChunk);
    FSum.resize(kChunk);
    for (size_t start = 0; start < total; start += kChunk) {
        const size_t n = std::min(kChunk, total - start);
        for (size_t k = 0; k < n; ++k) {
            const int i = static_cast<int>(start + k);
            FX[k] = source->GetX(i);
            FY[k] = source->GetY(i);
            FSum[k] = 0;
        }
        Accumulate(FX.data(), FSum.data(), n);
        for (size_t k = 0; k < n; ++k) residual.AddXY(FX[k], FY[k] - FSum[k]);
    }
}

// BuildModel goes first because it may refuse the grid, and then the residual is untouched as
// well.
void RefreshModel(const TProfileModel& model, const TModelGrid& grid, const TKV_GetXY* source,
                  TKV_GetXY& xyModel, TKV_GetXY& residual) {
    model.BuildModel(grid, xyModel);
    model.BuildResidual(source, residual);
}

// ---- parameter editor ----------------------------------------------------------------------

std::string ParamLine(const TKV_GetXY_Func& f, int p, char sep) {
    return f.ParamName(p) + " = " + FormatGeneral(f.GetParam(p), sep, 15);
}

std::vector<std::string> ParamLines(const TKV_GetXY_Func& f, char sep) {
    std::vector<std::string> out;
    out.reserve(size_t(f.ParamCount()));
    for (int p = 0; p < f.ParamCount(); ++p) out.push_back(ParamLine(f, p, sep));
    return out;
}

// Value, step and mode are handled one after another, and a bad text in one does not keep the
// others from being stored; the flags tell which were refused. An index out of range changes
// nothing.
TParamEditResult ApplyParamEdit(TKV_GetXY_Func& f, int p, const std::string& valueText,
                                const std::string& stepText, int mode, char sep) {
    TParamEditResult r;
    if (p < 0 || p >= f.ParamCount()) return r;
    const double oldValue = f.GetParam(p);
    try {
        f.SetParam(p, ParseNumber(valueText, sep));
    } catch (const Error&) {
        try {
            // Written again in case SetParam had already changed the function before it threw.
            f.SetParam(p, oldValue);
        } catch (const Error&) {
            // The old value was accepted before; nothing else to restore.
        }
        r.ValueOk = false;
    }
    const double oldStep = f.ParamStep(p);
    double step = 0;
    if (TryParseNumber(stepText, step, sep)) {
        f.SetParamStep(p, step);
    } else {
        f.SetParamStep(p, oldStep);
        r.StepOk = false;
    }
    if (mode >= 0 && mode <= 5)
        f.SetParamMode(p, mode);
    else
        r.ModeOk = false;
    return r;
}

// A label's place in the list is its mode number, 0 to 5, the range ApplyParamEdit accepts, so the
// order must not change. The first, "forbidden", is the mode that FreeParameters keeps out of the
// fit.
std::vector<std::string> ParamModeLabels() {
    return {Tr("Запрещена"), Tr("Нормальная"), Tr("Половинная"),
            Tr("Десятина"),  Tr("Удвоенная"),  Tr("Десятикратная")};
}

// ---- division ------------------------------------------------------------------------------

double DivisionScale(int pass) {
    // Falls slowly with the pass number: about 0.246 for pass 1 and 0.183 for pass 10.
    return 1 / std::sqrt(1.5 * pass + 15);
}

// Runs the elements' step estimates one after another without rebuilding the residual from the
// changed parameters in between. The caller must call RefreshModel afterwards, or the series no
// longer match the elements.
void DivisionPass(TProfileModel& model, int pass, TKV_GetXY& residual, char sep,
                  const std::function<void(const std::string&)>& line) {
    const double scale = DivisionScale(pass);
    if (line) line(std::to_string(pass));
    for (int e = 0; e < model.Count(); ++e) {
        TKV_GetXY_Func& f = model.Func(e);
        f.EstimateSteps(residual, true, scale);
        if (!line) continue;
        line(f.Caption());
        for (int p = 0; p < f.ParamCount(); ++p) line(ParamLine(f, p, sep));
    }
}

namespace {

// The parameters and ranges of every element, to put a model back exactly.
struct TModelSnapshot {
    // Indexed by element, then by parameter. Steps and modes are not kept, so Restore does not
    // bring them back.
    std::vector<std::vector<double>> Params;
    std::vector<std::pair<double, double>> Ranges;

    explicit TModelSnapshot(const TProfileModel& m) {
        for (int e = 0; e < m.Count(); ++e) {
            const TKV_GetXY_Func& f = m.Func(e);
            std::vector<double> p;
            p.reserve(size_t(f.ParamCount()));
            for (int i = 0; i < f.ParamCount(); ++i) p.push_back(f.GetParam(i));
            Params.push_back(std::move(p));
            Ranges.emplace_back(f.RangeMin(), f.RangeMax());
        }
    }
    // The model must hold the same elements in the same order as when the snapshot was taken. The
    // range goes back last, so whatever SetParam does to it is overwritten.
    void Restore(TProfileModel& m) const {
        for (int e = 0; e < m.Count(); ++e) {
            TKV_GetXY_Func& f = m.Func(e);
            const std::vector<double>& p = Params[static_cast<size_t>(e)];
            for (int i = 0; i < f.ParamCount(); ++i) f.SetParam(i, p[static_cast<size_t>(i)]);
            f.RestoreRange(Ranges[static_cast<size_t>(e)].first,
                           Ranges[static_cast<size_t>(e)].second);
        }
    }
};

// The model with every parameter whose mode is not 0 free.
TSumModel FreeParameters(TProfileModel& m) {
    // An element with no free parameter still gets a term, because its curve belongs to the sum.
    // The terms point into the model and do not own the functions.
    TSumModel s;
    for (int e = 0; e < m.Count(); ++e) {
        TKV_GetXY_Func& f = m.Func(e);
        TFitTerm t{&f, {}};
        for (int i = 0; i < f.ParamCount(); ++i)
            if (f.ParamMode(i) != 0) t.Free.push_back(i);
        s.Terms.push_back(std::move(t));
    }
    return s;
}

// Negative widths turned round (the same curve: the shapes use the square of the half-width);
// false when a height, an exponent or a mixing left its domain.
bool MendModel(TProfileModel& m, bool& turned) {
    // Parameter 2, and 3 for an asymmetric kind, are the widths: -0.3 becomes 0.3. turned is set
    // but not cleared here, so the caller must start it at false. A kind missing from the shape
    // table keeps its widths as they are.
    TSumModel all;
    for (int e = 0; e < m.Count(); ++e) {
        TKV_GetXY_Func& f = m.Func(e);
        if (const TShapeEntry* s = FindShape(f.Kind()))
            for (int i = 2; i < (s->Asymmetric ? 4 : 3); ++i)
                if (f.GetParam(i) < 0) {
                    f.SetParam(i, -f.GetParam(i));
                    turned = true;
                }
        all.Terms.push_back({&f, {}});
    }
    return Admissible(all);
}

// Empty weights count as 1. Otherwise w needs an entry for each residual point, in the same order,
// which holds because BuildResidual follows the source's points.
double WeightedSquares(const TKV_GetXY& residual, const std::vector<double>& w) {
    double s = 0;
    for (int i = 0; i < residual.Count(); ++i) {
        const double r = residual.GetY(i);
        s += (w.empty() ? 1.0 : w[static_cast<size_t>(i)]) * r * r;
    }
    return s;
}

}  // namespace

// An empty source or an unknown method throws before an element or a series is changed. On a
// normal return the elements, xyModel and residual describe the kept model, and the result holds
// its statistics and the errors of its lines.
TDivisionResult RunDivisionFit(TProfileModel& model, const TModelGrid& grid,
                               const TKV_GetXY& source, TKV_GetXY& xyModel, TKV_GetXY& residual,
                               const TDivisionOptions& options, char sep,
                               const std::function<void(const std::string&)>& line,
                               const std::function<void(int pass)>& afterPass,
                               const TProgressSink& progress) {
    if (source.Count() <= 0) throw Error(Tr("Исходный массив не содержит точек: разделять нечего"));
    const bool lm = options.Method == "lm";
    if (!lm && options.Method != "kvorn")
        throw Error(Tr("Неизвестный метод разделения: \"%1\"", options.Method));
    std::vector<double> x, y;
    source.GetXYVectors(x, y);
    // An empty vector stands for equal weights, here and in WeightedSquares.
    const std::vector<double> w = options.Weight == wtOne
                                      ? std::vector<double>{}
                                      : FitWeights(options.Weight, y, options.Sigma);
    auto say = [&line](const std::string& text) {
        if (line) line(text);
    };
    RefreshModel(model, grid, &source, xyModel, residual);

    TDivisionResult result;
    // Modes are read once, here. The terms point at the live functions, so the statistics at the
    // end see the fitted parameters without a new model being built.
    TSumModel free = FreeParameters(model);
    if (lm) {
        say(Tr("Метод Левенберга-Марквардта"));
        TLmOptions o;
        o.MaxIterations = std::max(1, options.Passes);
        o.Progress = progress;
        result.Stats = FitLevenbergMarquardt(free, x, y, w, o);
        // The fit moved the elements through the pointers in free, so both series are out of date
        // until this call.
        RefreshModel(model, grid, &source, xyModel, residual);
        result.BestPass = result.Stats.Iterations;
        for (int e = 0; e < model.Count(); ++e) {
            const TKV_GetXY_Func& f = model.Func(e);
            say(f.Caption());
            for (int p = 0; p < f.ParamCount(); ++p) say(ParamLine(f, p, sep));
        }
        // This method reports as a single pass, whatever its number of iterations.
        if (afterPass) afterPass(1);
    } else {
        const int passes = std::max(1, options.Passes);
        // The starting model is the first best one, as pass 0. If no pass lowers the sum, the
        // model comes back to it.
        TModelSnapshot best(model);
        double bestSquares = WeightedSquares(residual, w);
        for (int i = 1; i <= passes; ++i) {
            DivisionPass(model, i, residual, sep, line);
            RefreshModel(model, grid, &source, xyModel, residual);
            // Measured before MendModel turns widths round. Turning them leaves the curve
            // unchanged, so neither the sum nor the series need working out again.
            const double squares = WeightedSquares(residual, w);
            bool turned = false;
            const bool admissible = MendModel(model, turned);
            result.Stats.Mended = result.Stats.Mended || turned || !admissible;
            if (!admissible) {
                // A negative height (or an exponent or mixing out of its range) is not a model.
                best.Restore(model);
                RefreshModel(model, grid, &source, xyModel, residual);
                say(
                    Tr("Недопустимая модель (отрицательная интенсивность): модель прохода %1 "
                       "восстановлена",
                       result.BestPass));
            } else if (squares < bestSquares) {
                // The sum must be strictly smaller; an equal or NaN sum goes to the branch that
                // restores. With sums 10, 8, 9, the third model is dropped and the next pass
                // starts again from the second, with a smaller scale.
                bestSquares = squares;
                best = TModelSnapshot(model);
                result.BestPass = i;
            } else {
                // The residual would grow: back to the best model seen.
                best.Restore(model);
                RefreshModel(model, grid, &source, xyModel, residual);
                say(Tr("Невязка не уменьшилась: модель прохода %1 восстановлена", result.BestPass));
            }
            // Called after any restoring, so the callback sees the best model so far and series
            // that match it.
            if (afterPass) afterPass(i);
            // A stop can be asked for between passes but not after the last. Four passes report
            // 0.25, 0.5 and 0.75 here, and the 1.0 follows after the loop.
            if (i < passes) {
                try {
                    ReportProgress(progress, static_cast<double>(i) / passes);
                } catch (const Cancelled&) {
                    throw;  // the elements hold the best model of the passes done
                }
            }
        }
        if (progress) progress(1.0);  // done: nothing is left to stop
        result.Stats.Method = "kvorn";
        result.Stats.Iterations = passes;
        // One for the starting model and one for each pass; refreshes after a restored model are
        // not counted.
        result.Stats.Evaluations = passes + 1;
        result.Stats.Converged = true;
        result.Stats.Stop = Tr("проходы выполнены");
        say(result.BestPass == 0 ? Tr("Проходы не уменьшили невязку: оставлена исходная модель")
            : result.BestPass == passes
                ? Tr("Невязка уменьшалась до последнего прохода (%1)", passes)
                : Tr("Невязка перестала уменьшаться после прохода %1: оставлена модель этого "
                     "прохода",
                     result.BestPass));
    }

    // Statistics and errors of the kept model.
    std::vector<double> f(x.size());
    free.Evaluate(x.data(), f.data(), f.size());
    // Must come before FitErrors, which takes the Chi2Red this call puts into the statistics.
    ComputeStatistics(y, f, w, static_cast<int>(free.ParamCount()), result.Stats);
    const TFitErrors e = FitErrors(free, x, w, result.Stats.Chi2Red);
    for (size_t k = 0; k < free.Terms.size(); ++k)
        result.Elements.push_back(LineResultOf(free, k, e));
    for (const std::string& l : FitReport(result.Stats, result.Elements, {}, {}, sep)) say(l);
    return result;
}

void RunDivision(TProfileModel& model, const TModelGrid& grid, const TKV_GetXY& source,
                 TKV_GetXY& xyModel, TKV_GetXY& residual, int maxIter, char sep,
                 const std::function<void(const std::string&)>& line,
                 const std::function<void(int pass)>& afterPass, const TProgressSink& progress) {
    // Options other than the number of passes keep their defaults, and the result is dropped; the
    // caller sees the outcome in the model, the series and the lines of text.
    TDivisionOptions o;
    o.Passes = maxIter;
    RunDivisionFit(model, grid, source, xyModel, residual, o, sep, line, afterPass, progress);
}

}  // namespace rp
