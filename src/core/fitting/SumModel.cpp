/*
 * Fits a sum of profile functions plus a polynomial background to measured points and turns the
 * end point into errors and per-line results. One vector theta carries the state: Params reads it
 * out of the functions, background and globals, and SetParams writes it back in the same order,
 * then refreshes the derived parameters. The fit hands a least-squares solver callbacks that load
 * a trial vector into the model before summing over the points. FitErrors then inverts the normal
 * matrix at the parameters the model holds, so it belongs after the fit, and LineResultOf and
 * BackgroundSigma read their errors from its result by theta's index.
 */
#include "core/fitting/SumModel.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/fitting/ModelPass.h"
#include "core/lsq/LeastSquares.h"

namespace rp {

namespace {

struct TBackgroundRow {
    const char* key;
    const char* text;
};
// The row index is the background kind, which is also its number of coefficients, so the order of
// the rows must follow TBackgroundKind. The functions below test against a literal 4, which has to
// change together with the table.
const TBackgroundRow kBackgrounds[] = {{"none", "Нет"},
                                       {"constant", "Постоянный"},
                                       {"linear", "Линейный"},
                                       {"quadratic", "Квадратичный"}};

// Falls back to pdFree when the shape has no table entry or i lies outside the entry's parameters,
// so an unknown parameter is left unconstrained.
TParamDomain DomainOf(const TKV_GetXY_Func& f, int i) {
    const TShapeEntry* e = FindShape(f.Kind());
    if (!e || i < 0 || i >= e->ParamCount()) return pdFree;
    return e->Params[static_cast<size_t>(i)].Domain;
}

}  // namespace

const char* BackgroundKey(int kind) {
    return kind >= 0 && kind < 4 ? kBackgrounds[kind].key : "";
}

const char* BackgroundText(int kind) {
    return kind >= 0 && kind < 4 ? kBackgrounds[kind].text : "";
}

// The index found is the kind itself, for example 2 for "linear".
int FindBackgroundKey(const std::string& key) {
    for (int k = 0; k < 4; ++k)
        if (key == kBackgrounds[k].key) return k;
    return -1;
}

namespace {

// Whether parameter i of f rests on a closed bound of its domain d: a height at zero, a
// mixing at 0 or 1.
bool OnBound(const TKV_GetXY_Func& f, int i, TParamDomain d) {
    // The comparisons are inequalities, so a value beyond the bound counts as resting on it too. A
    // pdPositive parameter that is not a height gives false, because its bound at zero is open.
    const double v = f.GetParam(i);
    switch (d) {
        case pdPositive:
            return f.ParamRole(i) == prHeight && v <= 0;
        case pdUnit:
            return v <= 0 || v >= 1;
        case pdNonNegative:
            return v <= 0;
        default:
            return false;
    }
}

// The term and the function's parameter of theta's j; false for the background and globals.
bool ParamOf(const TSumModel& m, size_t j, size_t& term, int& param) {
    // Walks the terms, taking each Free list's length off j until j falls inside one. With Free
    // lists of 3 and 2 entries, j = 4 becomes 1 in the second term and gives its second free
    // parameter. When j runs past all the terms, term and param keep what the caller put in them.
    for (size_t k = 0; k < m.Terms.size(); ++k) {
        if (j < m.Terms[k].Free.size()) {
            term = k;
            param = m.Terms[k].Free[j];
            return true;
        }
        j -= m.Terms[k].Free.size();
    }
    return false;
}

}  // namespace

// ---- TSumModel ----

size_t TSumModel::ParamCount() const {
    return BackgroundOffset() + Background.size() + Globals.size();
}

size_t TSumModel::BackgroundOffset() const {
    size_t p = 0;
    for (const TFitTerm& t : Terms) p += t.Free.size();
    return p;
}

// Derived parameters are left out: they follow from the globals at the end of the vector.
std::vector<double> TSumModel::Params() const {
    std::vector<double> theta;
    theta.reserve(ParamCount());
    for (const TFitTerm& t : Terms)
        for (int i : t.Free) theta.push_back(t.Func->GetParam(i));
    theta.insert(theta.end(), Background.begin(), Background.end());
    theta.insert(theta.end(), Globals.begin(), Globals.end());
    return theta;
}

// Expects at least ParamCount() entries and does not check it. If a function refuses its value,
// the exception leaves the earlier functions already changed and the later ones, the background
// and the globals as they were, so a caller that catches it must load a complete vector again.
void TSumModel::SetParams(const std::vector<double>& theta) {
    size_t j = 0;
    for (const TFitTerm& t : Terms)
        for (int i : t.Free) t.Func->SetParam(i, theta[j++]);
    for (double& a : Background) a = theta[j++];
    for (double& g : Globals) g = theta[j++];
    // Has to come last, since the derived values are computed from the globals written just above.
    ApplyDerived();
}

void TSumModel::ApplyDerived() {
    // Value also writes a gradient, so it needs a buffer with room for every global; here the
    // gradient is discarded.
    std::vector<double> d(Globals.size());
    for (const TDerivedParam& dp : Derived)
        if (dp.Value)
            Terms.at(dp.Term).Func->SetParam(dp.Param, dp.Value(Globals.data(), d.data()));
}

TParamDomain TSumModel::Domain(size_t j) const {
    size_t k = 0;
    int i = 0;
    if (ParamOf(*this, j, k, i)) return TermDomain(k, i);
    const size_t g0 = GlobalsOffset();
    // The test j >= g0 comes first because j - g0 is unsigned and would wrap to a huge index for a
    // background coefficient.
    return j >= g0 && j - g0 < GlobalDomains.size() ? GlobalDomains[j - g0] : pdFree;
}

// The first matching override wins; without one the domain comes from the function's shape.
TParamDomain TSumModel::TermDomain(size_t term, int param) const {
    for (const TTermDomain& d : TermDomains)
        if (d.Term == term && d.Param == param) return d.Domain;
    return DomainOf(*Terms.at(term).Func, param);
}

int TSumModel::TermOf(size_t j) const {
    size_t k = 0;
    int i = 0;
    return ParamOf(*this, j, k, i) ? static_cast<int>(k) : -1;
}

bool TSumModel::AtBound(size_t j) const {
    size_t k = 0;
    int i = 0;
    return ParamOf(*this, j, k, i) && OnBound(*Terms[k].Func, i, TermDomain(k, i));
}

void TSumModel::Evaluate(const double* x, double* y, size_t n) const {
    EvaluateWithinReach(*this, x, y, n);
}

// Fills J row by row, n rows of ParamCount() columns, so J must hold n * p values. Unlike
// Evaluate, it applies no reach here: each term is differentiated at every point.
void TSumModel::Derivatives(const double* x, size_t n, double* J) const {
    const size_t p = ParamCount(), g0 = GlobalsOffset();
    // The zeros are needed because the globals' columns are summed into rather than assigned.
    std::fill(J, J + n * p, 0.0);
    // Each term's moved parameters: the free ones to their columns, the derived ones through
    // their gradients into the globals' columns.
    std::vector<std::vector<double>> grad(Derived.size(), std::vector<double>(Globals.size()));
    // The gradients depend on the globals and not on x, so one evaluation serves all points. A
    // derived parameter without a Value keeps a zero gradient and adds nothing.
    for (size_t k = 0; k < Derived.size(); ++k)
        if (Derived[k].Value) Derived[k].Value(Globals.data(), grad[k].data());
    size_t col = 0;
    std::vector<double> d, diff(n);
    for (size_t term = 0; term < Terms.size(); ++term) {
        const TFitTerm& t = Terms[term];
        TKV_GetXY_Func& f = *t.Func;
        std::vector<int> params(t.Free);
        // A target of zero or more is a column of J; a negative one stands for derived parameter
        // k, coded as -1 - k. Derived 0 becomes -1 and derived 2 becomes -3, so neither can be
        // mistaken for column 0.
        std::vector<long> target;
        for (size_t c = 0; c < t.Free.size(); ++c) target.push_back(static_cast<long>(col + c));
        for (size_t k = 0; k < Derived.size(); ++k)
            if (Derived[k].Term == term) {
                params.push_back(Derived[k].Param);
                target.push_back(-1 - static_cast<long>(k));
            }
        auto put = [&](size_t i, size_t c, double v) {
            if (target[c] >= 0) {
                J[i * p + static_cast<size_t>(target[c])] = v;
                return;
            }
            const std::vector<double>& g = grad[static_cast<size_t>(-1 - target[c])];
            // Chain rule: the derivative by the parameter times the parameter's derivative by each
            // global. It adds up because several lines may follow one global; with a shared width,
            // that column receives the sum of all their width derivatives.
            for (size_t e = 0; e < g.size(); ++e) J[i * p + g0 + e] += v * g[e];
        };
        // At least one element, so that d.data() points at real storage even for a function
        // without parameters.
        d.resize(static_cast<size_t>(std::max(1, f.ParamCount())));
        // The first point decides for the whole term whether analytic derivatives exist; later
        // return values are not looked at, so a function must give the same answer at every x.
        // With n == 0 the test ends before x[0] is read.
        bool analytic = n == 0 || f.ParamDerivatives(x[0], d.data());
        for (size_t i = 0; i < n && analytic; ++i) {
            f.ParamDerivatives(x[i], d.data());
            for (size_t c = 0; c < params.size(); ++c) put(i, c, d[static_cast<size_t>(params[c])]);
        }
        if (!analytic) {
            for (size_t c = 0; c < params.size(); ++c) {
                CentralDifference(f, params[c], x, n, diff.data());
                for (size_t i = 0; i < n; ++i) put(i, c, diff[i]);
            }
        }
        col += t.Free.size();
    }
    for (size_t i = 0; i < n; ++i) {
        double power = 1;
        // After the loop over terms, col equals BackgroundOffset(). The derivative by coefficient
        // c is x to the power c: at x = 2 the columns get 1, 2, 4.
        for (size_t c = 0; c < Background.size(); ++c, power *= x[i]) J[i * p + col + c] = power;
    }
}

// ---- the Levenberg-Marquardt fit ----

namespace {

// A start moved into the domain: a negative height, width or exponent turned round (one of
// zero or not finite made small or 1), a mixing clamped into 0 … 1 (or up to 0).
double Inside(double v, TParamDomain d, bool height) {
    switch (d) {
        case pdPositive:
            // Zero is kept for a height because its bound is closed; a width of zero goes on to
            // the next line and becomes 1e-6.
            if (height && v == 0) return 0;
            // A value of -3 becomes 3 and NaN becomes 1e-6, as NaN fails the comparison with zero.
            // An infinity stays infinite here and is turned into 1 by the return below.
            if (!(v > 0) || !std::isfinite(v)) v = std::fabs(v) > 0 ? std::fabs(v) : 1e-6;
            return std::isfinite(v) ? v : 1;
        case pdUnit:
            // The finite test precedes the clamp because clamping would let a NaN through.
            return std::clamp(std::isfinite(v) ? v : 0.5, 0.0, 1.0);
        case pdNonNegative:
            return std::isfinite(v) ? std::max(v, 0.0) : 0.5;
        default:
            return v;
    }
}

// The solver's order of theta: the terms by position, so that the normal matrix of lines
// that reach only their neighbours is banded; then the background and the globals.
std::vector<size_t> SolverColumns(const TSumModel& m) {
    std::vector<size_t> order(m.Terms.size()), offset(m.Terms.size());
    size_t j = 0;
    for (size_t k = 0; k < m.Terms.size(); ++k) {
        order[k] = k;
        offset[k] = j;
        j += m.Terms[k].Free.size();
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return m.Terms[a].Func->Position() < m.Terms[b].Func->Position();
    });
    std::vector<size_t> column(m.ParamCount());
    size_t c = 0;
    for (size_t k : order)
        for (size_t i = 0; i < m.Terms[k].Free.size(); ++i) column[offset[k] + i] = c++;
    // Here j already stands at the first background coefficient and equals c, so the background
    // and the globals keep their own indexes.
    for (; j < column.size(); ++j) column[j] = c++;
    return column;
}

}  // namespace

