#include "core/crystallography/CellFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/common/Error.h"
#include "core/lsq/LeastSquares.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How a fitted parameter is moved: as it is, as the logarithm of a positive value, or as the
// logit of a fraction within 0 … 1 (so the solver never leaves the domain).
enum TMap { mpFree, mpLog, mpLogit };

double ToInner(double v, TMap m) {
    switch (m) {
        case mpLog:
            return std::log(v > 0 ? v : 1e-6);
        case mpLogit: {
            const double f = std::clamp(v, 1e-9, 1 - 1e-9);
            return std::log(f / (1 - f));
        }
        default:
            return v;
    }
}
double ToOuter(double u, TMap m) {
    switch (m) {
        case mpLog:
            return std::exp(std::clamp(u, -700.0, 700.0));
        case mpLogit:
            return 1 / (1 + std::exp(-std::clamp(u, -700.0, 700.0)));
        default:
            return u;
    }
}
// d outer / d inner at the outer value v.
double Slope(double v, TMap m) {
    return m == mpLog ? v : m == mpLogit ? v * (1 - v) : 1;
}

struct TLineModel {
    int Phase = 0;
    THkl Hkl;
    int Root = 0;  // the line whose widths and shape it takes (itself when it has its own)
    std::unique_ptr<TKV_GetXY_Func> Func;
    int HeightCol = -1;
    std::vector<int> ShapeCols;       // columns of GetParam 2, 3, … (the root's)
    double D2t[kMaxCellParams] = {};  // d 2θ / d cell parameter
};

// The whole model: its parameters (inner values and maps), the cells, the lines.
class TCellModel {
  public:
    TCellModel(std::vector<TPhase>& phases, const TCellFitOptions& o, const std::vector<double>& x,
               const std::vector<double>& y)
        : FPhases(phases), FOptions(o) {
        FShape = FindShapeKey(o.Shape);
        if (!FShape) throw Error("Неизвестная форма линии «" + o.Shape + "» (" + ShapeKeys() + ")");
        const double xmin = x.front(), xmax = x.back();
        for (size_t ph = 0; ph < phases.size(); ++ph) {
            GeneratePhaseLines(phases[ph], o.Lambda, xmin, xmax);
            for (int j = 0; j < phases[ph].Cell.ParamCount(); ++j)
                if (!phases[ph].Fixed[j])
                    FCellCols.push_back({int(ph), j, Add(phases[ph].Cell.Params[j], mpFree)});
        }
        if (o.ZeroShift) FZeroCol = Add(0, mpFree);
        for (size_t ph = 0; ph < phases.size(); ++ph) {
            const size_t first = FLines.size();
            for (const TPhaseLine& pl : phases[ph].Lines) {
                TLineModel m;
                m.Phase = int(ph);
                m.Hkl = pl.Hkl;
                m.Root = pl.SharedWith < 0 ? int(FLines.size()) : int(first) + pl.SharedWith;
                m.Func = CreateProfileFunction(FShape->Kind);
                const double pos = TwoTheta(phases[ph].Cell, pl.Hkl, o.Lambda);
                if (!(pos >= xmin && pos <= xmax))
                    throw Error("Фаза «" + phases[ph].Name + "», отражение " + HklText(pl.Hkl) +
                                ": положение " +
                                (std::isnan(pos) ? std::string("не определено") : FormatPos(pos)) +
                                " вне профиля (" + FormatPos(xmin) + " – " + FormatPos(xmax) + ")");
                double h = o.StartHeight;
                if (!(h > 0)) h = std::max(1.0, ValueAt(x, y, pos));
                m.HeightCol = Add(h, mpLog);
                FLines.push_back(std::move(m));
            }
        }
        // The shape parameters of each root line, then the background.
        for (TLineModel& m : FLines) {
            if (m.Root != int(&m - &FLines[0])) continue;
            for (int i = 2; i < FShape->ParamCount(); ++i) {
                const TShapeParam& sp = FShape->Params[size_t(i)];
                double v = sp.Default;
                if (sp.Role == prWidth || sp.Role == prWidthLeft || sp.Role == prWidthRight)
                    v = o.StartFwhm;
                TMap map = sp.Domain == pdPositive                ? mpLog
                           : sp.Domain == pdUnit && !o.FreeMixing ? mpLogit
                                                                  : mpFree;
                m.ShapeCols.push_back(Add(v, map));
            }
        }
        for (TLineModel& m : FLines) m.ShapeCols = FLines[size_t(m.Root)].ShapeCols;
        for (int c = 0; c < o.Background; ++c) FBackgroundCols.push_back(Add(0, mpFree));
    }

