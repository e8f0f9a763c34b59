/*
 * Refines the cells of crystal phases and a zero shift until a sum of line profiles and a
 * polynomial background matches measured points. FitCell sorts and checks the points, then
 * TCellModel turns the phases into a TSumModel whose globals are the free cell parameters, the
 * zero shift and shared widths, with line positions computed from them. FitLevenbergMarquardt
 * moves the parameters, StoreCells copies the cells back into the phases, and the result is read
 * out after that. The model refers to the phases and its callbacks refer to the model, so both
 * must stay in place during the fit.
 */
#include "core/crystallography/CellFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/fitting/SumModel.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string FormatPos(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Takes the first point at or after `at` without interpolating, or the last point when `at` lies
// beyond them: with x = 10, 11, 12 a position of 10.4 reads y[1]. Needs ascending x and a
// non-empty y.
double ValueAt(const std::vector<double>& x, const std::vector<double>& y, double at) {
    const size_t i = size_t(std::lower_bound(x.begin(), x.end(), at) - x.begin());
    return y[std::min(i, y.size() - 1)];
}

struct TLineModel {
    int Phase = 0;
    THkl Hkl;
    int Root = 0;  // the line whose widths and shape it takes (itself when it has its own)
    std::unique_ptr<TKV_GetXY_Func> Func;
};

// The cell fit as a sum model (SumModel.h): a line per reflection, its height free, its
// position derived from the globals (the phases' free cell parameters and the zero shift);
// its widths and shape free, or, for the lines of a group that shares them, derived from
// globals of the group. The engine keeps every parameter in its domain.
class TCellModel {
  public:
    // Builds in a fixed order: cell globals, zero shift, lines, then terms. Needs x ascending and
    // not empty, since its ends are taken as the range.
    TCellModel(std::vector<TPhase>& phases, const TCellFitOptions& o, const std::vector<double>& x,
               const std::vector<double>& y)
        : FPhases(phases), FLambda(o.Lambda) {
        FShape = FindShapeKey(o.Shape);
        if (!FShape) throw Error(Tr("Неизвестная форма линии «%1» (%2)", o.Shape, ShapeKeys()));
        const double xmin = x.front(), xmax = x.back();
        // -1 marks a parameter without a global, which is how fixed ones are recognised later.
        FCellGlobal.assign(phases.size(), {-1, -1, -1, -1});
        for (size_t ph = 0; ph < phases.size(); ++ph) {
            GeneratePhaseLines(phases[ph], o.Lambda, xmin, xmax);
            for (int j = 0; j < phases[ph].Cell.ParamCount(); ++j)
                if (!phases[ph].Fixed[j]) {
                    // The first three parameters are lengths and must stay positive; a later one,
                    // the angle, has no bound here, and Position refuses a cell that CellProblem
                    // objects to.
                    FCellGlobal[ph][size_t(j)] =
                        int(AddGlobal(phases[ph].Cell.Params[j], j < 3 ? pdPositive : pdFree));
                }
        }
        if (o.ZeroShift) FZeroGlobal = int(AddGlobal(0, pdFree));
        for (size_t ph = 0; ph < phases.size(); ++ph) {
            const size_t first = FLines.size();
            for (const TPhaseLine& pl : phases[ph].Lines) {
                TLineModel m;
                m.Phase = int(ph);
                m.Hkl = pl.Hkl;
                // SharedWith counts within the phase, Root over the lines of all phases. If a
                // phase's first line is number 5, SharedWith = 2 gives Root = 7.
                m.Root = pl.SharedWith < 0 ? int(FLines.size()) : int(first) + pl.SharedWith;
                m.Func = CreateProfileFunction(FShape->Kind);
                const double pos = TwoTheta(phases[ph].Cell, pl.Hkl, o.Lambda);
                // Written as a negated test so that a NaN position, for which both comparisons are
                // false, is refused too.
                if (!(pos >= xmin && pos <= xmax))
                    throw Error(Tr("Фаза «%1», отражение %2: положение %3 вне профиля (%4 – %5)",
                                   phases[ph].Name, HklText(pl.Hkl),
                                   std::isnan(pos) ? Tr("не определено") : FormatPos(pos),
                                   FormatPos(xmin), FormatPos(xmax)));
                m.Func->SetParam(0, pos);
                const double h =
                    o.StartHeight > 0 ? o.StartHeight : std::max(1.0, ValueAt(x, y, pos));
                m.Func->SetParam(1, h);
                FLines.push_back(std::move(m));
            }
        }
        // Terms are added in a second pass because AddTerm searches the complete list of lines to
        // learn whether others share with line k.
        for (size_t k = 0; k < FLines.size(); ++k) AddTerm(k, o);
        // The number is the count of coefficients, constant first: 3 gives a quadratic.
        FSum.Background.assign(size_t(std::max(0, o.Background)), 0.0);
    }