TFitStatistics FitLevenbergMarquardt(TSumModel& m, const std::vector<double>& x,
                                     const std::vector<double>& y, const std::vector<double>& w,
                                     const TLmOptions& options) {
    const size_t n = x.size(), p = m.ParamCount();
    if (n == 0) throw Error(Tr("Нет точек для подгонки"));
    if (n < p) throw Error(Tr("Точек (%1) меньше, чем подбираемых параметров (%2)", n, p));
    // The order is settled once from the starting positions and must stay the same for the whole
    // fit, since start, the bounds and every q the solver passes are indexed by it, while theta0
    // and theta keep the model's order.
    const std::vector<size_t> column = SolverColumns(m);
    const std::vector<double> theta0 = m.Params();
    TLsqProblem pb;
    pb.Residuals = n;
    pb.Parameters = p;
    pb.Lower.assign(p, -HUGE_VAL);
    pb.Upper.assign(p, HUGE_VAL);
    pb.LowerOpen.assign(p, false);
    std::vector<double> start(p);
    for (size_t j = 0; j < p; ++j) {
        const size_t c = column[j];
        size_t term = 0;
        int param = 0;
        const bool height =
            ParamOf(m, j, term, param) && m.Terms[term].Func->ParamRole(param) == prHeight;
        const TParamDomain d = m.Domain(j);
        start[c] = Inside(theta0[j], d, height);
        if (d == pdPositive) {
            pb.Lower[c] = 0;
            // A height may rest exactly on zero, so its bound is closed; a width or exponent must
            // stay strictly above it.
            pb.LowerOpen[c] = !height;
        } else if (d == pdUnit || d == pdNonNegative) {
            pb.Lower[c] = 0;
            if (d == pdUnit) pb.Upper[c] = 1;
        }
    }

    std::vector<double> theta(p);
    // Puts the solver's vector back into theta's order and writes it into the model. The pass
    // below takes no parameters and reads the model, so each callback must load its point first.
    // Returning false reports the point as one that cannot be evaluated; exceptions other than
    // Error go through to the caller.
    auto load = [&](const double* q) {
        for (size_t j = 0; j < p; ++j) theta[j] = q[column[j]];
        try {
            m.SetParams(theta);
        } catch (const Error&) {
            return false;  // a value a function refuses (a width that underflowed to zero)
        }
        return true;
    };
    const TModelPass pass(m, x.data(), y.data(), w.empty() ? nullptr : w.data(), n);
    pb.SumSquares = [&](const double* q, double& ss) {
        if (!load(q)) return false;
        ss = pass.SumSquares();
        return true;
    };
    pb.Normal = [&](const double* q, TNormalEquations& ne) {
        if (!load(q)) return false;
        pass.Normal(ne, column, kCurvatureReach);
        return true;
    };
    TLsqOptions o;
    o.MaxIterations = options.MaxIterations;
    o.Progress = options.Progress;
    o.OnIteration = options.OnIteration;
    const TLsqResult r = SolveLeastSquares(pb, start, o);
    // The model still holds the last point tried, which need not be the result, so the result is
    // loaded again before the statistics are computed. If a function refuses it, the model goes
    // back to the adjusted start.
    if (!load(r.Q.data())) load(start.data());

    TFitStatistics s;
    s.Method = "lm";
    s.Evaluations = r.ResidualEvaluations;
    s.Iterations = r.Iterations;
    s.Converged = r.Converged();
    s.Stop = StopText(r.Stop);
    std::vector<double> f(n);
    m.Evaluate(x.data(), f.data(), n);
    ComputeStatistics(y, f, w, static_cast<int>(p), s);
    return s;
}