    size_t Count() const { return FStart.size(); }
    const std::vector<double>& Start() const { return FStart; }
    const std::vector<TLineModel>& Lines() const { return FLines; }
    double Outer(size_t j) const { return FOuter[j]; }
    TMap Map(size_t j) const { return FMaps[j]; }
    int ZeroCol() const { return FZeroCol; }
    struct TCellCol {
        int Phase, Param, Col;
    };
    const std::vector<TCellCol>& CellCols() const { return FCellCols; }
    const std::vector<int>& BackgroundCols() const { return FBackgroundCols; }

    // Loads the inner vector q into the cells and the lines; false where a line's position
    // is not defined or a function refuses a value.
    bool Load(const double* q) {
        for (size_t j = 0; j < FStart.size(); ++j) FOuter[j] = ToOuter(q[j], FMaps[j]);
        for (const TCellCol& c : FCellCols)
            FPhases[size_t(c.Phase)].Cell.Params[c.Param] = FOuter[size_t(c.Col)];
        for (const TPhase& p : FPhases)
            if (!CellProblem(p.Cell).empty()) return false;
        const double zero = FZeroCol >= 0 ? FOuter[size_t(FZeroCol)] : 0;
        try {
            for (TLineModel& m : FLines) {
                const double pos =
                    TwoTheta(FPhases[size_t(m.Phase)].Cell, m.Hkl, FOptions.Lambda, m.D2t);
                if (!std::isfinite(pos)) return false;
                for (size_t i = 0; i < m.ShapeCols.size(); ++i)
                    m.Func->SetParam(int(i) + 2, FOuter[size_t(m.ShapeCols[i])]);
                m.Func->SetParam(1, FOuter[size_t(m.HeightCol)]);
                m.Func->SetParam(0, pos + zero);
            }
        } catch (const Error&) {
            return false;
        }
        return true;
    }

    void Evaluate(const std::vector<double>& x, double* f) const {
        const size_t n = x.size();
        std::fill(f, f + n, 0.0);
        for (const TLineModel& m : FLines) m.Func->AccumulateBatch(x.data(), f, n);
        if (!FBackgroundCols.empty())
            for (size_t i = 0; i < n; ++i) f[i] += BackgroundAt(x[i]);
    }

    // J[i * p + j] = scale_i · d model(x_i) / d parameter j, by the inner parameters (inner)
    // or by the values themselves.
    void Jacobian(const std::vector<double>& x, const double* scale, double* J, bool inner) const {
        const size_t n = x.size(), p = FStart.size();
        std::fill(J, J + n * p, 0.0);
        std::vector<double> slope(p, 1.0);
        if (inner)
            for (size_t j = 0; j < p; ++j) slope[j] = Slope(FOuter[j], FMaps[j]);
        std::vector<double> d(size_t(std::max(4, FShape->ParamCount())));
        for (const TLineModel& m : FLines) {
            const TPhase& ph = FPhases[size_t(m.Phase)];
            for (size_t i = 0; i < n; ++i) {
                if (!m.Func->ParamDerivatives(x[i], d.data()))
                    throw Error("Форма линии «" + FOptions.Shape + "» не даёт производных");
                double* row = J + i * p;
                const double s = scale[i];
                for (const TCellCol& c : FCellCols)
                    if (c.Phase == m.Phase)
                        row[c.Col] += s * d[0] * m.D2t[c.Param] * slope[size_t(c.Col)];
                if (FZeroCol >= 0) row[FZeroCol] += s * d[0];
                row[m.HeightCol] += s * d[1] * slope[size_t(m.HeightCol)];
                for (size_t k = 0; k < m.ShapeCols.size(); ++k)
                    row[m.ShapeCols[k]] += s * d[k + 2] * slope[size_t(m.ShapeCols[k])];
            }
            (void)ph;
        }
        for (size_t i = 0; i < n; ++i) {
            double power = scale[i];
            for (int col : FBackgroundCols) {
                J[i * p + size_t(col)] = power;
                power *= x[i];
            }
        }
    }

    double BackgroundAt(double x) const {
        double b = 0;
        for (size_t c = FBackgroundCols.size(); c-- > 0;)
            b = b * x + FOuter[size_t(FBackgroundCols[c])];
        return b;
    }

  private:
    int Add(double outer, TMap map) {
        FStart.push_back(ToInner(outer, map));
        FOuter.push_back(outer);
        FMaps.push_back(map);
        return int(FStart.size()) - 1;
    }
    static double ValueAt(const std::vector<double>& x, const std::vector<double>& y, double at) {
        const size_t i = size_t(std::lower_bound(x.begin(), x.end(), at) - x.begin());
        return y[std::min(i, y.size() - 1)];
    }
    static std::string FormatPos(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return buf;
    }

