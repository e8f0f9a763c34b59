#include "core/peaks/LineProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/peaks/FourierPeak.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Coefficients below this are lost in the noise of a measured line: no logarithm of them.
constexpr double kCoefficientFloor = 0.01;
// The initial slope takes the first points above kSlopeTop, and as far as kSlopeFloor when
// fewer than three lie above it.
constexpr double kSlopeTop = 0.8;
constexpr double kSlopeFloor = 0.5;
// The line's own initial slope, for its tails, is found on a quarter of the natural step (so
// that a Gaussian-like line, flat at small L, has points enough above kSlopeTop), over this
// many steps, from the natural step on: below it the tails' own transform makes up the slope,
// and K would feed itself.
constexpr int kTailSlopeSubsteps = 4;
// The hook: the column lengths below this many natural steps are left out of initial slopes.
constexpr double kHookSteps = 0.75;
constexpr int kTailSlopeCount = 48;
// A p(L) below minus this fraction of its largest magnitude is reported as not a distribution.
constexpr double kNegativeDistribution = 0.1;

// Numbers inside error messages and notes, written with a decimal comma.
std::string Num(double v, int decimals) {
    return FormatFixed(v, decimals, 12, ',');
}

// ∫_u^∞ e^{it}/t dt (u > 0) = E1(−iu): the power series of E1 up to u = 2, the continued
// fraction E1(z) = e^{−z} / (z + 1 − 1²/(z + 3 − 2²/(z + 5 − …))) beyond (modified Lentz).
std::complex<double> OscillatingE1(double u) {
    const std::complex<double> z(0, -u);
    if (u < 2) {
        std::complex<double> sum = 0, term = 1;
        for (int n = 1; n < 60; ++n) {
            term *= -z / double(n);
            sum += term / double(n);
        }
        return -0.57721566490153286061 - std::log(z) - sum;
    }
    std::complex<double> b = z + 1.0, c = 1e300, d = 1.0 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double a = -double(i) * double(i);
        b += 2.0;
        d = 1.0 / (a * d + b);
        c = b + a / c;
        const std::complex<double> step = c * d;
        h *= step;
        if (std::abs(step - 1.0) < 1e-15) break;
    }
    return h * std::exp(-z);
}

// h·∫_h^∞ e^{iωx}/x² dx with u = ωh: u·∫_u^∞ e^{it}/t² dt = e^{iu} + iu·∫_u^∞ e^{it}/t dt.
std::complex<double> TailIntegral(double u) {
    if (u == 0) return 1;
    return std::polar(1.0, u) + std::complex<double>(0, u) * OscillatingE1(u);
}

// The transform about the centre of tails 1/(s − s0)² beyond the interval (left hl, right hr
// from the centre), with the linear background also their level under the line through the
// ends: the part of a line of tail coefficient K = 1 that the coefficients lack.
std::vector<std::complex<double>> UnitTails(const TLineCoefficients& c, bool linearBackground,
                                            double dL) {
    const double hl = c.SCentre - c.SMin, hr = c.SMax - c.SCentre;
    const int count = static_cast<int>(c.L.size());
    std::vector<std::complex<double>> t(c.L.size());
    for (size_t k = 0; k < t.size(); ++k) {
        const double w = 2 * kPi * c.L[k];
        t[k] = TailIntegral(w * hr) / hr + std::conj(TailIntegral(w * hl)) / hl;
    }
    if (linearBackground) {
        const std::vector<std::complex<double>> ends = PolygonTransform(
            {c.SMin, c.SMax}, {1 / (hl * hl), 1 / (hr * hr)}, c.SCentre, dL, count);
        for (size_t k = 0; k < t.size(); ++k) t[k] += ends[k];
    }
    return t;
}

