/*
 * Splits a measured profile into a sum of line shapes plus a polynomial background, by one of
 * three direct searches or by Levenberg-Marquardt. Fit checks its options, PrepareData caches the
 * points, weights and normalising sum, and SetModel builds the line functions and the list of free
 * parameters. The chosen run then moves the shared FLines and FBackground, from which MakeResult
 * takes statistics, errors and the final model. A direct search works on relative numbers, where 1
 * stands for the starting value, and is scored through Target, which needs both PrepareData and
 * SetModel first. RunDecomposition wraps the whole sequence for a caller without a fit object of
 * its own.
 */
#include "core/fitting/DecomposeFit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ParallelFor.h"
#include "core/common/TextCodec.h"
#include "core/fitting/DecomposeKernels.h"

namespace rp {

namespace {

// The component names of a shape's lines: its key with a capital first letter ("Gauss",
// "Koshi15", "Pearson_a") followed by the line's number.
std::string LinePrefix(const char* key) {
    std::string s(key);
    // toupper is undefined for negative values, hence the cast to unsigned char.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// An asymmetric shape keeps a second width right after the first, so both indices count for it.
bool IsWidthIndex(const TShapeEntry& e, int j) {
    return j == kParamWidth || (e.Asymmetric && j == kParamWidth + 1);
}

// Stored untranslated; MethodCaption passes it through Tr at each call.
constexpr const char* kLmCaption = "Метод Левенберга-Марквардта";

// Appends points to an array: a series-bound array that is empty takes them in one step
// when the abscissas ascend (the same points as one AddXY after another).
void AppendPoints(TKV_GetXY& a, const std::vector<double>& x, const std::vector<double>& y) {
    // The cast gives null for other kinds of array, which then take the point-by-point path.
    auto* s = dynamic_cast<TKV_GetXYforSeries*>(&a);
    bool ascending = true;
    // Equal neighbours count as ascending, and so do zero or one points.
    for (size_t i = 1; i < x.size() && ascending; ++i) ascending = x[i - 1] <= x[i];
    // An array that already holds points, or abscissas that step back, must go through AddXY so
    // that each point finds its place.
    if (s && s->Series() && s->Count() == 0 && ascending) {
        s->Series()->Assign(x, y);
        return;
    }
    for (size_t i = 0; i < x.size(); ++i) a.AddXY(x[i], y[i]);
}

}  // namespace

// The first three keys equal the Name values set in the constructor, by which FindMinimiser looks
// them up; "lm" has no minimiser object and is recognised by Fit itself.
const std::vector<TDecomposeChoice>& DecomposeMethods() {
    static const std::vector<TDecomposeChoice> v = {
        {"opti", "Хука-Дживса / равный шаг"},
        {"opti46", "Нелдера-Мида / равный шаг"},
        {"opti108", "Сопряженных направлений Пауэла"},
        {"lm", "Левенберга-Марквардта"},
    };
    return v;
}

// Built once, on first use, in the order of ShapeTable.
const std::vector<TDecomposeChoice>& DecomposeShapes() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        for (const TShapeEntry& e : ShapeTable()) out.push_back({e.Key, e.LineText});
        return out;
    }();
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeBackgrounds() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        // Walks the codes one by one with both ends included, so the background codes must stay
        // consecutive.
        for (int k = bgNone; k <= bgQuadratic; ++k)
            out.push_back({BackgroundKey(k), BackgroundText(k)});
        return out;
    }();
    return v;
}

const std::vector<TDecomposeChoice>& DecomposeWeights() {
    static const std::vector<TDecomposeChoice> v = [] {
        std::vector<TDecomposeChoice> out;
        // Same scheme as for backgrounds: the codes from wtOne to wtColumn must have no gaps.
        for (int k = wtOne; k <= wtColumn; ++k) out.push_back({WeightKey(k), WeightText(k)});
        return out;
    }();
    return v;
}

// ---- TDecomposeFit ----

