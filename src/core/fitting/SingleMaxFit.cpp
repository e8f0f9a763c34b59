/*
 * Measures one diffraction peak with three direct estimators and four Cauchy-type profile fits,
 * then turns the numbers into a result table and memo lines. Calculate drives the work: the data
 * maximum and the parabola vertex run first, because PrepareData takes from them the base
 * position, height and width that the fits scale. Each fit loads its trial values into its own
 * shape object, and RunFit reads the end point back from that shape, so the vector loaded last is
 * the answer. The memo reads the table as well as the result, so the table's rows must be written
 * before it.
 */
#include "core/fitting/SingleMaxFit.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/DecomposeKernels.h"
#include "core/fitting/SumModel.h"

namespace rp {

namespace {

// Fixed facts of one fit: its table row, its label before Tr, and whether it has separate left and
// right widths. asym also sets the length of the trial vector: 4 factors with it, 3 without.
struct TFitDesc {
    int row;
    const char* label;
    bool asym;
};

// Rows 4..7 of the table, in the order of TSingleMaxFit::TFitIndex.
constexpr TFitDesc kFits[4] = {
    {4, "Симм. Коши^2", false},
    {5, "Симм. Коши", false},
    {6, "Асимм. Коши^2", true},
    {7, "Асимм. Коши", true},
};

std::string F5(double v, char sep) {
    return FormatFixed(v, 5, 12, sep);
}
std::string F2(double v, char sep) {
    return FormatFixed(v, 2, 12, sep);
}

// The label takes column 0, so the cell texts shift by one: cells[0] lands in column 1.
void WriteEstimateRow(TStringGrid& table, int row, const std::string& label, const TPeakEstimate& e,
                      double lambda, char sep) {
    table.SetCell(0, row, label);
    const std::vector<std::string> cells = PeakEstimateCells(e, lambda, sep);
    for (size_t c = 0; c < cells.size(); ++c) table.SetCell(int(c) + 1, row, cells[c]);
}

}  // namespace

std::vector<std::string> SingleMaxTableHeader() {
    return {Tr("Вариант расчета"), Tr("Положение\r\nПика"), Tr("Межплоск."),
            Tr("Интенсив."),       Tr("Полуширина"),        Tr("Асимметрия")};
}

TStringGrid SingleMaxTable() {
    TStringGrid g(kSingleMaxCols, kSingleMaxRows);
    g.FixedRows = 1;
    g.FixedCols = 1;
    const std::vector<std::string> h = SingleMaxTableHeader();
    // Indexes the header by column without a check, so SingleMaxTableHeader must return at least
    // kSingleMaxCols texts.
    for (int c = 0; c < kSingleMaxCols; ++c) g.SetCell(c, 0, h[static_cast<size_t>(c)]);
    return g;
}

// Configures the estimators, all twelve direct-search minimisers and the four shapes once. The
// minimisers' callbacks capture this, so the object must stay at its address, which the deleted
// copy operations ensure.
TSingleMaxFit::TSingleMaxFit() {
    CalcMaxSt.Caption = Tr("По данным графика");
    CalcMaxPar.Caption = Tr("Вершина параболы");
    CalcMaxPar.YFrameEnabled = 1;
    CalcMaxCT.Caption = Tr("Центр тяжести");
    CalcMaxCT.YFrameEnabled = 1;

    const char* names[4] = {"opti", "opti2", "opti3", "opti4"};
    for (int i = 0; i < 4; ++i) {
        Minimiser(i).Name = names[i];
        NelderMead[i].Name = "opti46_" + std::to_string(i + 1);
        Powell[i].Name = "opti108_" + std::to_string(i + 1);
    }
    // Runs over three methods times four fits: k 0..3 is Hooke-Jeeves, 4..7 Nelder-Mead, 8..11
    // Powell, and k % 4 is the fit. For example k = 6 configures NelderMead[2], the asymmetric
    // Cauchy^2 fit, with a limit of 3000.
    for (int k = 0; k < 12; ++k) {
        const int i = k % 4;
        TKV_Optimization_Many& o = k < 4   ? static_cast<TKV_Optimization_Many&>(Minimiser(i))
                                   : k < 8 ? static_cast<TKV_Optimization_Many&>(NelderMead[i])
                                           : static_cast<TKV_Optimization_Many&>(Powell[i]);
        o.Max_Iteration = i < 2 ? 2000 : 3000;
        o.Min_Error = 1e-7;
        o.Min_Step = 1e-7;
        o.SetUni_Step(0.2);
        // Called for a trial vector p: stores its target in the minimiser, then tracks the best
        // admissible vector and reports progress. The fit index i is captured by value, since the
        // loop variable is gone when the search runs.
        o.OnCalcTarget = [this, i](TKV_Optimization& owner, const TOptParams& p) {
            const double t = Target(i, p);
            owner.TargetValue = t;
            if (FTrackBest) {
                TOptParams q(p.begin(), p.begin() + (kFits[i].asym ? 4 : 3));
                // MendVector must come first, as it both repairs the widths in the copy q and
                // rejects a negative height. The target t computed for p also holds for q, because
                // turning a width round leaves the curve unchanged. An empty FBestOk means
                // FBestOkValue is not yet valid.
                if (MendVector(q) && (FBestOk.empty() || t < FBestOkValue)) {
                    FBestOkValue = t;
                    FBestOk = std::move(q);
                }
            }
            if (FProgress) {
                // Share of the evaluation limit used by this fit, or a fixed half when there is no
                // limit. Each fit fills a quarter of the bar: fit 2 at 1500 of 3000 reports (2 +
                // 0.5) / 4 = 0.625. The cap at 1 stops a fit that overruns its limit from entering
                // the next quarter.
                const double done =
                    owner.Max_Iteration > 0
                        ? static_cast<double>(owner.IterCount()) / owner.Max_Iteration
                        : 0.5;
                ReportProgress(FProgress, (i + std::min(done, 1.0)) / 4);
            }
        };
    }

    Koshi2.Name = "Koshi2";
    Koshi2.SetCaption(Tr("Симм.  Коши^2"));
    Koshi1.Name = "Koshi1";
    Koshi1.SetCaption(Tr("Симм. Коши"));
    Koshi2A.Name = "Koshi2A";
    Koshi2A.SetCaption(Tr("Асимметричный модифицированный Коши"));
    Koshi1A.Name = "Koshi1A";
    Koshi1A.SetCaption(Tr("Асимм. Коши"));
    for (TKV_GetXY_Func* f :
         {static_cast<TKV_GetXY_Func*>(&Koshi2), static_cast<TKV_GetXY_Func*>(&Koshi1)}) {
        f->SetWidth_LR(1);
        f->SetMultiplier(1);
    }
    for (TKV_GetXY_Func* f :
         {static_cast<TKV_GetXY_Func*>(&Koshi2A), static_cast<TKV_GetXY_Func*>(&Koshi1A)}) {
        f->SetWidth_Left(1);
        f->SetWidth_Right(1);
        f->SetMultiplier(1);
    }
}

TKV_Optimization_39& TSingleMaxFit::Minimiser(int which) {
    switch (which) {
        case fitKoshi2:
            return opti;
        case fitKoshi1:
            return opti2;
        case fitKoshi2A:
            return opti3;
        default:
            return opti4;
    }
}

TKV_Optimization_Many& TSingleMaxFit::DirectSearch(int which, const std::string& method) {
    if (method == "opti46") return NelderMead[which];
    if (method == "opti108") return Powell[which];
    return Minimiser(which);
}

TKV_GetXY_Func& TSingleMaxFit::Shape(int which) {
    switch (which) {
        case fitKoshi2:
            return Koshi2;
        case fitKoshi1:
            return Koshi1;
        case fitKoshi2A:
            return Koshi2A;
        default:
            return Koshi1A;
    }
}

void TSingleMaxFit::SetSource(TKV_GetXY* xy) {
    FSource = xy;
    CalcMaxSt.SetSource(xy);
    CalcMaxPar.SetSource(xy);
    CalcMaxCT.SetSource(xy);
}

void TSingleMaxFit::SetCurves(TKV_GetXY* koshi2, TKV_GetXY* koshi1, TKV_GetXY* koshi2a,
                              TKV_GetXY* koshi1a) {
    FCurves[0] = koshi2;
    FCurves[1] = koshi1;
    FCurves[2] = koshi2a;
    FCurves[3] = koshi1a;
}

// Must run after CalcMaxSt and CalcMaxPar, whose results become the base values. It also sizes FF
// to the number of points, because Target uses it as the output buffer for the shape's values.
void TSingleMaxFit::PrepareData() {
    FX.clear();
    FY.clear();
    if (FSource) FSource->GetXYVectors(FX, FY);
    FF.assign(FX.size(), 0.0);
    FWeights.clear();
    if (FOptions.Weight != wtOne) FWeights = FitWeights(FOptions.Weight, FY, FOptions.Sigma);
    // The 1 is a constant start value of the sum, not a weight.
    FDenominator = 1;
    // With unit weights and y = {3, 4} the sum is 1 + 9 + 16 = 26. Starting from 1 also keeps the
    // division in Target defined when every intensity is zero.
    for (size_t i = 0; i < FY.size(); ++i)
        FDenominator += (FWeights.empty() ? 1.0 : FWeights[i]) * FY[i] * FY[i];
    FP0 = CalcMaxSt.XMax();
    FI0 = CalcMaxSt.YMax();
    FW0 = CalcMaxPar.HalfWidth();
}

// Turns relative factors into real shape parameters, in the order position, height, width(s). With
// FP0 = 30 a factor of 1.01 places the peak at 30.3, and a vector of ones gives the base values
// themselves.
void TSingleMaxFit::LoadParams(int which, const TOptParams& p) {
    TKV_GetXY_Func& f = Shape(which);
    f.SetPosition(p[0] * FP0);
    f.SetMultiplier(p[1] * FI0);
    if (kFits[which].asym) {
        f.SetWidth_Left(p[2] * FW0);
        f.SetWidth_Right(p[3] * FW0);
    } else {
        f.SetWidth_LR(p[2] * FW0);
    }
}

// The divisor does not depend on p, so it scales the target without moving its minimum. The shape
// keeps p afterwards, and RunDirectSearch relies on this side effect.
double TSingleMaxFit::Target(int which, const TOptParams& p) {
    LoadParams(which, p);
    return SquaredMisfit(Shape(which), FX.data(), FY.data(),
                         FWeights.empty() ? nullptr : FWeights.data(), FF.data(), FX.size()) /
           FDenominator;
}

// Each data interval yields ten points, starting at its left end: between 20.0 and 20.1, s = 3
// gives 20.03. A profile of 3 points gives 20 curve points.
void TSingleMaxFit::SampleCurve(TKV_GetXY_Func& shape, const TKV_GetXY& data, TKV_GetXY& curve) {
    curve.Clear();
    const int n = data.Count();
    // Has to precede the reserve below: for an empty profile n - 1 is negative and would become a
    // huge size_t.
    if (n < 2) return;
    std::vector<double> xs;
    xs.reserve(static_cast<size_t>(n - 1) * 10);
    for (int r = 1; r < n; ++r) {
        const double x0 = data.GetX(r - 1), x1 = data.GetX(r);
        for (int s = 0; s < 10; ++s) xs.push_back(x0 + s * (x1 - x0) / 10);
    }
    std::vector<double> ys(xs.size());
    shape.EvaluateBatch(xs.data(), ys.data(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) curve.AddXY(xs[i], ys[i]);
}

// Entries from index 2 on are widths. The sign is tested on the product with FW0, so the resulting
// width, not the factor, ends up non-negative. The widths are turned round even when the height
// check then returns false.
bool TSingleMaxFit::MendVector(TOptParams& p) const {
    for (size_t j = 2; j < p.size(); ++j)
        if (p[j] * FW0 < 0) p[j] = -p[j];  // (w/2)^2: the same curve
    return p[1] * FI0 >= 0;
}

// Runs the chosen minimiser from the base values and leaves the accepted vector in the fit's
// shape, where RunFit picks it up.
void TSingleMaxFit::RunDirectSearch(int which, TSingleFitResult& r) {
    TKV_Optimization_Many& o = DirectSearch(which, FOptions.Method);
    const int count = kFits[which].asym ? 4 : 3;
    o.SetParamCount(count);
    // Resets all factors on every run, so a refresh does not start from the end point of the
    // previous one.
    for (int i = 0; i < count; ++i) o.SetParam(i, 1.0);
    o.Min_Error = 1e-7;
    // Replaces the step of 0.2 set in the constructor before each search.
    o.SetUni_Step(0.05);
    FTrackBest = true;
    FBestOk.clear();
    // Switches tracking off on every way out, including the exception raised when progress asks to
    // stop. Later calls of the callback then leave FBestOk alone.
    struct TReset {
        bool& b;
        ~TReset() { b = false; }
    } reset{FTrackBest};
    o.Execute();

    // Hooke-Jeeves ends on its base point, the best vector it evaluated; the simplex and
    // Powell's line searches may end elsewhere, so theirs is the best admissible vector they
    // evaluated when the end point is worse. A negative width is the same curve as its
    // absolute value; with a negative height the best admissible vector is taken instead.
    TOptParams end(o.Params.begin(), o.Params.begin() + count);
    TOptParams mended = end;
    // Compares the objects rather than the method text, because DirectSearch falls back to
    // Hooke-Jeeves for any unknown key.
    const bool hookeJeeves = &o == &Minimiser(which);
    if (MendVector(mended)) {
        // Calling Target here loads the mended end point into the shape, so the branch below must
        // load FBestOk over it. With an equal target the end point is kept.
        if (!hookeJeeves && !FBestOk.empty() && FBestOkValue < Target(which, mended)) {
            LoadParams(which, FBestOk);
        } else {
            if (mended != end) LoadParams(which, mended);
            r.Stats.Mended = mended != end;
        }
    } else if (!FBestOk.empty()) {
        LoadParams(which, FBestOk);
        r.Stats.Mended = true;
    }
    r.Stats.Method =
        FOptions.Method == "opti46" || FOptions.Method == "opti108" ? FOptions.Method : "opti";
    r.Stats.Evaluations = o.IterCount();
    r.Stats.Iterations = o.IterCount();
    // Only a count above a positive limit means the search was cut off: with a limit of 2000, a
    // count of 2000 still reads as converged and 2001 does not.
    r.Stats.Converged = !(o.IterCount() > o.Max_Iteration && o.Max_Iteration > 0);
    r.Stats.Stop = r.Stats.Converged ? Tr("остановлен критерием самого метода")
                                     : Tr("достигнут предел вычислений");
}

void TSingleMaxFit::RunLevenbergMarquardt(int which, TSingleFitResult& r) {
    // The base values themselves are the start.
    TKV_GetXY_Func& f = Shape(which);
    // A vector of ones puts P0, I0 and W0 into the shape. From there the fit works on the shape's
    // real parameters, not on factors.
    LoadParams(which, TOptParams(kFits[which].asym ? 4 : 3, 1.0));
    TSumModel m;
    m.Terms.push_back(
        {&f, kFits[which].asym ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2}});
    TLmOptions o;
    // Maps this fit's own progress into its quarter: which = 1 at 0.5 gives 0.375. The sink's
    // answer is passed back so that a stop request reaches the fit.
    if (FProgress)
        o.Progress = [this, which](double done) { return FProgress((which + done) / 4); };
    r.Stats = FitLevenbergMarquardt(m, FX, FY, FWeights, o);
}

// Runs one fit, then derives every reported number from the shape, so all methods are judged in
// the same way.
void TSingleMaxFit::RunFit(int which, TSingleFitResult& r, double lambda) {
    r = TSingleFitResult();
    r.Label = Tr(kFits[which].label);
    if (FOptions.Method == "lm")
        RunLevenbergMarquardt(which, r);
    else
        RunDirectSearch(which, r);

    // Statistics and errors at the end point, whichever method reached it.
    TKV_GetXY_Func& f = Shape(which);
    TSumModel m;
    m.Terms.push_back(
        {&f, kFits[which].asym ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2}});
    std::vector<double> model(FX.size());
    m.Evaluate(FX.data(), model.data(), model.size());
    // Adds to the r.Stats that the method has already begun to fill, and must precede the next
    // line, which scales the errors with Chi2Red.
    ComputeStatistics(FY, model, FWeights, static_cast<int>(m.ParamCount()), r.Stats);
    r.Line = LineResultOf(m, 0, FitErrors(m, FX, FWeights, r.Stats.Chi2Red));
    r.Done = true;
    r.Position = f.Position();
    r.Spacing = InterplanarSpacing(f.Position(), lambda);
    r.Intensity = f.Multiplier();
    // For widths 0.2 on the left and 0.3 on the right the half-width is 0.25 and the asymmetry
    // about 0.667. A symmetric fit leaves Asymmetry at NaN, which SingleFitCells shows as an empty
    // cell.
    if (kFits[which].asym) {
        r.HalfWidth = (f.Width_Left() + f.Width_Right()) / 2;
        r.Asymmetry = f.Width_Left() / f.Width_Right();
    } else {
        r.HalfWidth = f.Width_LR();
    }
    // Comes last because the verdict needs both the line's results and the statistics.
    r.Failure = FitFailure({r.Line}, {}, r.Stats, FX);
}