    std::vector<TPhase>& FPhases;
    const TCellFitOptions& FOptions;
    const TShapeEntry* FShape = nullptr;
    std::vector<double> FStart, FOuter;
    std::vector<TMap> FMaps;
    std::vector<TCellCol> FCellCols;
    int FZeroCol = -1;
    std::vector<TLineModel> FLines;
    std::vector<int> FBackgroundCols;
};

// g^T C g over the columns `cols` with gradient g.
double Quadratic(const std::vector<double>& cov, size_t p, const std::vector<int>& cols,
                 const std::vector<double>& g) {
    double v = 0;
    for (size_t a = 0; a < cols.size(); ++a)
        for (size_t b = 0; b < cols.size(); ++b)
            v += g[a] * cov[size_t(cols[a]) * p + size_t(cols[b])] * g[b];
    return v >= 0 ? std::sqrt(v) : kNaN;
}

// A line's FWHM and area errors from numeric gradients over its height and shape columns.
void DerivedErrors(TKV_GetXY_Func& f, const TLineModel& m, const std::vector<double>& cov, size_t p,
                   TLineResult& r) {
    std::vector<int> cols = {m.HeightCol};
    cols.insert(cols.end(), m.ShapeCols.begin(), m.ShapeCols.end());
    std::vector<double> gw(cols.size()), ga(cols.size());
    for (size_t c = 0; c < cols.size(); ++c) {
        const int param = c == 0 ? 1 : int(c) + 1;
        const double v = f.GetParam(param), h = 1e-6 * std::max(1e-3, std::fabs(v));
        try {
            f.SetParam(param, v + h);
            const double w1 = f.Fwhm(), a1 = f.Area();
            f.SetParam(param, v - h);
            gw[c] = (w1 - f.Fwhm()) / (2 * h);
            ga[c] = (a1 - f.Area()) / (2 * h);
        } catch (const Error&) {
            gw[c] = ga[c] = kNaN;
        }
        f.SetParam(param, v);
    }
    r.SigmaFwhm = Quadratic(cov, p, cols, gw);
    r.SigmaArea = Quadratic(cov, p, cols, ga);
}

}  // namespace