TDecomposeFit::TDecomposeFit() {
    opti.Name = "opti";
    opti46.Name = "opti46";
    opti46.Caption = Tr("Метод оптимизации Нелдера-Мида / равный шаг");
    opti108.Name = "opti108";
    // The three minimisers share one handler. It captures this, so it is valid only while the
    // object stays at its address.
    for (TKV_Optimization* o :
         {static_cast<TKV_Optimization*>(&opti), static_cast<TKV_Optimization*>(&opti46),
          static_cast<TKV_Optimization*>(&opti108)}) {
        o->OnCalcTarget = [this](TKV_Optimization& owner, const TOptParams& p) {
            const double t = Target(p);
            // The minimiser receives the score through this field, not as a return value.
            owner.TargetValue = t;
            if (FTrackBest) {
                const auto len = static_cast<std::ptrdiff_t>(FFree.size());
                // The isnan test lets a later point replace a best value that is NaN, because t <
                // NaN is false for every t.
                if (FBest.empty() || t < FBestValue || std::isnan(FBestValue)) {
                    FBestValue = t;
                    FBest.assign(p.begin(), p.begin() + len);
                }
                TOptParams q(p.begin(), p.begin() + len);
                // A second record keeps the best point whose values lie in their domains. Turning
                // a width's sign leaves the curve unchanged, so t still belongs to the mended
                // vector.
                if (MendVector(q) &&
                    (FBestOk.empty() || t < FBestOkValue || std::isnan(FBestOkValue))) {
                    FBestOkValue = t;
                    FBestOk = std::move(q);
                }
            }
            Step(owner.IterCount(), t);
            // Progress is the share of the limit used, 250 of 1000 giving 0.25; without a limit it
            // stays at 0.5.
            if (FProgress)
                ReportProgress(FProgress,
                               owner.Max_Iteration > 0
                                   ? static_cast<double>(owner.IterCount()) / owner.Max_Iteration
                                   : 0.5);
        };
    }
}

TDecomposeFit::~TDecomposeFit() = default;

// Called on each evaluation or iteration, but passes on nothing unless Fit has switched the
// protocol on and a listener is set.
void TDecomposeFit::Step(int step, double target) {
    if (FProtocol && OnStep) OnStep(step, target);
}

// Replaces lines, start values and the free-parameter list together. LoadParams scales from
// FStart, so the model loaded here is what a vector of ones stands for.
void TDecomposeFit::SetModel(const TFitModel& m) {
    CheckModel(m);
    std::vector<std::unique_ptr<TKV_GetXY_Func>> lines;
    lines.reserve(m.Lines.size());
    for (size_t k = 0; k < m.Lines.size(); ++k) {
        const TModelLine& l = m.Lines[k];
        // The result is dereferenced unchecked, so CheckModel has to come first.
        const TShapeEntry& e = *FindShapeKey(l.Shape);
        // A line of the same shape keeps its function (a fit loads many models).
        std::unique_ptr<TKV_GetXY_Func> f;
        if (k < FLines.size() && FLines[k]->Kind() == e.Kind)
            f = std::move(FLines[k]);
        else
            f.reset(e.Create());
        // The number counts lines from 1 across shapes: a Gauss line in second place becomes
        // "Gauss2".
        f->Name = LinePrefix(e.Key) + std::to_string(k + 1);
        for (int j = 0; j < e.ParamCount(); ++j) f->SetParam(j, l.Value(j));
        lines.push_back(std::move(f));
    }
    FLines = std::move(lines);
    FStart = m;
    FFree = FreeParams(m);
    FFreeLineParams = 0;
    // Entries with a negative Line are background terms. MendVector and Target rely on the line
    // entries standing first in FFree.
    for (const TFreeParam& p : FFree) FFreeLineParams += p.Line >= 0;
    FFreeBackground = 0;
    // Counts just the leading free terms: free, free, fixed gives 2. The terms from this index up
    // are treated as fixed.
    while (FFreeBackground < m.Background.size() && m.Background[FFreeBackground].Free)
        ++FFreeBackground;
    FBackground = BackgroundValues(m);
}

// Puts the starting values back into the existing functions, without creating new ones; the
// indices match because SetModel built FLines from the same FStart.
void TDecomposeFit::LoadStart() {
    for (size_t k = 0; k < FLines.size(); ++k) {
        const TModelLine& l = FStart.Lines[k];
        for (size_t j = 0; j < l.Params.size(); ++j)
            FLines[k]->SetParam(static_cast<int>(j), l.Params[j].Value);
    }
    FBackground = BackgroundValues(FStart);
}