// Least squares of y = a + b·x (+ c·x² when `parabola`); false when singular.
bool FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, bool parabola,
                   double& a, double& b) {
    const size_t n = parabola ? 3 : 2;
    if (x.size() < n) return false;
    double scale = 0;
    for (double v : x) scale = std::max(scale, std::fabs(v));
    if (!(scale > 0)) return false;
    double m[3][4] = {};
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = x[i] / scale, p[3] = {1, t, t * t};
        for (size_t r = 0; r < n; ++r) {
            for (size_t q = 0; q < n; ++q) m[r][q] += p[r] * p[q];
            m[r][3] += p[r] * y[i];
        }
    }
    for (size_t col = 0; col < n; ++col) {
        if (!(std::fabs(m[col][col]) > 1e-300)) return false;
        for (size_t r = col + 1; r < n; ++r) {
            const double f = m[r][col] / m[col][col];
            for (size_t q = col; q < 4; ++q) m[r][q] -= f * m[col][q];
        }
    }
    double coef[3] = {};
    for (size_t r = n; r-- > 0;) {
        double v = m[r][3];
        for (size_t q = r + 1; q < n; ++q) v -= m[r][q] * coef[q];
        coef[r] = v / m[r][r];
    }
    a = coef[0];
    b = coef[1] / scale;
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

double InterpolateLinear(const std::vector<double>& x, const std::vector<double>& y, double v) {
    auto it = std::upper_bound(x.begin(), x.end(), v);
    if (it == x.begin()) return y.front();
    if (it == x.end()) return y.back();
    const size_t j = size_t(it - x.begin()) - 1;
    const double h = x[j + 1] - x[j];
    return h > 0 ? y[j] + (v - x[j]) / h * (y[j + 1] - y[j]) : y[j];
}

TBackgroundMode BackgroundModeFromText(const std::string& text) {
    const std::string t = AsciiLower(text);
    if (t == "none") return TBackgroundMode::None;
    if (t == "linear") return TBackgroundMode::Linear;
    throw Error(Tr("фон задаётся как none, linear или файл фона, а не '%1'", text));
}

std::string BackgroundModeText(TBackgroundMode m) {
    switch (m) {
        case TBackgroundMode::None:
            return Tr("нет");
        case TBackgroundMode::Linear:
            return Tr("линейный");
        case TBackgroundMode::Array:
            return Tr("массив");
    }
    return "?";
}

std::vector<double> SubtractBackground(const TLineProfile& line) {
    std::vector<double> y = line.Y;
    const size_t n = std::min(line.X.size(), line.Y.size());
    y.resize(n);
    if (n == 0) return y;
    if (line.Background == TBackgroundMode::Linear) {
        const double x0 = line.X.front(), x1 = line.X[n - 1];
        const double y0 = line.Y.front(), y1 = line.Y[n - 1];
        const double k = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0;
        for (size_t i = 0; i < n; ++i) y[i] -= y0 + k * (line.X[i] - x0);
    } else if (line.Background == TBackgroundMode::Array) {
        const std::vector<double>& bx = line.BackgroundX;
        const std::vector<double>& by = line.BackgroundY;
        if (bx.size() < 2 || by.size() != bx.size())
            throw Error(Tr("Массив фона должен содержать не меньше двух точек"));
        for (size_t i = 1; i < bx.size(); ++i)
            if (!(bx[i] >= bx[i - 1])) throw Error(Tr("Абсциссы массива фона должны возрастать"));
        const double lo = std::min(line.X.front(), line.X[n - 1]);
        const double hi = std::max(line.X.front(), line.X[n - 1]);
        if (bx.front() > lo || bx.back() < hi)
            throw Error(Tr("Массив фона (2θ = %1 … %2) не покрывает интервал линии (%3 … %4)",
                           FormatGeneral(bx.front(), ','), FormatGeneral(bx.back(), ','),
                           FormatGeneral(lo, ','), FormatGeneral(hi, ',')));
        for (size_t i = 0; i < n; ++i) y[i] -= InterpolateLinear(bx, by, line.X[i]);
    }
    return y;
}