    // The derived parameters' functions refer to the model itself.
    TCellModel(const TCellModel&) = delete;
    TCellModel& operator=(const TCellModel&) = delete;

    TSumModel& Sum() { return FSum; }
    const std::vector<TLineModel>& Lines() const { return FLines; }
    // The global of a phase's cell parameter (-1: held fixed) and of the zero shift.
    int CellGlobal(size_t phase, int param) const { return FCellGlobal[phase][size_t(param)]; }
    int ZeroGlobal() const { return FZeroGlobal; }
    // The phases' cells at the present globals.
    void StoreCells() {
        for (size_t ph = 0; ph < FPhases.size(); ++ph)
            FPhases[ph].Cell = CellOf(ph, FSum.Globals.data());
    }

  private:
    size_t AddGlobal(double v, TParamDomain d) {
        FSum.Globals.push_back(v);
        FSum.GlobalDomains.push_back(d);
        return FSum.Globals.size() - 1;
    }

    // Starts from the phase's stored cell, so fixed parameters keep their values, and overwrites
    // those that have a global. Used both for trial globals during the fit and for the final ones.
    TCell CellOf(size_t phase, const double* g) const {
        TCell c = FPhases[phase].Cell;
        for (int j = 0; j < c.ParamCount(); ++j) {
            const int k = FCellGlobal[phase][size_t(j)];
            if (k >= 0) c.Params[j] = g[k];
        }
        return c;
    }

    // Line k's term: the height free; the position from the cell and the zero shift; the widths
    // and shape free, or from the globals of its group when lines share them.
    void AddTerm(size_t k, const TCellFitOptions& o) {
        TLineModel& m = FLines[k];
        // Parameter 0 is the position and 1 the height; the height is free in each term, while the
        // position is added as derived at the end.
        TFitTerm t{m.Func.get(), {1}};
        const size_t term = FSum.Terms.size();
        // A line is grouped when it takes its widths from another or when another takes them from
        // it. The second test matters for the root, which would otherwise keep free widths of its
        // own, apart from its followers.
        const bool grouped = size_t(m.Root) != k ||
                             std::any_of(FLines.begin(), FLines.end(), [&](const TLineModel& l) {
                                 return l.Root == int(k) && &l != &m;
                             });
        for (int i = 2; i < FShape->ParamCount(); ++i) {
            const TShapeParam& sp = FShape->Params[size_t(i)];
            const bool width =
                sp.Role == prWidth || sp.Role == prWidthLeft || sp.Role == prWidthRight;
            const double v = width ? o.StartFwhm : sp.Default;
            // A free mixing may run past 1, never below 0 (the tails would turn negative).
            const TParamDomain domain =
                sp.Domain == pdUnit && o.FreeMixing ? pdNonNegative : sp.Domain;
            // An exception is recorded just where the domain differs from the one in the shape's
            // table.
            if (domain != sp.Domain) FSum.TermDomains.push_back({term, i, domain});
            m.Func->SetParam(i, v);
            if (!grouped) {
                t.Free.push_back(i);
                continue;
            }
            // The group's global, made by the first of its lines met.
            const std::pair<int, int> key{m.Root, i};
            auto found = FGroupGlobal.find(key);
            // Start value and domain depend on the parameter and the options, not on the line, so
            // it makes no difference which line of the group comes first.
            if (found == FGroupGlobal.end())
                found = FGroupGlobal.emplace(key, AddGlobal(v, domain)).first;
            const size_t g = found->second;
            FSum.Derived.push_back({term, i, [this, g](const double* gl, double* d) {
                                        // The number of globals is read at the time of the call,
                                        // since terms added later may still create more; the whole
                                        // row must be cleared because d is set in one place only.
                                        std::fill(d, d + FSum.Globals.size(), 0.0);
                                        d[g] = 1;
                                        return gl[g];
                                    }});
        }
        FSum.Terms.push_back(std::move(t));
        const size_t phase = size_t(m.Phase);
        const THkl hkl = m.Hkl;
        FSum.Derived.push_back({term, 0, [this, phase, hkl](const double* g, double* d) {
                                    return Position(phase, hkl, g, d);
                                }});
    }