TFitModel TDecomposeFit::Model() const {
    // Starting from a copy of FStart keeps shapes and Free flags; just the values are overwritten.
    TFitModel m = FStart;
    for (size_t k = 0; k < FLines.size(); ++k)
        for (size_t j = 0; j < m.Lines[k].Params.size(); ++j)
            m.Lines[k].Params[j].Value = FLines[k]->GetParam(static_cast<int>(j));
    for (size_t c = 0; c < m.Background.size() && c < FBackground.size(); ++c)
        m.Background[c].Value = FBackground[c];
    return m;
}

// k counts from 1. For 0 the index wraps to a huge number, so at() throws out_of_range as it does
// for a k past the end.
TKV_GetXY_Func& TDecomposeFit::Line(int k) const {
    return *FLines.at(static_cast<size_t>(k - 1));
}

// Ignores ASCII case and returns null for an unknown key. The pointer leads to a member of this
// object, so the caller must not delete it; the cast removes the const that this const method puts
// on its members.
TKV_Optimization* TDecomposeFit::FindMinimiser(const std::string& key) const {
    const std::string name = AsciiLower(key);
    for (const TKV_Optimization* o : {static_cast<const TKV_Optimization*>(&opti),
                                      static_cast<const TKV_Optimization*>(&opti46),
                                      static_cast<const TKV_Optimization*>(&opti108)})
        if (AsciiLower(o->Name) == name) return const_cast<TKV_Optimization*>(o);
    return nullptr;
}

std::string TDecomposeFit::MethodCaption(const std::string& method) const {
    if (method == "lm") return Tr(kLmCaption);
    const TKV_Optimization* o = FindMinimiser(method);
    // An unknown key is returned as its own caption.
    return o ? o->Caption : method;
}

// Caches what Target needs for every evaluation. Ordinates 3 and -4 with unit weights give a
// normalising sum of 25 and a largest magnitude of 4.
void TDecomposeFit::PrepareData(int weight) {
    FX.clear();
    FY.clear();
    if (FData) FData->GetXYVectors(FX, FY);
    if (FX.empty()) throw Error(Tr("Массив данных пуст: разделять нечего"));
    std::vector<double> w;
    // An empty w stands for unit weights and is later handed to the kernel as a null pointer.
    if (weight != wtOne) w = FitWeights(weight, FY, FSigma);
    double s = 0, ymax = 0;
    for (size_t i = 0; i < FY.size(); ++i) {
        s += (w.empty() ? 1.0 : w[i]) * FY[i] * FY[i];
        ymax = std::max(ymax, std::fabs(FY[i]));
    }
    // Written as !(s > 0) so that NaN is refused too; Target divides by this sum.
    if (!(s > 0) || !std::isfinite(s))
        throw Error(s == 0 ? Tr("Все ординаты массива данных равны нулю: разделять нечего")
                           : Tr("Ординаты массива данных не являются конечными числами"));
    FW = std::move(w);
    FSumY2 = s;
    FModel.assign(FX.size(), 0.0);
    // Equal abscissas still count as sorted. The flag is passed on with each line when the model
    // is summed.
    FAscending = std::is_sorted(FX.begin(), FX.end());
    // Units of the background offsets of a direct search: the profile's largest value per
    // power of its abscissa range.
    const auto [lo, hi] = std::minmax_element(FX.begin(), FX.end());
    // One point, or equal abscissas throughout, would give a zero range and a division by zero
    // below.
    const double range = *hi > *lo ? *hi - *lo : 1.0;
    // A largest ordinate of 1000 over a range of 50 gives units of 1000, 20 and 0.4 for the
    // constant, linear and quadratic terms.
    FBgScale = {ymax, ymax / range, ymax / (range * range)};
}