TCellFitResult FitCell(const std::vector<double>& xIn, const std::vector<double>& yIn,
                       const std::vector<double>& sigma, std::vector<TPhase> phases,
                       const TCellFitOptions& options, const TProgressSink& progress) {
    if (xIn.size() != yIn.size() || xIn.empty()) throw Error("Нет точек для подгонки");
    if (!(options.Lambda > 0)) throw Error("Длина волны должна быть положительной");
    if (phases.empty()) throw Error("Не задано ни одной фазы");
    // The points in ascending x.
    std::vector<size_t> order(xIn.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return xIn[a] < xIn[b]; });
    std::vector<double> x, y, s;
    for (size_t i : order) {
        if (!std::isfinite(xIn[i]) || !std::isfinite(yIn[i]))
            throw Error("Точка " + std::to_string(i + 1) + " профиля не является числом");
        x.push_back(xIn[i]);
        y.push_back(yIn[i]);
        if (!sigma.empty()) s.push_back(sigma.at(i));
    }
    const std::vector<double> w = FitWeights(options.Weight, y, s);
    const size_t n = x.size();
    std::vector<double> sw(n);
    for (size_t i = 0; i < n; ++i) sw[i] = std::sqrt(w[i]);

    TCellModel model(phases, options, x, y);
    const size_t p = model.Count();
    if (n < p)
        throw Error("Точек (" + std::to_string(n) + ") меньше, чем подбираемых параметров (" +
                    std::to_string(p) + ")");
    std::vector<double> f(n), minusSw(n);
    for (size_t i = 0; i < n; ++i) minusSw[i] = -sw[i];
    TLsqProblem pb;
    pb.Residuals = n;
    pb.Parameters = p;
    pb.Residual = [&](const double* q, double* r) {
        if (!model.Load(q)) return false;
        model.Evaluate(x, f.data());
        for (size_t i = 0; i < n; ++i) r[i] = sw[i] * (y[i] - f[i]);
        return true;
    };
    pb.Jacobian = [&](const double* q, double* J) {
        if (!model.Load(q)) return false;
        model.Jacobian(x, minusSw.data(), J, true);
        return true;
    };
    TLsqOptions lo;
    lo.MaxIterations = options.MaxIterations;
    lo.Progress = progress;
    const TLsqResult lr = SolveLeastSquares(pb, model.Start(), lo);
    if (!model.Load(lr.Q.data())) model.Load(model.Start().data());

    TCellFitResult r;
    r.Stats.Method = "lm";
    r.Stats.Evaluations = lr.ResidualEvaluations;
    r.Stats.Iterations = lr.Iterations;
    r.Stats.Converged = lr.Converged();
    r.Stats.Stop = StopText(lr.Stop);
    model.Evaluate(x, f.data());
    ComputeStatistics(y, f, w, int(p), r.Stats);
    r.X = x;
    r.Model = f;

    // The covariance by the parameters themselves.
    TInverseNormalMatrix inverse(p);
    constexpr size_t kRows = 1024;
    std::vector<double> J;
    for (size_t start = 0; start < n; start += kRows) {
        const size_t rows = std::min(kRows, n - start);
        const std::vector<double> xs(x.begin() + long(start), x.begin() + long(start + rows));
        J.assign(rows * p, 0);
        model.Jacobian(xs, sw.data() + start, J.data(), false);
        inverse.AddRows(J.data(), rows);
    }
    std::vector<double> cov = inverse.Result();
    const double chi2 = r.Stats.Chi2Red;
    for (double& c : cov) c *= chi2;
    auto sigmaOf = [&](int col) {
        const double v = col >= 0 ? cov[size_t(col) * p + size_t(col)] : kNaN;
        return v >= 0 ? std::sqrt(v) : kNaN;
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
            c.Sigma = c.Fixed ? 0 : kNaN;
            for (const auto& cc : model.CellCols())
                if (cc.Phase == int(ph) && cc.Param == j) c.Sigma = sigmaOf(cc.Col);
            pr.Params.push_back(c);
        }
        r.Phases.push_back(pr);
    }
    r.ZeroShift = model.ZeroCol() >= 0 ? model.Outer(size_t(model.ZeroCol())) : 0;
    r.SigmaZeroShift = model.ZeroCol() >= 0 ? sigmaOf(model.ZeroCol()) : 0;
    for (int col : model.BackgroundCols()) {
        r.Background.push_back(model.Outer(size_t(col)));
        r.SigmaBackground.push_back(sigmaOf(col));
    }
    for (const TLineModel& m : model.Lines()) {
        TKV_GetXY_Func& fn = *m.Func;
        TCellLine cl;
        cl.Phase = m.Phase;
        cl.Hkl = m.Hkl;
        cl.SharedWith = m.Root == int(&m - &model.Lines()[0]) ? -1 : m.Root;
        cl.Spacing = Spacing(phases[size_t(m.Phase)].Cell, m.Hkl);
        TLineResult& lr2 = cl.Line;
        lr2.Kind = fn.Kind();
        lr2.Caption = phases[size_t(m.Phase)].Name + " " + HklText(m.Hkl);
        lr2.Position = fn.Centre();
        lr2.Height = fn.Height();
        lr2.Fwhm = fn.Fwhm();
        lr2.Area = fn.Area();
        // The position moves with the phase's cell and the zero shift.
        std::vector<int> cols;
        std::vector<double> g;
        for (const auto& cc : model.CellCols())
            if (cc.Phase == m.Phase) {
                cols.push_back(cc.Col);
                g.push_back(m.D2t[cc.Param]);
            }
        if (model.ZeroCol() >= 0) {
            cols.push_back(model.ZeroCol());
            g.push_back(1);
        }
        lr2.SigmaPosition = cols.empty() ? 0 : Quadratic(cov, p, cols, g);
        lr2.SigmaHeight = sigmaOf(m.HeightCol);
        DerivedErrors(fn, m, cov, p, lr2);
        for (int i = 0; i < fn.ParamCount(); ++i) {
            const double sg = i == 0   ? lr2.SigmaPosition
                              : i == 1 ? lr2.SigmaHeight
                                       : sigmaOf(m.ShapeCols[size_t(i - 2)]);
            lr2.Params.push_back({fn.ParamName(i), fn.GetParam(i), sg, true});
        }
        r.Lines.push_back(cl);
    }
    return r;
}

std::vector<double> CellModelAt(const TCellFitResult& r, const std::string& shape,
                                const std::vector<double>& x) {
    const TShapeEntry* e = FindShapeKey(shape);
    std::vector<double> y(x.size(), 0.0);
    if (!e) return y;
    std::unique_ptr<TKV_GetXY_Func> f = CreateProfileFunction(e->Kind);
    for (const TCellLine& l : r.Lines) {
        for (size_t i = l.Line.Params.size(); i-- > 0;) f->SetParam(int(i), l.Line.Params[i].Value);
        f->AccumulateBatch(x, y);
    }
    for (size_t i = 0; i < x.size(); ++i) {
        double b = 0;
        for (size_t c = r.Background.size(); c-- > 0;) b = b * x[i] + r.Background[c];
        y[i] += b;
    }
    return y;
}

}  // namespace rp