    // 2θ(cell, h k l) + zero shift at the globals g, its derivatives by them into d; rp::Error
    // (the engine refuses the step) where the cell gives no position.
    double Position(size_t phase, const THkl& hkl, const double* g, double* d) const {
        std::fill(d, d + FSum.Globals.size(), 0.0);
        const TCell c = CellOf(phase, g);
        double d2t[kMaxCellParams] = {};
        // The cell is checked before TwoTheta is called, and both kinds of failure end as NaN, so
        // one test below covers them. The same call fills d2t with the derivatives by the cell
        // parameters.
        const double pos = CellProblem(c).empty() ? TwoTheta(c, hkl, FLambda, d2t) : kNaN;
        if (!std::isfinite(pos))
            throw Error(Tr("Положение отражения %1 не определено", HklText(hkl)));
        for (int j = 0; j < c.ParamCount(); ++j) {
            const int k = FCellGlobal[phase][size_t(j)];
            // The derivative by a fixed parameter is dropped, as it has no column among the
            // globals.
            if (k >= 0) d[k] = d2t[j];
        }
        if (FZeroGlobal < 0) return pos;
        // The shift is added to the angle directly, so its derivative is 1.
        d[FZeroGlobal] = 1;
        return pos + g[FZeroGlobal];
    }

    // The caller's phases, which must outlive the model: the constructor fills their lines and
    // StoreCells overwrites their cells.
    std::vector<TPhase>& FPhases;
    double FLambda;
    const TShapeEntry* FShape = nullptr;
    std::vector<std::array<int, kMaxCellParams>> FCellGlobal;
    int FZeroGlobal = -1;
    std::map<std::pair<int, int>, size_t> FGroupGlobal;  // (root line, parameter)
    // Owns the profile functions to which the terms in FSum hold pointers. Moving a TLineModel
    // when the vector grows leaves the function itself where it was.
    std::vector<TLineModel> FLines;
    TSumModel FSum;
};

}  // namespace

