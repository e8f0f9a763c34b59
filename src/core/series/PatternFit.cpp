#include "core/series/PatternFit.h"

#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"

namespace rp {

namespace {

// The integral of the unit shape over u when its argument is k*t^2 = u^2: the area of a
// line is its height * integral / sqrt(k).
double ShapeIntegral(const std::string& shape) {
    const double pi = 3.14159265358979323846;
    if (shape == "gauss") return std::sqrt(pi);
    if (shape == "koshi") return pi;
    if (shape == "koshi15") return 2;
    if (shape == "koshi2") return pi / 2;
    return std::nan("");
}

// The model of all lines at the abscissas.
void Evaluate(TDecomposeFit& fit, int m, const std::vector<double>& x, std::vector<double>& out) {
    out.assign(x.size(), 0.0);
    std::vector<double> one(x.size());
    for (int k = 1; k <= m; ++k) {
        fit.Line(k).EvaluateBatch(x.data(), one.data(), x.size());
        for (size_t i = 0; i < x.size(); ++i) out[i] += one[i];
    }
}

// Parameter j of the lines: 3(k-1) position, +1 height, +2 width of line k (from 1).
double GetParam(TKV_GetXY_Func& f, int which) {
    return which == 0 ? f.Position() : which == 1 ? f.Multiplier() : f.Width_LR();
}
void SetParam(TKV_GetXY_Func& f, int which, double v) {
    if (which == 0)
        f.SetPosition(v);
    else if (which == 1)
        f.SetMultiplier(v);
    else
        f.SetWidth_LR(v);
}

// The model's derivatives by the 3m parameters, by central differences.
std::vector<double> Jacobian(TDecomposeFit& fit, int m, const std::vector<double>& x) {
    const size_t n = x.size(), p = static_cast<size_t>(3 * m);
    std::vector<double> J(n * p), plus(n), minus(n);
    for (int k = 1; k <= m; ++k) {
        TKV_GetXY_Func& f = fit.Line(k);
        const double scale = std::fabs(f.Width_LR());
        for (int which = 0; which < 3; ++which) {
            const double v = GetParam(f, which);
            // Positions move on the scale of the width; heights and widths on their own.
            const double h = 1e-6 * (which == 0 ? scale : std::fabs(v)) + 1e-12;
            SetParam(f, which, v + h);
            f.EvaluateBatch(x.data(), plus.data(), n);
            SetParam(f, which, v - h);
            f.EvaluateBatch(x.data(), minus.data(), n);
            SetParam(f, which, v);
            const size_t j = static_cast<size_t>(3 * (k - 1) + which);
            for (size_t i = 0; i < n; ++i) J[i * p + j] = (plus[i] - minus[i]) / (2 * h);
        }
    }
    return J;
}

std::string NumberText(double v) {
    return FormatGeneral(v, '.', 17);
}

}  // namespace

std::vector<double> InverseNormal(const std::vector<double>& J, size_t n, size_t p) {
    std::vector<double> scale(p, 0.0), A(p * p, 0.0);
    for (size_t j = 0; j < p; ++j) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += J[i * p + j] * J[i * p + j];
        scale[j] = std::sqrt(s);
    }
    std::vector<double> nan(p * p, std::nan(""));
    for (size_t j = 0; j < p; ++j)
        if (!(scale[j] > 0) || !std::isfinite(scale[j])) return nan;
    for (size_t a = 0; a < p; ++a)
        for (size_t b = a; b < p; ++b) {
            double s = 0;
            for (size_t i = 0; i < n; ++i) s += J[i * p + a] * J[i * p + b];
            A[a * p + b] = A[b * p + a] = s / (scale[a] * scale[b]);
        }
    // Cholesky A = L L^T; a pivot below 1e-12 of the unit diagonal means dependent columns.
    std::vector<double> L(p * p, 0.0);
    for (size_t j = 0; j < p; ++j) {
        double d = A[j * p + j];
        for (size_t k = 0; k < j; ++k) d -= L[j * p + k] * L[j * p + k];
        if (!(d > 1e-12)) return nan;
        L[j * p + j] = std::sqrt(d);
        for (size_t i = j + 1; i < p; ++i) {
            double s = A[i * p + j];
            for (size_t k = 0; k < j; ++k) s -= L[i * p + k] * L[j * p + k];
            L[i * p + j] = s / L[j * p + j];
        }
    }
    // A^-1 column by column from L y = e, L^T z = y; then undo the scaling.
    std::vector<double> inv(p * p), col(p);
    for (size_t c = 0; c < p; ++c) {
        for (size_t i = 0; i < p; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (size_t k = 0; k < i; ++k) s -= L[i * p + k] * col[k];
            col[i] = s / L[i * p + i];
        }
        for (size_t i = p; i-- > 0;) {
            double s = col[i];
            for (size_t k = i + 1; k < p; ++k) s -= L[k * p + i] * col[k];
            col[i] = s / L[i * p + i];
        }
        for (size_t r = 0; r < p; ++r) inv[r * p + c] = col[r] / (scale[r] * scale[c]);
    }
    return inv;
}