double NaturalStep(const TLineProfile& line, double lambda) {
    if (line.X.size() < 2)
        throw Error(Tr("Для разложения в ряд Фурье нужно не меньше двух точек профиля"));
    const double ds =
        std::fabs(ReciprocalS(line.X.back(), lambda) - ReciprocalS(line.X.front(), lambda));
    if (!(ds > 0)) throw Error(Tr("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину"));
    return 1 / ds;
}

TLineCoefficients LineCoefficients(const TLineProfile& line, double lambda, double dL, int count) {
    if (count < 1) throw Error(Tr("Число коэффициентов Фурье должно быть не меньше 1"));
    if (!(dL > 0) || !std::isfinite(dL))
        throw Error(Tr("Шаг длины колонки должен быть положительным"));
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error(Tr("Длина волны должна быть положительной"));
    const size_t n = std::min(line.X.size(), line.Y.size());
    if (n < 2) throw Error(Tr("Для разложения в ряд Фурье нужно не меньше двух точек профиля"));
    const std::vector<double> y = SubtractBackground(line);
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = line.X[i];
        if (!(t >= 0 && t <= 180) || !std::isfinite(y[i]))
            throw Error(
                Tr("Точка %1 (2θ = %2) не годится для разложения: нужны углы 2θ от 0 до "
                   "180° и конечные интенсивности",
                   i, FormatGeneral(t, ',')));
        s[i] = ReciprocalS(t, lambda);
        if (i > 0 && s[i] < s[i - 1])
            throw Error(Tr("Абсциссы профиля должны возрастать (точка %1)", i));
    }
    if (!(s[n - 1] > s[0])) throw Error(Tr("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину"));

    // The centre of gravity of the points above half the height.
    const double top = *std::max_element(y.begin(), y.end());
    double sw = 0, swx = 0;
    for (size_t i = 0; i < n; ++i)
        if (y[i] > 0.5 * top) {
            sw += y[i];
            swx += y[i] * line.X[i];
        }
    if (!(top > 0) || !(sw > 0))
        throw Error(Tr("Линия после вычитания фона не имеет положительного максимума"));

    TLineCoefficients c;
    c.Centre = swx / sw;
    c.SCentre = ReciprocalS(c.Centre, lambda);
    c.SMin = s.front();
    c.SMax = s.back();
    const std::vector<std::complex<double>> t = PolygonTransform(s, y, c.SCentre, dL, count);
    c.Area = t[0].real();
    if (!(c.Area > 0))
        throw Error(
            Tr("Интеграл линии после вычитания фона не положителен: коэффициенты Фурье "
               "нельзя нормировать"));
    for (int k = 0; k < count; ++k) {
        c.L.push_back(k * dL);
        c.C.push_back(t[size_t(k)] / c.Area);
        c.A.push_back(std::abs(c.C.back()));
    }
    return c;
}

// Changes the sample in place. Both sets must have been calculated with the same step, since they
// are matched by index alone. Entries beyond the standard's length, or where its modulus is below
// the floor or NaN, become NaN, as dividing by a tiny number would mostly magnify noise.
void StokesCorrect(TLineCoefficients& sample, const TLineCoefficients& standard) {
    for (size_t k = 0; k < sample.A.size(); ++k) {
        if (k >= standard.A.size() || !(standard.A[k] >= kStokesFloor)) {
            sample.A[k] = kNaN;
            sample.C[k] = {kNaN, kNaN};
            continue;
        }
        sample.A[k] /= standard.A[k];
        sample.C[k] /= standard.C[k];
    }
}