// Turns a relative vector into real values. It works from FStart and not from the current values,
// so repeated calls do not accumulate. Extra elements are ignored, and parameters without an
// element keep their value.
void TDecomposeFit::LoadParams(const TOptParams& p) {
    for (size_t i = 0; i < FFree.size() && i < p.size(); ++i) {
        const TFreeParam& f = FFree[i];
        if (f.Line >= 0) {
            const double base = FStart.Lines[static_cast<size_t>(f.Line)].Value(f.Param);
            FLines[static_cast<size_t>(f.Line)]->SetParam(f.Param, base * p[i]);
        } else {
            // The background offsets (a vector without them leaves the background as it is).
            const auto c = static_cast<size_t>(f.Param);
            // An offset, not a factor, so that a term starting at 0 can move. With start 5, unit
            // 20 and p = 1.1 the term becomes 5 + 20 * 0.1 = 7.
            const double start = FStart.Background[c].Value;
            const double unit = c < FBgScale.size() ? FBgScale[c] : 1.0;
            FBackground[c] = start + unit * (p[i] - 1);
        }
    }
}

// Tells whether the line parameters of p lie in their domains, and changes p by making widths
// positive. It reads FFreeLineParams elements unchecked; the handler calls it after Target, which
// has refused shorter vectors. Background terms have no domain and are not looked at.
bool TDecomposeFit::MendVector(TOptParams& p) const {
    bool ok = true;
    for (size_t i = 0; i < FFreeLineParams; ++i) {
        const TFreeParam& f = FFree[i];
        // Parameters placed before the height may take any value.
        if (f.Param < kParamHeight) continue;
        const TShapeEntry& e = *FindShapeKey(FStart.Lines[static_cast<size_t>(f.Line)].Shape);
        double& q = p[i];
        const double v = FStart.Lines[static_cast<size_t>(f.Line)].Value(f.Param) * q;
        if (IsWidthIndex(e, f.Param)) {
            // A start of 0.2 with factor -1.5 gives -0.3; the factor becomes 1.5 and the width
            // 0.3.
            if (v < 0) q = -q;  // (w/2)^2: the same curve
            continue;
        }
        switch (e.Params[static_cast<size_t>(f.Param)].Domain) {
            case pdPositive:
                // A height may be zero, other positive parameters may not. NaN fails both
                // comparisons and so counts as outside.
                ok = ok && (f.Param == kParamHeight ? v >= 0 : v > 0);
                break;
            case pdUnit:
                ok = ok && v >= 0 && v <= 1;
                break;
            default:
                break;
        }
    }
    return ok;
}

double TDecomposeFit::BackgroundAt(double x) const {
    double b = 0;
    // Horner's scheme from the highest term down: coefficients 1, 2, 3 at x = 2 give 3, then 8,
    // then 17. No terms give 0.
    for (size_t c = FBackground.size(); c-- > 0;) b = b * x + FBackground[c];
    return b;
}

double TDecomposeFit::FixedBackgroundAt(double x) const {
    double b = 0;
    for (size_t c = FBackground.size(); c-- > FFreeBackground;) b = b * x + FBackground[c];
    // The loop above leaves out the factor x to the power FFreeBackground. With one free term,
    // coefficients 1, 2, 3 and x = 2 it gives 8, and this step makes it 16 = 2*2 + 3*4.
    for (size_t c = 0; c < FFreeBackground; ++c) b *= x;
    return b;
}

// Besides returning the normalised misfit, leaves the lines, background and FModel at p. After a
// search the chosen vector must therefore be loaded again.
double TDecomposeFit::Target(const TOptParams& p) {
    if (p.size() < FFreeLineParams)
        throw Error(Tr("Вектор параметров короче числа параметров линий (%1 < %2)", p.size(),
                       FFreeLineParams));
    LoadParams(p);
    const size_t n = FX.size();
    if (n < kMisfitPartsFrom) return MisfitBetween(0, n) / FSumY2;
    // A long profile in fixed parts (their starts on multiples of 8 points, as the kernels'
    // misfits), on this thread and the helpers, added in their order: the same value with
    // any number of threads.
    auto start = [n](size_t k) {
        // Clearing the low three bits rounds down to a multiple of 8, for instance 412 to 408.
        // Each part ends where the next begins, and the last one ends at n.
        return k == kMisfitParts ? n : (n * k / kMisfitParts) & ~size_t{7};
    };
    double part[kMisfitParts];
    // Each part writes to its own slot and its own stretch of FModel, so no locking is needed; the
    // lines and background must not change meanwhile.
    ParallelFor(kMisfitParts, [&](size_t k) { part[k] = MisfitBetween(start(k), start(k + 1)); });
    double sum = 0;
    for (double v : part) sum += v;
    return sum / FSumY2;
}