// ---- errors and results ----

TFitErrors FitErrors(const TSumModel& m, const std::vector<double>& x, const std::vector<double>& w,
                     double chi2red) {
    const size_t n = x.size(), p = m.ParamCount();
    TFitErrors e;
    // NaN marks errors that are not determined; they stay so when there are fewer points than
    // parameters.
    e.Cov.assign(p * p, std::nan(""));
    e.Sigma.assign(p, std::nan(""));
    if (p == 0 || n < p) return e;
    // The normal matrix summed point by point: a profile of 10^6 points needs no Jacobian.
    const TModelPass pass(m, x.data(), nullptr, w.empty() ? nullptr : w.data(), n);
    TNormalEquations ne;
    // No column order is passed, because Cov is read by theta's own index. The reach is wider than
    // in the fit: there the curvature only steers the steps, here it is the result.
    pass.Normal(ne, {}, kErrorReach);
    e.Cov = InvertNormalMatrix(ne.A, p);
    for (double& c : e.Cov) c *= chi2red;
    for (size_t j = 0; j < p; ++j) {
        const double v = e.Cov[j * p + j];
        // The comparison is false for NaN as well as for a negative variance, so both give NaN.
        e.Sigma[j] = v >= 0 ? std::sqrt(v) : std::nan("");
    }
    return e;
}

