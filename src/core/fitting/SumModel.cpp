/*
 * Evaluates and differentiates a sum of profile functions plus a polynomial background, fits it by
 * least squares and turns the end point into errors and line results. The parameter vector holds
 * the terms' free parameters first and the background last, and the offsets in the methods rest on
 * that order. The solver works on transformed variables, so each trial is mapped back through the
 * domain functions, written into the shared profile functions and then evaluated. The functions
 * carry the state: errors and line results describe whatever parameters they hold at the call, so
 * these steps come after the fit.
 */
#include "core/fitting/SumModel.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/fitting/DecomposeKernels.h"
#include "core/lsq/LeastSquares.h"

namespace rp {

namespace {

struct TBackgroundRow {
    const char* key;
    const char* text;
};
// The row number is the background kind and equals its coefficient count (0 none … 3 quadratic),
// so the order must match TBackgroundKind.
const TBackgroundRow kBackgrounds[] = {{"none", "Нет"},
                                       {"constant", "Постоянный"},
                                       {"linear", "Линейный"},
                                       {"quadratic", "Квадратичный"}};

// A function missing from the shape table, or an index outside its entry, counts as unbounded, so
// such a parameter is fitted without a transform.
TParamDomain DomainOf(const TKV_GetXY_Func& f, int i) {
    const TShapeEntry* e = FindShape(f.Kind());
    if (!e || i < 0 || i >= e->ParamCount()) return pdFree;
    return e->Params[static_cast<size_t>(i)].Domain;
}

// The transformed parameter u of theta: theta = exp(u) above zero, the logistic function of
// u within 0 … 1. Starts outside a domain move just inside.
double ToInner(double theta, TParamDomain d) {
    switch (d) {
        case pdPositive:
            // The logarithm needs a positive argument: -3 starts as 3, while 0 and NaN start as
            // 1e-6. Infinity passes this step and becomes 1 below.
            if (!(theta > 0) || !std::isfinite(theta))
                theta = std::fabs(theta) > 0 ? std::fabs(theta) : 1e-6;
            if (!std::isfinite(theta)) theta = 1;
            return std::log(theta);
        case pdUnit:
            // The margin of 1e-9 keeps the logarithm finite at the ends: a start of exactly 0
            // gives u of about -20.7 instead of minus infinity.
            theta = std::clamp(std::isfinite(theta) ? theta : 0.5, 1e-9, 1 - 1e-9);
            return std::log(theta / (1 - theta));
        default:
            return theta;
    }
}
double ToOuter(double u, TParamDomain d) {
    switch (d) {
        case pdPositive:
            // Within ±700 the exponential neither overflows nor reaches zero in a double, so a
            // wild trial step still gives a finite positive value.
            return std::exp(std::clamp(u, -700.0, 700.0));
        case pdUnit:
            return 1 / (1 + std::exp(-std::clamp(u, -700.0, 700.0)));
        default:
            return u;
    }
}
// d theta / d u at theta.
double OuterSlope(double theta, TParamDomain d) {
    // Both slopes are expressed through theta itself, so the caller needs no u: a fraction of 0.25
    // gives 0.25 * 0.75 = 0.1875.
    switch (d) {
        case pdPositive:
            return theta;
        case pdUnit:
            return theta * (1 - theta);
        default:
            return 1;
    }
}

}  // namespace

const char* BackgroundKey(int kind) {
    return kind >= 0 && kind < 4 ? kBackgrounds[kind].key : "";
}

const char* BackgroundText(int kind) {
    return kind >= 0 && kind < 4 ? kBackgrounds[kind].text : "";
}

int FindBackgroundKey(const std::string& key) {
    for (int k = 0; k < 4; ++k)
        if (key == kBackgrounds[k].key) return k;
    return -1;
}

// ---- TSumModel ----

size_t TSumModel::ParamCount() const {
    size_t p = Background.size();
    for (const TFitTerm& t : Terms) p += t.Free.size();
    return p;
}

std::vector<double> TSumModel::Params() const {
    std::vector<double> theta;
    theta.reserve(ParamCount());
    for (const TFitTerm& t : Terms)
        for (int i : t.Free) theta.push_back(t.Func->GetParam(i));
    theta.insert(theta.end(), Background.begin(), Background.end());
    return theta;
}

// Reads theta in the order Params writes it and expects ParamCount() values without checking. When
// a function refuses its value, the parameters before it have already been written.
void TSumModel::SetParams(const std::vector<double>& theta) {
    size_t j = 0;
    for (const TFitTerm& t : Terms)
        for (int i : t.Free) t.Func->SetParam(i, theta[j++]);
    for (double& a : Background) a = theta[j++];
}

TParamDomain TSumModel::Domain(size_t j) const {
    for (const TFitTerm& t : Terms) {
        // Walks the terms, taking off each one's free count: with two terms of three free
        // parameters, j = 4 becomes 1 in the second term. What is left after the last term belongs
        // to the background.
        if (j < t.Free.size()) return DomainOf(*t.Func, t.Free[j]);
        j -= t.Free.size();
    }
    return pdFree;
}

int TSumModel::TermOf(size_t j) const {
    for (size_t k = 0; k < Terms.size(); ++k) {
        if (j < Terms[k].Free.size()) return static_cast<int>(k);
        j -= Terms[k].Free.size();
    }
    return -1;
}

void TSumModel::Evaluate(const double* x, double* y, size_t n) const {
    // The terms are added onto y, so it has to start from zero.
    std::fill(y, y + n, 0.0);
    for (const TFitTerm& t : Terms) AccumulateLine(*t.Func, x, y, n);
    if (!Background.empty())
        for (size_t i = 0; i < n; ++i) {
            double b = 0;
            // Horner's scheme from the highest coefficient down: {1, 2, 3} at x = 2 runs 3, 8, 17.
            for (size_t c = Background.size(); c-- > 0;) b = b * x[i] + Background[c];
            y[i] += b;
        }
}

// Fills a row-major n x p matrix, one block of columns per term. Although const, it may move the
// parameters of the functions while differencing, so they must not be evaluated elsewhere
// meanwhile.
void TSumModel::Derivatives(const double* x, size_t n, double* J) const {
    const size_t p = ParamCount();
    size_t col = 0;
    std::vector<double> d, up(n), down(n);
    for (const TFitTerm& t : Terms) {
        TKV_GetXY_Func& f = *t.Func;
        // Sized for all parameters of the function, not just the free ones, because the Free
        // indexes pick from it.
        d.resize(static_cast<size_t>(std::max(1, f.ParamCount())));
        bool analytic = true;
        for (size_t i = 0; i < n && analytic; ++i) {
            // One point without analytic derivatives sends the whole term to differences, which
            // overwrite the columns filled so far.
            analytic = f.ParamDerivatives(x[i], d.data());
            if (!analytic) break;
            for (size_t c = 0; c < t.Free.size(); ++c)
                J[i * p + col + c] = d[static_cast<size_t>(t.Free[c])];
        }
        if (!analytic) {
            // Central differences of the function alone.
            for (size_t c = 0; c < t.Free.size(); ++c) {
                const int pi = t.Free[c];
                // The step is relative for large values and has a floor for small ones: v = 1000
                // gives 1e-3, v = 0 gives 1e-6 and so never a zero divisor.
                const double v = f.GetParam(pi), h = 1e-6 * std::max(1.0, std::fabs(v));
                f.SetParam(pi, v + h);
                f.EvaluateBatch(x, up.data(), n);
                f.SetParam(pi, v - h);
                f.EvaluateBatch(x, down.data(), n);
                f.SetParam(pi, v);
                for (size_t i = 0; i < n; ++i) J[i * p + col + c] = (up[i] - down[i]) / (2 * h);
            }
        }
        col += t.Free.size();
    }
    if (!Background.empty())
        for (size_t i = 0; i < n; ++i) {
            double power = 1;
            for (size_t c = 0; c < Background.size(); ++c, power *= x[i])
                J[i * p + col + c] = power;
        }
}

// ---- the Levenberg-Marquardt fit ----

TFitStatistics FitLevenbergMarquardt(TSumModel& m, const std::vector<double>& x,
                                     const std::vector<double>& y, const std::vector<double>& w,
                                     const TLmOptions& options) {
    const size_t n = x.size(), p = m.ParamCount();
    if (n == 0) throw Error("Нет точек для подгонки");
    if (n < p)
        throw Error("Точек (" + std::to_string(n) + ") меньше, чем подбираемых параметров (" +
                    std::to_string(p) + ")");
    // The solver squares the residuals, so each carries the root of its weight to make the sum w
    // (y - f)^2.
    std::vector<double> sw(n, 1.0);
    if (!w.empty())
        for (size_t i = 0; i < n; ++i) sw[i] = std::sqrt(w[i]);
    std::vector<TParamDomain> dom(p);
    for (size_t j = 0; j < p; ++j) dom[j] = m.Domain(j);
    std::vector<double> start = m.Params(), theta(p), f(n), Jt(n * p);
    for (size_t j = 0; j < p; ++j) start[j] = ToInner(start[j], dom[j]);

    // Maps a solver vector to real parameters and puts it into the model. A refusal is reported as
    // false, so the exception does not pass through the solver.
    auto load = [&](const double* q) {
        for (size_t j = 0; j < p; ++j) theta[j] = ToOuter(q[j], dom[j]);
        try {
            m.SetParams(theta);
        } catch (const Error&) {
            return false;  // a value a function refuses (a width that underflowed to zero)
        }
        return true;
    };
    TLsqProblem pb;
    pb.Residuals = n;
    pb.Parameters = p;
    pb.Residual = [&](const double* q, double* r) {
        if (!load(q)) return false;
        m.Evaluate(x.data(), f.data(), n);
        for (size_t i = 0; i < n; ++i) r[i] = sw[i] * (y[i] - f[i]);
        return true;
    };
    pb.Jacobian = [&](const double* q, double* J) {
        if (!load(q)) return false;
        m.Derivatives(x.data(), n, Jt.data());
        for (size_t j = 0; j < p; ++j) {
            const double slope = OuterSlope(theta[j], dom[j]);
            // The minus sign comes from the residual being y - f, and the slope is the chain rule
            // from theta to the solver's variable.
            for (size_t i = 0; i < n; ++i) J[i * p + j] = -sw[i] * Jt[i * p + j] * slope;
        }
        return true;
    };
    TLsqOptions o;
    o.MaxIterations = options.MaxIterations;
    o.Progress = options.Progress;
    o.OnIteration = options.OnIteration;
    const TLsqResult r = SolveLeastSquares(pb, start, o);
    // The last trial evaluated need not be the solver's result, so the result is loaded again
    // before the statistics; if it is refused, the model returns to the start.
    if (!load(r.Q.data())) load(start.data());

    TFitStatistics s;
    s.Method = "lm";
    s.Evaluations = r.ResidualEvaluations;
    s.Iterations = r.Iterations;
    s.Converged = r.Converged();
    s.Stop = StopText(r.Stop);
    m.Evaluate(x.data(), f.data(), n);
    ComputeStatistics(y, f, w, static_cast<int>(p), s);
    return s;
}

// ---- errors and results ----

TFitErrors FitErrors(const TSumModel& m, const std::vector<double>& x, const std::vector<double>& w,
                     double chi2red) {
    const size_t n = x.size(), p = m.ParamCount();
    TFitErrors e;
    e.Cov.assign(p * p, std::nan(""));
    e.Sigma.assign(p, std::nan(""));
    // With no parameters or fewer points than parameters the errors stay NaN rather than raising
    // an error as the fit does.
    if (p == 0 || n < p) return e;
    // The Jacobian in blocks of rows: a profile of 10^6 points needs no matrix of its size.
    TInverseNormalMatrix inverse(p);
    constexpr size_t kRows = 4096;
    std::vector<double> J(std::min(n, kRows) * p);
    for (size_t start = 0; start < n; start += kRows) {
        // The last block may be shorter: 10000 points go in as 4096, 4096 and 1808 rows.
        const size_t rows = std::min(kRows, n - start);
        m.Derivatives(x.data() + start, rows, J.data());
        if (!w.empty())
            for (size_t i = 0; i < rows; ++i) {
                const double s = std::sqrt(w[start + i]);
                for (size_t j = 0; j < p; ++j) J[i * p + j] *= s;
            }
        inverse.AddRows(J.data(), rows);
    }
    e.Cov = inverse.Result();
    for (double& c : e.Cov) c *= chi2red;
    for (size_t j = 0; j < p; ++j) {
        const double v = e.Cov[j * p + j];
        // A NaN variance fails the comparison too, so an undetermined parameter ends as NaN.
        e.Sigma[j] = v >= 0 ? std::sqrt(v) : std::nan("");
    }
    return e;
}

TLineResult LineResultOf(const TSumModel& m, size_t k, const TFitErrors& e) {
    const TFitTerm& t = m.Terms.at(k);
    TKV_GetXY_Func& f = *t.Func;
    size_t offset = 0;
    for (size_t i = 0; i < k; ++i) offset += m.Terms[i].Free.size();
    const size_t p = m.ParamCount();
    // Finds a parameter's error by its place in the Free list, shifted past the earlier terms; a
    // parameter held fixed gets NaN.
    auto sigmaOf = [&](int param) {
        for (size_t c = 0; c < t.Free.size(); ++c)
            if (t.Free[c] == param && offset + c < e.Sigma.size()) return e.Sigma[offset + c];
        return std::nan("");
    };

    TLineResult r;
    r.Kind = f.Kind();
    r.Caption = f.Caption();
    r.Position = f.Centre();
    r.Height = f.Height();
    r.Fwhm = f.Fwhm();
    r.Area = f.Area();
    r.SigmaPosition = sigmaOf(0);
    r.SigmaHeight = sigmaOf(1);
    for (int i = 0; i < f.ParamCount(); ++i) {
        const bool free = std::find(t.Free.begin(), t.Free.end(), i) != t.Free.end();
        r.Params.push_back({f.ParamName(i), f.GetParam(i), sigmaOf(i), free});
    }

    // FWHM and area: sigma^2 = g^T C g over the term's free parameters, g by central
    // differences (the functions are put back exactly as they were).
    std::vector<double> gw(t.Free.size()), ga(t.Free.size());
    bool known = !e.Cov.empty();
    for (size_t c = 0; c < t.Free.size() && known; ++c) {
        const int pi = t.Free[c];
        // The floor is smaller than in Derivatives, so the step stays small against narrow widths:
        // v = 0.05 gives 5e-8.
        const double v = f.GetParam(pi), h = 1e-6 * std::max(1e-3, std::fabs(v));
        try {
            f.SetParam(pi, v + h);
            const double w1 = f.Fwhm(), a1 = f.Area();
            f.SetParam(pi, v - h);
            const double w0 = f.Fwhm(), a0 = f.Area();
            gw[c] = (w1 - w0) / (2 * h);
            ga[c] = (a1 - a0) / (2 * h);
        } catch (const Error&) {
            known = false;
        }
        // Runs after a refused step as well, so the function gets its value back before the loop
        // ends.
        f.SetParam(pi, v);
    }
    if (known) {
        double vw = 0, va = 0;
        for (size_t a = 0; a < t.Free.size(); ++a)
            for (size_t b = 0; b < t.Free.size(); ++b) {
                // Takes this term's block out of the full matrix, including the covariances
                // between its parameters. If the FWHM depends on the width alone with slope 2 and
                // the width's variance is 0.01, vw is 0.04 and the error 0.2.
                const double c = e.Cov[(offset + a) * p + offset + b];
                vw += gw[a] * c * gw[b];
                va += ga[a] * c * ga[b];
            }
        r.SigmaFwhm = vw >= 0 ? std::sqrt(vw) : std::nan("");
        r.SigmaArea = va >= 0 ? std::sqrt(va) : std::nan("");
    }
    return r;
}

std::vector<double> BackgroundSigma(const TSumModel& m, const TFitErrors& e) {
    const size_t p = m.ParamCount(), b = m.Background.size();
    std::vector<double> s(b, std::nan(""));
    // The background closes the parameter vector: with p = 8 and two coefficients their errors are
    // at 6 and 7. Missing entries leave NaN.
    for (size_t c = 0; c < b && p - b + c < e.Sigma.size(); ++c) s[c] = e.Sigma[p - b + c];
    return s;
}

// Checks every parameter of each term, fixed ones included, but not the background. The conditions
// are written as negated comparisons so that NaN is rejected as well.
bool Admissible(const TSumModel& m) {
    for (const TFitTerm& t : m.Terms) {
        const TKV_GetXY_Func& f = *t.Func;
        for (int i = 0; i < f.ParamCount(); ++i) {
            const double v = f.GetParam(i);
            switch (DomainOf(f, i)) {
                case pdPositive:
                    // A height may fall to zero (a vanished line); widths and exponents not.
                    if (!(f.ParamRole(i) == prHeight ? v >= 0 : v > 0)) return false;
                    break;
                case pdUnit:
                    if (!(v >= 0 && v <= 1)) return false;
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