std::vector<std::string> SingleFitCells(const TSingleFitResult& f, char sep) {
    return {F5(f.Position, sep), F5(f.Spacing, sep), F2(f.Intensity, sep), F5(f.HalfWidth, sep),
            std::isnan(f.Asymmetry) ? std::string() : F5(f.Asymmetry, sep)};
}

std::vector<std::string> SingleMaxReport(const TSingleMaxResult& r, char sep) {
    std::vector<std::string> out;
    for (const TSingleFitResult& f : r.Fits) {
        if (!f.Done) continue;
        out.push_back(f.Label + ":");
        for (const std::string& l : FitReport(f.Stats, {f.Line}, {}, {}, sep))
            out.push_back("  " + l);
        if (f.Failed()) out.push_back("  " + Tr("Подгонка не удалась: %1", f.Failure));
    }
    return out;
}

void SingleMaxToTable(const TSingleMaxResult& r, TStringGrid& table, char sep) {
    WriteEstimateRow(table, 1, Tr("По графику"), r.Max, r.Lambda, sep);
    if (r.Parabola.Ok()) WriteEstimateRow(table, 2, r.Parabola.Caption, r.Parabola, r.Lambda, sep);
    if (r.Centroid.Ok()) WriteEstimateRow(table, 3, r.Centroid.Caption, r.Centroid, r.Lambda, sep);
    for (int i = 0; i < 4; ++i) {
        const TSingleFitResult& f = r.Fits[i];
        // A skipped row keeps its earlier texts, so a table that is reused can still show an older
        // fit here.
        if (!f.Done || f.Failed()) continue;
        const int row = kFits[i].row;
        table.SetCell(0, row, f.Label);
        const std::vector<std::string> cells = SingleFitCells(f, sep);
        for (size_t c = 0; c < cells.size(); ++c)
            table.SetCell(static_cast<int>(c) + 1, row, cells[c]);
    }
}