// Although m is const, the functions behind its pointers are changed for a while to take
// differences, so nothing else may use them during the call. An invalid k raises std::out_of_range
// from at().
TLineResult LineResultOf(const TSumModel& m, size_t k, const TFitErrors& e) {
    const TFitTerm& t = m.Terms.at(k);
    TKV_GetXY_Func& f = *t.Func;
    const size_t p = m.ParamCount();
    // The parameters of the term the fit moves, each with its gradient over theta: a free one
    // its own column, a derived one its globals'.
    struct TMoved {
        int Param;
        std::vector<std::pair<size_t, double>> Grad;
    };
    std::vector<TMoved> moved;
    size_t offset = 0;
    for (size_t i = 0; i < k; ++i) offset += m.Terms[i].Free.size();
    // A free parameter depends on its own theta entry alone, hence a single column with gradient
    // 1.
    for (size_t c = 0; c < t.Free.size(); ++c) moved.push_back({t.Free[c], {{offset + c, 1.0}}});
    std::vector<double> d(m.Globals.size());
    for (const TDerivedParam& dp : m.Derived) {
        if (dp.Term != k || !dp.Value) continue;
        dp.Value(m.Globals.data(), d.data());
        TMoved mv{dp.Param, {}};
        for (size_t g = 0; g < d.size(); ++g) mv.Grad.push_back({m.GlobalsOffset() + g, d[g]});
        moved.push_back(std::move(mv));
    }
    // A covariance whose size does not match the model counts as unknown and makes the errors NaN
    // instead of being indexed out of range.
    const bool known = e.Cov.size() == p * p;
    // Covariance of two moved parameters as the double sum of their gradients over Cov. A derived
    // parameter with gradient 2 by a global of variance 0.04 gets 2 * 2 * 0.04 = 0.16, a sigma of
    // 0.4. Zero gradients are skipped because zero times a NaN entry would spoil the sum.
    auto cov = [&](const TMoved& a, const TMoved& b) {
        if (!known) return std::nan("");
        double s = 0;
        for (const auto& [i, gi] : a.Grad)
            for (const auto& [j, gj] : b.Grad)
                if (gi != 0 && gj != 0) s += gi * gj * e.Cov[i * p + j];
        return s;
    };
    // A parameter the fit does not move has no error and gives NaN, not zero.
    auto sigmaOf = [&](int param) {
        for (const TMoved& a : moved)
            if (a.Param == param) {
                const double v = cov(a, a);
                return v >= 0 ? std::sqrt(v) : std::nan("");
            }
        return std::nan("");
    };

    TLineResult r;
    r.Kind = f.Kind();
    r.Caption = f.Caption();
    r.Position = f.Centre();
    r.Height = f.Height();
    r.Fwhm = f.Fwhm();
    r.Area = f.Area();
    // Relies on parameter 0 being the position and parameter 1 the height in every function.
    r.SigmaPosition = sigmaOf(0);
    r.SigmaHeight = sigmaOf(1);
    for (int i = 0; i < f.ParamCount(); ++i) {
        const bool isMoved =
            std::any_of(moved.begin(), moved.end(), [i](const TMoved& a) { return a.Param == i; });
        TParamEstimate pe{f.ParamName(i), f.GetParam(i), sigmaOf(i), isMoved};
        pe.AtBound = isMoved && OnBound(f, i, m.TermDomain(k, i));
        r.Params.push_back(pe);
    }

    // FWHM and area: sigma^2 = g^T C g over the moved parameters, g by central differences
    // (the functions are put back exactly as they were).
    std::vector<double> gw(moved.size()), ga(moved.size());
    bool differentiable = known;
    for (size_t c = 0; c < moved.size() && differentiable; ++c) {
        const int pi = moved[c].Param;
        // The step is relative, with a floor that keeps it off zero: 3.5e-5 for a value of 35,
        // 1e-9 for a value of 0.
        const double v = f.GetParam(pi), h = 1e-6 * std::max(1e-3, std::fabs(v));
        try {
            f.SetParam(pi, v + h);
            const double w1 = f.Fwhm(), a1 = f.Area();
            f.SetParam(pi, v - h);
            const double w0 = f.Fwhm(), a0 = f.Area();
            gw[c] = (w1 - w0) / (2 * h);
            ga[c] = (a1 - a0) / (2 * h);
        } catch (const Error&) {
            // A function may refuse a shifted value; FWHM and area then both go without a
            // propagated error, as a partial gradient would understate it.
            differentiable = false;
        }
        // Stands outside the try so that the parameter is restored whether or not a shift was
        // refused.
        f.SetParam(pi, v);
    }
    if (differentiable) {
        double vw = 0, va = 0;
        for (size_t a = 0; a < moved.size(); ++a)
            for (size_t b = 0; b < moved.size(); ++b) {
                const double c = cov(moved[a], moved[b]);
                // The cross terms matter: height and width are often correlated, and the area's
                // error depends on both together.
                vw += gw[a] * c * gw[b];
                va += ga[a] * c * ga[b];
            }
        r.SigmaFwhm = vw >= 0 ? std::sqrt(vw) : std::nan("");
        r.SigmaArea = va >= 0 ? std::sqrt(va) : std::nan("");
    }
    return r;
}