TInitialSlope InitialSlope(const std::vector<double>& L, const std::vector<double>& A,
                           double from) {
    TInitialSlope r;
    std::vector<double> x, y;
    const size_t n = std::min(L.size(), A.size());
    size_t k = 1;
    while (k < n && L[k] < from) ++k;
    for (; k < n && std::isfinite(A[k]) && A[k] >= kSlopeTop; ++k) {
        x.push_back(L[k]);
        y.push_back(A[k]);
    }
    for (; x.size() < 3 && k < n && std::isfinite(A[k]) && A[k] >= kSlopeFloor; ++k) {
        x.push_back(L[k]);
        y.push_back(A[k]);
    }
    r.Points = static_cast<int>(x.size());
    if (!x.empty()) {
        r.From = x.front();
        r.To = x.back();
    }
    bool fitted = false;
    if (x.size() >= 3) {
        fitted = FitPolynomial(x, y, true, r.Intercept, r.Slope);
    } else {
        r.Coarse = true;
        x.insert(x.begin(), 0.0);
        y.insert(y.begin(), 1.0);
        fitted = FitPolynomial(x, y, false, r.Intercept, r.Slope);
    }
    r.Length = fitted && r.Slope < 0 ? -r.Intercept / r.Slope : kNaN;
    return r;
}

TLineCoefficients LineCoefficientsWithTails(const TLineProfile& line, double lambda, double dL,
                                            int count) {
    TLineCoefficients c = LineCoefficients(line, lambda, dL, count);
    if (!(c.SCentre > c.SMin && c.SMax > c.SCentre)) return c;
    const bool linear = line.Background == TBackgroundMode::Linear;
    const double ownStep = 1 / (c.SMax - c.SMin) / kTailSlopeSubsteps;
    const TLineCoefficients own = LineCoefficients(line, lambda, ownStep, kTailSlopeCount);
    const std::vector<std::complex<double>> ownTails = UnitTails(own, linear, ownStep);
    // K from the initial slope of the line with its tails, until the two agree.
    double K = 0;
    std::vector<double> a(own.A.size());
    for (int iteration = 0; iteration < 50; ++iteration) {
        const double whole = own.Area + K * ownTails[0].real();
        for (size_t k = 0; k < a.size(); ++k)
            a[k] = std::abs(own.C[k] * own.Area + K * ownTails[k]) / whole;
        const TInitialSlope slope = InitialSlope(own.L, a, 0.99 * ownStep * kTailSlopeSubsteps);
        const double next = std::isfinite(slope.Length) && slope.Length > 0
                                ? whole / slope.Length / (2 * kPi * kPi)
                                : 0;
        const bool settled = std::fabs(next - K) <= 1e-10 * std::fabs(next);
        K = next;
        if (settled || !(K * ownTails[0].real() < own.Area)) break;
    }
    const std::vector<std::complex<double>> tails = UnitTails(c, linear, dL);
    const double whole = c.Area + K * tails[0].real();
    c.TailFraction = (whole - c.Area) / whole;
    if (!(c.TailFraction >= 0 && c.TailFraction < kTailFractionLimit)) {
        c.TailFraction = kNaN;
        return c;
    }
    for (size_t k = 0; k < c.C.size(); ++k) {
        c.C[k] = (c.C[k] * c.Area + K * tails[k]) / whole;
        c.A[k] = std::abs(c.C[k]);
    }
    c.Area = whole;
    return c;
}