std::vector<std::string> SingleMaxMemo(const TSingleMaxResult& r, const TStringGrid& table,
                                       char sep) {
    std::vector<std::string> memo;
    if (r.Parabola.Ok())
        memo.push_back("A=" + F5(r.Parabola.ParA, sep) + "  B=" + F5(r.Parabola.ParB, sep) +
                       "  C=" + F5(r.Parabola.ParC, sep));
    if (!r.FitsRun)
        memo.push_back(Tr("Полуширина максимума не определена: профили Коши не подбирались"));
    // Copies the table's current texts, so rows that this refresh did not write appear with
    // whatever they held before.
    for (int row = 1; row <= 7; ++row) {
        std::string line = table.Cell(0, row) + ": ";
        for (int c = 1; c <= 5; ++c) line += table.Cell(c, 0) + "=" + table.Cell(c, row) + "  ";
        memo.push_back(line);
    }
    return memo;
}

// Collects everything in a local result and moves it into FResult at the end, so a cancelled run
// leaves the previous numbers in place.
bool TSingleMaxFit::Calculate(double lambda, const TProgressSink& progress) {
    if (!CalcMaxSt.Execute()) return false;
    TSingleMaxResult result;
    result.Lambda = lambda;
    result.Max = CalcMaxSt.Result();
    for (int i = 0; i < 4; ++i) result.Fits[i].Label = Tr(kFits[i].label);
    FProgress = progress;
    // Drops the caller's sink on return and on exceptions alike, so no callback can use it after
    // the refresh.
    struct TReset {
        TProgressSink& p;
        ~TReset() { p = nullptr; }
    } reset{FProgress};

    // The threshold follows the data maximum, so CalcMaxSt has to run first: a peak of 1000 gives
    // 650 here and 500 for the centre of gravity below.
    CalcMaxPar.Min_Y = 0.65 * CalcMaxSt.YMax();
    CalcMaxPar.Execute();
    result.Parabola = CalcMaxPar.Result();

    PrepareData();
    // A width factor on a zero (or unknown) half-width would give every trial shape a zero
    // width, for which the shapes are not defined.
    result.FitsRun = FW0 != 0 && std::isfinite(FW0);
    if (result.FitsRun)
        for (int which = 0; which < 4; ++which) RunFit(which, result.Fits[which], lambda);
    // The curves only once every fit has run: a stopped refresh leaves them as they were.
    for (int which = 0; which < 4; ++which) {
        TKV_GetXY* curve = FCurves[which];
        if (!curve) continue;
        if (result.Fits[which].Done && !result.Fits[which].Failed() && FSource)
            SampleCurve(Shape(which), *FSource, *curve);
        else
            curve->Clear();
    }

    CalcMaxCT.Min_Y = 0.5 * CalcMaxSt.YMax();
    CalcMaxCT.Execute();
    result.Centroid = CalcMaxCT.Result();
    FResult = std::move(result);
    return true;
}

bool TSingleMaxFit::Refresh(TStringGrid& table, std::vector<std::string>& memo, double lambda,
                            char sep, const TProgressSink& progress) {
    // Returns before table or memo is touched when no maximum was found.
    if (!Calculate(lambda, progress)) return false;
    SingleMaxToTable(FResult, table, sep);
    for (std::string& l : SingleMaxMemo(FResult, table, sep)) memo.push_back(std::move(l));
    return true;
}

// Uses a temporary fit without curves, so only numbers and texts come back. The result is copied
// out before the fit is destroyed, and a missing maximum becomes an Error carrying the estimator's
// code.
TSingleMaxMeasure MeasureSingleMax(TKV_GetXY& xy, const TSingleMaxOptions& options, double lambda) {
    TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.SetOptions(options);
    TSingleMaxMeasure m;
    m.Table = SingleMaxTable();
    if (!fit.Refresh(m.Table, m.Memo, lambda, '.'))
        throw Error(Tr("Максимум не найден (код ошибки %1)", fit.CalcMaxSt.ErrorCode()));
    m.Result = fit.Result();
    return m;
}

}  // namespace rp