TPatternFit FitPattern(const TSeriesStart& start, const std::vector<double>& x,
                       const std::vector<double>& y, const TSeriesFitOptions& options,
                       const TProgressSink& progress) {
    const int m = static_cast<int>(start.Lines.size());
    if (m < 1 || m > kDecomposeMaxLines)
        throw Error("the start model must have 1 to " + std::to_string(kDecomposeMaxLines) +
                    " lines");
    TKV_GetXYBuffer data(x, y);
    TStringGrid table = DecomposeTable('.');
    table.SetRowCount(m + 1);
    for (int k = 1; k <= m; ++k) {
        const TSeriesLine& l = start.Lines[static_cast<size_t>(k - 1)];
        table.SetCell(0, k, std::to_string(k));
        table.SetCell(1, k, NumberText(l.Position));
        table.SetCell(2, k, NumberText(l.Height));
        table.SetCell(3, k, NumberText(l.Fwhm));
    }
    TDecomposeOptions o;
    o.Shape = options.Shape;
    o.Method = options.Method;
    o.Iterations = options.Iterations;
    o.MinStep = options.MinStep;
    o.StartStep = options.StartStep;
    o.Error = options.Error;
    TDecomposeFit fit;
    fit.SetData(&data);
    std::vector<std::string> memo;
    const TDecomposeResult fitted = fit.Calculate(table, m, o, '.', memo, progress);

    TPatternFit r;
    const size_t n = x.size(), p = static_cast<size_t>(3 * m);
    r.Points = static_cast<int>(n);
    r.Evaluations = fitted.Stats.Evaluations;  // also for "lm", which has no minimiser
    std::vector<double> model;
    Evaluate(fit, m, x, model);
    double sumAbs = 0, sumAbsY = 0, sumY2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = y[i] - model[i];
        r.Wssr += d * d;
        sumAbs += std::fabs(d);
        sumAbsY += std::fabs(y[i]);
        sumY2 += y[i] * y[i];
    }
    r.Rp = sumAbs / sumAbsY;
    r.Rwp = std::sqrt(r.Wssr / sumY2);
    r.Chi2Red = n > p ? r.Wssr / static_cast<double>(n - p) : std::nan("");

    const std::vector<double> cov = InverseNormal(Jacobian(fit, m, x), n, p);
    auto sigma = [&](size_t j) { return std::sqrt(cov[j * p + j] * r.Chi2Red); };
    const double integral = ShapeIntegral(options.Shape);
    for (int k = 1; k <= m; ++k) {
        TKV_GetXY_Func& f = fit.Line(k);
        const size_t j = static_cast<size_t>(3 * (k - 1));
        TSeriesLine l;
        l.Position = f.Position();
        l.Height = f.Multiplier();
        l.Fwhm = f.Width_LR();
        l.SigmaPosition = sigma(j);
        l.SigmaHeight = sigma(j + 1);
        l.SigmaFwhm = sigma(j + 2);
        // area = height * fwhm * c, c fixed by the shape: its error from the gradient.
        const double c = integral / std::sqrt(f.CoefLeft()) / std::fabs(l.Fwhm);
        l.Area = l.Height * std::fabs(l.Fwhm) * c;
        const double gH = std::fabs(l.Fwhm) * c, gW = l.Height * c;
        const double var = gH * gH * cov[(j + 1) * p + j + 1] + gW * gW * cov[(j + 2) * p + j + 2] +
                           2 * gH * gW * cov[(j + 1) * p + j + 2];
        l.SigmaArea = std::sqrt(var * r.Chi2Red);
        r.Lines.push_back(l);
    }
    return r;
}

}  // namespace rp