// Covers points a up to but not including b, with the same stretch of FModel as scratch space.
double TDecomposeFit::MisfitBetween(size_t a, size_t b) {
    const size_t n = b - a;
    double* model = FModel.data() + a;
    const double* x = FX.data() + a;
    // The lines are added on top of what is there, so the previous trial has to be wiped.
    std::fill(model, model + n, 0.0);
    // Each line only within its reach, as in the least-squares fits (SumModel.h).
    for (const auto& f : FLines)
        AccumulateLineWithinReach(*f, x, model, n, FAscending, kValueReach);
    if (!FBackground.empty())
        for (size_t i = 0; i < n; ++i) model[i] += BackgroundAt(x[i]);
    return SquaredResidual(FY.data() + a, model, FW.empty() ? nullptr : FW.data() + a, n);
}

// The terms point at the functions in FLines, so the result must not outlive them, and SetModel
// must not run while it is in use. The free background values are copied, and changes to them have
// to be copied back.
TSumModel TDecomposeFit::MakeModel() {
    TSumModel m;
    for (size_t k = 0; k < FLines.size(); ++k) {
        std::vector<int> free;
        const TModelLine& l = FStart.Lines[k];
        for (size_t j = 0; j < l.Params.size(); ++j)
            if (l.Params[j].Free) free.push_back(static_cast<int>(j));
        m.Terms.push_back({FLines[k].get(), free});
    }
    m.Background.assign(FBackground.begin(),
                        FBackground.begin() + static_cast<std::ptrdiff_t>(FFreeBackground));
    return m;
}

TDecomposeResult TDecomposeFit::MakeResult(TFitStatistics s) {
    TSumModel m = MakeModel();
    std::vector<double> f(FX.size());
    m.Evaluate(FX.data(), f.data(), f.size());
    // The sum model holds the free terms alone; the fixed ones are added so that the statistics
    // compare the full curve with FY.
    if (FFreeBackground < FBackground.size())
        for (size_t i = 0; i < f.size(); ++i) f[i] += FixedBackgroundAt(FX[i]);
    ComputeStatistics(FY, f, FW, static_cast<int>(m.ParamCount()), s);
    // Needs Chi2Red, so the statistics come first.
    const TFitErrors e = FitErrors(m, FX, FW, s.Chi2Red);
    TDecomposeResult r;
    for (size_t k = 0; k < m.Terms.size(); ++k) r.Lines.push_back(LineResultOf(m, k, e));
    r.Background = FBackground;
    r.SigmaBackground = BackgroundSigma(m, e);
    // Terms without an error estimate get NaN.
    r.SigmaBackground.resize(FBackground.size(), std::nan(""));
    r.Stats = std::move(s);
    r.Model = Model();
    // Must read r.Stats, since s has been moved from.
    r.Failure = FitFailure(r.Lines, r.Background, r.Stats, FX);
    return r;
}

TDecomposeResult TDecomposeFit::RunDirect(TKV_Optimization& o, const TDecomposeOptions& options,
                                          const TProgressSink& progress) {
    const int len = VectorLength();
    o.SetParamCount(len);
    // All ones is the starting model itself.
    for (int i = 0; i < len; ++i) o.SetParam(i, 1.0);
    o.Min_Error = options.Error;
    o.SetUni_Step(options.StartStep);
    o.Max_Iteration = options.Iterations;
    o.Min_Step = options.MinStep;
    FTrackBest = true;
    // Empty records make the first evaluation of this run the best so far, whatever values an
    // earlier run left.
    FBest.clear();
    FBestOk.clear();
    FProgress = progress;
    // Ends the tracking and drops the progress sink even when Execute throws.
    struct Reset {
        TDecomposeFit* f;
        ~Reset() {
            f->FTrackBest = false;
            f->FProgress = nullptr;
        }
    } reset{this};
    o.Execute();
    // The minimisers leave their last trial point, which for the simplex and Powell's method
    // may be worse than the best one evaluated.
    TFitStatistics s;
    // A point within the domains is preferred even if another scored lower. If a vector with
    // negative height reached 0.010 and a valid one 0.012, the second is loaded and Mended is set;
    // a turned width sign sets it as well.
    if (!FBestOk.empty()) {
        LoadParams(FBestOk);
        s.Mended = FBestOk != FBest;
    } else if (!FBest.empty()) {
        LoadParams(FBest);
    }
    s.Method = options.Method;
    s.Evaluations = o.IterCount();
    s.Iterations = o.IterCount();
    // With a limit of 500, a count of 500 still passes as converged and 501 does not; a limit of
    // zero or less never marks the run as cut off.
    s.Converged = !(o.IterCount() > o.Max_Iteration && o.Max_Iteration > 0);
    s.Stop =
        s.Converged ? Tr("остановлен критерием самого метода") : Tr("достигнут предел вычислений");
    return MakeResult(std::move(s));
}