std::vector<double> BackgroundSigma(const TSumModel& m, const TFitErrors& e) {
    const size_t b0 = m.BackgroundOffset(), b = m.Background.size();
    std::vector<double> s(b, std::nan(""));
    // The second condition covers errors with fewer entries than the model expects; coefficients
    // beyond them stay NaN.
    for (size_t c = 0; c < b && b0 + c < e.Sigma.size(); ++c) s[c] = e.Sigma[b0 + c];
    return s;
}

// Checks every parameter of every function, including those the fit does not move, and stops at
// the first failure. The tests are written as negated conditions so that a NaN, which fails any
// comparison, is rejected too.
bool Admissible(const TSumModel& m) {
    for (size_t k = 0; k < m.Terms.size(); ++k) {
        const TKV_GetXY_Func& f = *m.Terms[k].Func;
        for (int i = 0; i < f.ParamCount(); ++i) {
            const double v = f.GetParam(i);
            switch (m.TermDomain(k, i)) {
                case pdPositive:
                    // A height may fall to zero (a vanished line); widths and exponents not.
                    if (!(f.ParamRole(i) == prHeight ? v >= 0 : v > 0)) return false;
                    break;
                case pdUnit:
                    if (!(v >= 0 && v <= 1)) return false;
                    break;
                case pdNonNegative:
                    if (!(v >= 0 && std::isfinite(v))) return false;
                    break;
                default:
                    if (!std::isfinite(v)) return false;
                    break;
            }
        }
    }
    return true;
}

}  // namespace rp