TWarrenAverbach WarrenAverbach(const TLineProfile& first, const TLineProfile& second,
                               const std::array<int, 3>& hkl, double lambda,
                               const TWarrenAverbachOptions& options) {
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0)
        throw Error(Tr("Индексы отражения hkl не могут быть все нулевыми"));
    if (options.Count < 3)
        throw Error(Tr("Для разделения размера и деформации нужно не меньше трёх длин колонки"));
    const double step = options.Step > 0
                            ? options.Step
                            : std::min(NaturalStep(first, lambda), NaturalStep(second, lambda));
    TLineCoefficients c1 = LineCoefficientsWithTails(first, lambda, step, options.Count);
    TLineCoefficients c2 = LineCoefficientsWithTails(second, lambda, step, options.Count);
    const double tails1 = c1.TailFraction, tails2 = c2.TailFraction;
    if (options.Standard1)
        StokesCorrect(c1,
                      LineCoefficientsWithTails(*options.Standard1, lambda, step, options.Count));
    if (options.Standard2)
        StokesCorrect(c2,
                      LineCoefficientsWithTails(*options.Standard2, lambda, step, options.Count));

    TWarrenAverbach w;
    w.Hkl1 = hkl;
    w.S1 = c1.SCentre;
    w.S2 = c2.SCentre;
    if (w.S2 < w.S1)
        throw Error(
            Tr("Вторая линия должна быть более высоким порядком отражения, чем первая (её "
               "угол больше)"));
    const double ratio = w.S2 / w.S1;
    w.Order = static_cast<int>(std::lround(ratio));
    if (w.Order < 2 || std::fabs(ratio - w.Order) > 0.03 * w.Order)
        throw Error(
            Tr("Линии не похожи на два порядка одного отражения: отношение их положений "
               "в s = 2·sinθ/λ равно %1, а не целому числу ≥ 2",
               Num(ratio, 3)));
    for (int i = 0; i < 3; ++i) w.Hkl2[size_t(i)] = w.Order * hkl[size_t(i)];
    w.D1 = 1 / w.S1;
    w.D2 = 1 / w.S2;
    w.L = c1.L;
    w.Tails1 = tails1;
    w.Tails2 = tails2;
    if (!std::isfinite(tails1) || !std::isfinite(tails2))
        w.Notes.push_back(
            Tr("Хвосты линии за краями интервала не восстановлены (вышли бы не "
               "меньше четверти её площади): интервал слишком узок для линии, "
               "коэффициенты взяты как есть"));
    w.A1 = c1.A;
    w.A2 = c2.A;

    const size_t n = w.L.size();
    const double q1 = w.S1 * w.S1, q2 = w.S2 * w.S2;
    w.Size.assign(n, kNaN);
    w.Strain.assign(n, kNaN);
    w.Distribution.assign(n, kNaN);
    w.Size[0] = 1;
    bool negative = false;
    for (size_t k = 1; k < n; ++k) {
        const double a1 = w.A1[k], a2 = w.A2[k];
        if (!(a1 >= kCoefficientFloor) || !(a2 >= kCoefficientFloor)) continue;
        const double l1 = std::log(a1), l2 = std::log(a2);
        w.Size[k] = std::exp((q2 * l1 - q1 * l2) / (q2 - q1));
        const double e2 = (l1 - l2) / (2 * kPi * kPi * w.L[k] * w.L[k] * (q2 - q1));
        if (e2 >= 0)
            w.Strain[k] = std::sqrt(e2);
        else
            negative = true;
    }
    if (negative)
        w.Notes.push_back(
            Tr("При некоторых L второй порядок затухает медленнее первого (⟨ε²⟩ < 0): "
               "шум или неточно вычтенный фон; деформация там не указана"));

    // ⟨L⟩_area from the initial slope, past the hook: the cut tails and the background act
    // within about half the natural step (put back, but not to the last digit of a noisy line).
    const TInitialSlope slope = InitialSlope(
        w.L, w.Size,
        kHookSteps * std::max(NaturalStep(first, lambda), NaturalStep(second, lambda)));
    w.LArea = slope.Length;
    w.SlopePoints = slope.Points;
    w.SlopeFrom = slope.From;
    w.SlopeTo = slope.To;
    const double intercept = slope.Intercept;
    if (slope.Coarse)
        w.Notes.push_back(
            Tr("Коэффициенты A^S спадают быстрее шага по L: начальный наклон найден "
               "по прямой через L = 0; уменьшите шаг или расширьте интервал линий"));
    if (!std::isfinite(w.LArea))
        w.Notes.push_back(Tr("Начальный наклон A^S(L) не отрицателен: ⟨L⟩_area не определяется"));

    // The distribution from second differences over two steps: a cut tail leaves the
    // coefficients a small ripple of alternating sign from one L to the next, which
    // differences over one step would amplify and these cancel. At L = 0 the initial line's
    // value stands in for A^S (a drop of the first coefficients would show as a spike).
    // ⟨L⟩_vol comes from the area under A^S.
    for (size_t k = 2; k + 2 < n; ++k) {
        const double before = k == 2 ? intercept : w.Size[k - 2];
        if (std::isfinite(before) && std::isfinite(w.Size[k]) && std::isfinite(w.Size[k + 2]) &&
            std::isfinite(w.LArea))
            w.Distribution[k] =
                w.LArea * (w.Size[k + 2] - 2 * w.Size[k] + before) / (4 * step * step);
    }
    // A distribution of lengths is not negative: a markedly negative p(L) means that A^S bends
    // the wrong way (flat at small L: a Gaussian-like line, cut tails or a background left
    // in), and the user should not read it as a distribution.
    double pMax = 0, pMin = 0;
    for (double p : w.Distribution)
        if (std::isfinite(p)) {
            pMax = std::max(pMax, p);
            pMin = std::min(pMin, p);
        }
    if (pMin < -kNegativeDistribution * std::max(pMax, -pMin))
        w.Notes.push_back(
            Tr("Распределение p(L) местами отрицательно (A^S(L) вогнута при малых L: "
               "линия, близкая к гауссовой, обрезанные хвосты или невычтенный фон) "
               "— там оно не имеет физического смысла"));
    double area = 0;
    size_t k = 1;
    for (; k < n && std::isfinite(w.Size[k]) && w.Size[k] > 0; ++k)
        area += (w.Size[k] + w.Size[k - 1]) / 2 * step;
    w.LVolume = 2 * area;
    if (w.Size[k - 1] > 0.05)
        w.Notes.push_back(
            Tr("При L = %1 Å коэффициент A^S ещё %2, а дальше ряд не продолжается: "
               "⟨L⟩_vol занижена",
               Num(w.L[k - 1], 1), Num(w.Size[k - 1], 3)));
    return w;
}