TDecomposeResult TDecomposeFit::RunLevenbergMarquardt(const TDecomposeOptions& options,
                                                      const TProgressSink& progress) {
    TSumModel m = MakeModel();
    TLmOptions o;
    o.MaxIterations = options.Iterations;
    o.Progress = progress;
    // Reports the fitter's own figure, not divided by FSumY2 as in the direct searches.
    if (FProtocol) o.OnIteration = [this](int iteration, double wssr) { Step(iteration, wssr); };
    // Fixed background terms above the free ones are part of the data the lines are fitted to.
    std::vector<double> y = FY;
    if (FFreeBackground < FBackground.size())
        for (size_t i = 0; i < y.size(); ++i) y[i] -= FixedBackgroundAt(FX[i]);
    TFitStatistics s = FitLevenbergMarquardt(m, FX, y, FW, o);
    // The line values were fitted in place through the term pointers; the background lives in m
    // and has to be brought back before MakeResult builds its own model.
    std::copy(m.Background.begin(), m.Background.end(), FBackground.begin());
    return MakeResult(std::move(s));
}

TDecomposeResult TDecomposeFit::Fit(const TFitModel& start, const TDecomposeOptions& options,
                                    const TProgressSink& progress) {
    // This key is matched exactly, while the minimisers' keys ignore case.
    const bool lm = options.Method == "lm";
    TKV_Optimization* o = lm ? nullptr : FindMinimiser(options.Method);
    if (!lm && !o) throw Error(Tr("Неизвестный метод оптимизации: \"%1\"", options.Method));
    if (start.Lines.empty()) throw Error(Tr("В модели нет линий: разделять не на что"));
    // The free terms must be a leading run, since FFreeBackground is a single count. A fixed a0
    // with a free a1 is refused.
    for (size_t c = 1; c < start.Background.size(); ++c)
        if (start.Background[c].Free && !start.Background[c - 1].Free)
            throw Error(
                Tr("Член фона a%1 закреплен, а a%2 свободен: закреплять можно только "
                   "старшие члены",
                   c - 1, c));
    // The data first: a profile with nothing to fit leaves the model as it was.
    PrepareData(options.Weight);
    SetModel(start);

    // Other protocol values leave the steps unreported.
    FProtocol = options.Protocol == 1 || options.Protocol == 2;
    struct Reset {
        TDecomposeFit* f;
        ~Reset() { f->FProtocol = false; }
    } reset{this};
    try {
        return lm ? RunLevenbergMarquardt(options, progress) : RunDirect(*o, options, progress);
    } catch (...) {
        // The lines go back to the start (a stopped or failed run leaves no trial).
        LoadStart();
        throw;
    }
}