// Takes the phases by value, so generated lines and refined cells go into a private copy and the
// caller sees them through the result.
TCellFitResult FitCell(const std::vector<double>& xIn, const std::vector<double>& yIn,
                       const std::vector<double>& sigma, std::vector<TPhase> phases,
                       const TCellFitOptions& options, const TProgressSink& progress) {
    if (xIn.size() != yIn.size() || xIn.empty()) throw Error(Tr("Нет точек для подгонки"));
    // The negated comparison refuses NaN as well as zero and negative values.
    if (!(options.Lambda > 0)) throw Error(Tr("Длина волны должна быть положительной"));
    if (phases.empty()) throw Error(Tr("Не задано ни одной фазы"));
    // The points in ascending x.
    std::vector<size_t> order(xIn.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting an index keeps x, y and sigma together; points with equal x stay in the order given.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return xIn[a] < xIn[b]; });
    std::vector<double> x, y, s;
    for (size_t i : order) {
        // The number in the message is the point's place in the caller's data, counted from one,
        // not its place after sorting.
        if (!std::isfinite(xIn[i]) || !std::isfinite(yIn[i]))
            throw Error(Tr("Точка %1 профиля не является числом", i + 1));
        x.push_back(xIn[i]);
        y.push_back(yIn[i]);
        if (!sigma.empty()) s.push_back(sigma.at(i));
    }
    const std::vector<double> w = FitWeights(options.Weight, y, s);

    TCellModel model(phases, options, x, y);
    TSumModel& sum = model.Sum();
    TLmOptions lo;
    lo.MaxIterations = options.MaxIterations;
    lo.Progress = progress;
    TCellFitResult r;
    r.Stats = FitLevenbergMarquardt(sum, x, y, w, lo);
    // Must come before the cells are read below: until then the phases hold the starting
    // parameters, and both the reported values and the spacings would be wrong.
    model.StoreCells();
    r.X = x;
    r.Model.resize(x.size());
    sum.Evaluate(x.data(), r.Model.data(), x.size());

    const TFitErrors e = FitErrors(sum, x, w, r.Stats.Chi2Red);
    auto globalSigma = [&](int g) {
        // The errors of the globals follow those of other parameters, hence the offset; an index
        // of -1 gives NaN.
        return g >= 0 ? e.Sigma[sum.GlobalsOffset() + size_t(g)] : kNaN;
    };
    for (size_t ph = 0; ph < phases.size(); ++ph) {
        TPhaseResult pr;
        pr.Name = phases[ph].Name;
        pr.System = phases[ph].Cell.System;
        for (int j = 0; j < phases[ph].Cell.ParamCount(); ++j) {
            TCellParamResult c;
            c.Name = CellParamName(pr.System, j);
            c.Value = phases[ph].Cell.Params[j];
            c.Fixed = phases[ph].Fixed[j];
            c.Sigma = c.Fixed ? 0 : globalSigma(model.CellGlobal(ph, j));
            pr.Params.push_back(c);
        }
        r.Phases.push_back(pr);
    }
    const int zero = model.ZeroGlobal();
    r.ZeroShiftFitted = zero >= 0;
    r.ZeroShift = zero >= 0 ? sum.Globals[size_t(zero)] : 0;
    r.SigmaZeroShift = zero >= 0 ? globalSigma(zero) : 0;
    r.Background = sum.Background;
    r.SigmaBackground = BackgroundSigma(sum, e);
    for (size_t k = 0; k < model.Lines().size(); ++k) {
        const TLineModel& m = model.Lines()[k];
        TCellLine cl;
        cl.Phase = m.Phase;
        cl.Hkl = m.Hkl;
        // Unlike in the phase's own list, this index counts over the lines of all phases, as in
        // r.Lines.
        cl.SharedWith = size_t(m.Root) == k ? -1 : m.Root;
        cl.Spacing = Spacing(phases[size_t(m.Phase)].Cell, m.Hkl);
        cl.Line = LineResultOf(sum, k, e);
        cl.Line.Caption = phases[size_t(m.Phase)].Name + " " + HklText(m.Hkl);
        r.Lines.push_back(cl);
    }
    std::vector<TLineResult> lines;
    for (const TCellLine& l : r.Lines) lines.push_back(l.Line);
    // A poor end point is not raised as an error: the result is returned with the reason in
    // Failure, and callers have to look there.
    r.Failure = FitFailure(lines, r.Background, r.Stats, x);
    return r;
}

std::vector<TReflection> FittedReflections(const TCellFitResult& r) {
    std::vector<TReflection> out;
    for (const TCellLine& l : r.Lines) out.push_back({l.Phase, l.Hkl, l.Line.Position});
    return out;
}

// Rebuilds the curve from the stored parameters, so x need not be the fitted points. The shape
// must be the one used in the fit, because parameters are passed on by index. An unknown key gives
// zeros, without the background.
std::vector<double> CellModelAt(const TCellFitResult& r, const std::string& shape,
                                const std::vector<double>& x) {
    const TShapeEntry* e = FindShapeKey(shape);
    std::vector<double> y(x.size(), 0.0);
    if (!e) return y;
    std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(e->Kind);
    for (const TCellLine& l : r.Lines) {
        // Testing before the decrement lets the unsigned index run down to 0 and end there.
        for (size_t i = l.Line.Params.size(); i-- > 0;) f->SetParam(int(i), l.Line.Params[i].Value);
        f->AccumulateBatch(x, y);
    }
    for (size_t i = 0; i < x.size(); ++i) {
        double b = 0;
        // Horner's scheme from the highest power: coefficients 1, 2, 3 at x = 2 give 3, then 8,
        // then 17.
        for (size_t c = r.Background.size(); c-- > 0;) b = b * x[i] + r.Background[c];
        y[i] += b;
    }
    return y;
}

}  // namespace rp