std::vector<std::string> WarrenAverbachMemoLines(const TWarrenAverbach& w, const std::string& first,
                                                 const std::string& second, char sep) {
    auto num = [sep](double v, int decimals) {
        return std::isfinite(v) ? FormatFixed(v, decimals, 12, sep) : std::string("—");
    };
    auto hkl = [](const std::array<int, 3>& h) {
        return std::to_string(h[0]) + std::to_string(h[1]) + std::to_string(h[2]);
    };
    std::vector<std::string> lines;
    lines.push_back(
        Tr("Уоррен–Авербах: %1 (%2), %3 (%4)", first, hkl(w.Hkl1), second, hkl(w.Hkl2)));
    lines.push_back("d1 = " + num(w.D1, 5) + " Å, d2 = " + num(w.D2, 5) + " Å");
    lines.push_back(Tr(
        "⟨L⟩_area = %1 Å (начальный наклон A^S по %2 точкам, L = %3–%4 Å), "
        "⟨L⟩_vol = %5 Å",
        num(w.LArea, 1), w.SlopePoints, num(w.SlopeFrom, 1), num(w.SlopeTo, 1), num(w.LVolume, 1)));
    lines.push_back(Tr("Восстановлены хвосты линий за краями интервалов: %1 % и %2 % площади",
                       num(100 * w.Tails1, 2), num(100 * w.Tails2, 2)));
    for (const std::string& n : w.Notes) lines.push_back(n);
    lines.push_back("L, Å\tA^S\t⟨ε²⟩^½\tp(L), Å⁻¹");
    for (size_t k = 0; k < w.L.size(); ++k)
        lines.push_back(num(w.L[k], 2) + "\t" + num(w.Size[k], 4) + "\t" + num(w.Strain[k], 6) +
                        "\t" + num(w.Distribution[k], 6));
    return lines;
}

}  // namespace rp