// Fills the drawing arrays from the current lines and background, reading the data afresh. Null
// entries in lines are skipped.
void TDecomposeFit::UpdateGraph(TKV_GetXY& model, TKV_GetXY& residual,
                                const std::vector<TKV_GetXY*>& lines, TKV_GetXY* background) {
    for (TKV_GetXY* a : lines)
        if (a) a->Exp_List_Enable = false;

    std::vector<double> x, y;
    if (FData) FData->GetXYVectors(x, y);
    const size_t n = x.size();
    // One point: the curves, the model and the residual at that abscissa alone.
    const size_t intervals = n >= 2 ? n - 1 : n;
    const int sub = n >= 2 ? 10 : 1;

    std::vector<double> xs;
    xs.reserve(intervals * static_cast<size_t>(sub));
    for (size_t i = 0; i < intervals; ++i) {
        const double x0 = x[i];
        const double dx = n >= 2 ? (x[i + 1] - x[i]) / 10 : 0;
        // Abscissas 10 and 11 give 10, 10.1 and so on to 10.9. The last data point is not among
        // them, so n points give 10 * (n - 1) abscissas.
        for (int s = 0; s < sub; ++s) xs.push_back(x0 + s * dx);
    }
    // The lines are drawn on the background.
    std::vector<double> base(xs.size(), 0.0);
    if (!FBackground.empty())
        for (size_t i = 0; i < xs.size(); ++i) base[i] = BackgroundAt(xs[i]);
    std::vector<double> fs(xs.size());
    std::vector<double> res(y), mod(intervals, 0.0);
    for (size_t i = 0; i < intervals; ++i) {
        // Every sub-th fine point falls exactly on a data abscissa.
        const double b = base[i * static_cast<size_t>(sub)];
        res[i] -= b;
        mod[i] = b;
    }
    for (size_t k = 0; k < FLines.size(); ++k) {
        TKV_GetXY_Func& f = *FLines[k];
        f.EvaluateBatch(xs.data(), fs.data(), xs.size());
        for (size_t i = 0; i < intervals; ++i) {
            const double v = fs[i * static_cast<size_t>(sub)];  // the value at x_i
            res[i] = res[i] - v;
            mod[i] = k == 0 && FBackground.empty() ? v : mod[i] + v;
        }
        if (TKV_GetXY* a = k < lines.size() ? lines[k] : nullptr) {
            a->Exp_List_Enable = true;
            a->Clear();
            // Added after the residual and model have taken the bare line value; otherwise the
            // background would be counted once per line.
            if (!FBackground.empty())
                for (size_t i = 0; i < fs.size(); ++i) fs[i] += base[i];
            AppendPoints(*a, xs, fs);
        }
    }
    // Arrays beyond the last line lose their old curve and stay disabled.
    for (size_t k = FLines.size(); k < lines.size(); ++k)
        if (TKV_GetXY* a = lines[k]) a->Clear();
    // The last point starts no interval, so it has no model value and repeats its neighbour's
    // residual.
    if (n >= 2) res[n - 1] = res[n - 2];

    residual.Clear();
    AppendPoints(residual, x, res);
    model.Clear();
    // For two or more points the model curve stops one point before the data's end.
    std::vector<double> mx(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(intervals));
    AppendPoints(model, mx, mod);
    if (background) {
        background->Clear();
        if (!FBackground.empty()) {
            std::vector<double> b(n);
            for (size_t i = 0; i < n; ++i) b[i] = BackgroundAt(x[i]);
            AppendPoints(*background, x, b);
        }
    }
}

TDecomposeRun RunDecomposition(TKV_GetXY& xy, const std::vector<double>& sigma,
                               const TFitModel& start, const TDecomposeOptions& options,
                               TKV_GetXY* model, TKV_GetXY* residual) {
    TDecomposeFit fit;
    fit.SetData(&xy);
    fit.SetSigma(sigma);
    TDecomposeRun run;
    run.MethodCaption = fit.MethodCaption(options.Method);
    // Holds a reference to the local run, and receives steps only when the options ask for a
    // protocol.
    fit.OnStep = [&run](int step, double target) { run.Steps.emplace_back(step, target); };
    run.Result = fit.Fit(start, options);
    // The relative target of the end point: its lines become the base values, so the vector
    // of ones loads them unchanged.
    fit.SetModel(run.Result.Model);
    // Without the reload, ones would bring back the starting values. The points and weights are
    // those cached by Fit.
    run.Target = fit.Target(std::vector<double>(static_cast<size_t>(fit.VectorLength()), 1.0));
    // Curves are written only if both arrays are given.
    if (model && residual) fit.UpdateGraph(*model, *residual, {});
    return run;
}

}  // namespace rp
