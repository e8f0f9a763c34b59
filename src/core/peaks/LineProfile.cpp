/*
 * Takes the background off diffraction lines, finds their normalised Fourier coefficients and
 * separates size from strain using two orders of one reflection. WarrenAverbach puts both lines on
 * one grid of column lengths, calls LineCoefficients for each, divides by the standards through
 * StokesCorrect and then works point by point on the logarithms. NaN marks a value that could not
 * be found; it passes through the later steps, which skip it or stop there, and appears as a dash
 * in the memo. Unusable input raises an error, while doubtful results add a note and the
 * calculation goes on.
 */
#include "core/peaks/LineProfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/peaks/FourierPeak.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Coefficients below this are lost in the noise of a measured line: no logarithm of them.
constexpr double kCoefficientFloor = 0.01;
// The initial slope of A^S is fitted to the points above this.
constexpr double kSlopeFloor = 0.7;
// A p(L) below minus this fraction of its largest magnitude is reported as not a distribution.
constexpr double kNegativeDistribution = 0.1;

std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // outside ASCII can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Needs non-empty vectors with ascending x, and holds the end values outside their range. Between
// 10 and 20 with values 4 and 8, v = 15 gives 4 + 0.5·4 = 6. At repeated abscissas upper_bound
// selects the last of them, so the value after a jump is used.
double Interpolate(const std::vector<double>& x, const std::vector<double>& y, double v) {
    auto it = std::upper_bound(x.begin(), x.end(), v);
    if (it == x.begin()) return y.front();
    if (it == x.end()) return y.back();
    const size_t j = size_t(it - x.begin()) - 1;
    const double h = x[j + 1] - x[j];
    return h > 0 ? y[j] + (v - x[j]) / h * (y[j + 1] - y[j]) : y[j];
}

// Numbers inside error messages and notes, written with a decimal comma.
std::string Num(double v, int decimals) {
    return FormatFixed(v, decimals, 12, ',');
}

}  // namespace

// Letter case is ignored. The array mode cannot be chosen here, as it also needs its points; any
// other word raises an error that quotes the text as it was typed.
TBackgroundMode BackgroundModeFromText(const std::string& text) {
    const std::string t = Lower(text);
    if (t == "none") return TBackgroundMode::None;
    if (t == "linear") return TBackgroundMode::Linear;
    throw Error("фон задаётся как none, linear или файл фона, а не '" + text + "'");
}

std::string BackgroundModeText(TBackgroundMode m) {
    switch (m) {
        case TBackgroundMode::None:
            return "нет";
        case TBackgroundMode::Linear:
            return "линейный";
        case TBackgroundMode::Array:
            return "массив";
    }
    return "?";
}

// Works on a copy cut to the shorter of X and Y and leaves the line unchanged. Differences below
// zero are kept, so noise around the background does not turn into a positive bias.
std::vector<double> SubtractBackground(const TLineProfile& line) {
    std::vector<double> y = line.Y;
    const size_t n = std::min(line.X.size(), line.Y.size());
    y.resize(n);
    if (n == 0) return y;
    if (line.Background == TBackgroundMode::Linear) {
        const double x0 = line.X.front(), x1 = line.X[n - 1];
        const double y0 = line.Y.front(), y1 = line.Y[n - 1];
        // The line joins the first and last points, so both become 0 apart from rounding. From
        // (10, 5) to (12, 9) the slope is 2 and the background at 11 is 7. Equal end abscissas
        // give a flat background at the first value.
        const double k = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0;
        for (size_t i = 0; i < n; ++i) y[i] -= y0 + k * (line.X[i] - x0);
    } else if (line.Background == TBackgroundMode::Array) {
        const std::vector<double>& bx = line.BackgroundX;
        const std::vector<double>& by = line.BackgroundY;
        if (bx.size() < 2 || by.size() != bx.size())
            throw Error("Массив фона должен содержать не меньше двух точек");
        // Interpolate searches by bisection and needs this order. Equal neighbours are allowed,
        // and the negated test also catches NaN.
        for (size_t i = 1; i < bx.size(); ++i)
            if (!(bx[i] >= bx[i - 1])) throw Error("Абсциссы массива фона должны возрастать");
        // The ends are sorted because this function accepts a line with descending angles too.
        const double lo = std::min(line.X.front(), line.X[n - 1]);
        const double hi = std::max(line.X.front(), line.X[n - 1]);
        // Without full cover Interpolate would silently extend the end values of the array over
        // the rest of the line.
        if (bx.front() > lo || bx.back() < hi)
            throw Error("Массив фона (2θ = " + FormatGeneral(bx.front(), ',') + " … " +
                        FormatGeneral(bx.back(), ',') + ") не покрывает интервал линии (" +
                        FormatGeneral(lo, ',') + " … " + FormatGeneral(hi, ',') + ")");
        for (size_t i = 0; i < n; ++i) y[i] -= Interpolate(bx, by, line.X[i]);
    }
    return y;
}

// The column length step at which harmonic 1 makes one period over the line's own interval: a
// width of 0.05 Å⁻¹ gives 20 Å. The absolute difference makes the direction of the angles
// irrelevant.
double NaturalStep(const TLineProfile& line, double lambda) {
    if (line.X.size() < 2)
        throw Error("Для разложения в ряд Фурье нужно не меньше двух точек профиля");
    const double ds =
        std::fabs(ReciprocalS(line.X.back(), lambda) - ReciprocalS(line.X.front(), lambda));
    if (!(ds > 0)) throw Error("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину");
    return 1 / ds;
}

// Unlike FourierCoefficients, it takes the step from the caller, so lines with different intervals
// can share one set of column lengths. It finds its own centre and returns coefficients divided by
// the area.
TLineCoefficients LineCoefficients(const TLineProfile& line, double lambda, double dL, int count) {
    if (count < 1) throw Error("Число коэффициентов Фурье должно быть не меньше 1");
    if (!(dL > 0) || !std::isfinite(dL)) throw Error("Шаг длины колонки должен быть положительным");
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error("Длина волны должна быть положительной");
    const size_t n = std::min(line.X.size(), line.Y.size());
    if (n < 2) throw Error("Для разложения в ряд Фурье нужно не меньше двух точек профиля");
    const std::vector<double> y = SubtractBackground(line);
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = line.X[i];
        // Intensities are tested after the subtraction, so a non-finite background value is caught
        // here as well.
        if (!(t >= 0 && t <= 180) || !std::isfinite(y[i]))
            throw Error("Точка " + std::to_string(i) + " (2θ = " + FormatGeneral(t, ',') +
                        ") не годится для разложения: нужны углы 2θ от 0 до 180° и конечные "
                        "интенсивности");
        s[i] = ReciprocalS(t, lambda);
        if (i > 0 && s[i] < s[i - 1])
            throw Error("Абсциссы профиля должны возрастать (точка " + std::to_string(i) + ")");
    }
    if (!(s[n - 1] > s[0])) throw Error("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину");

    // The centre of gravity of the points above half the height.
    const double top = *std::max_element(y.begin(), y.end());
    // Leaving out the lower half keeps tails and leftover background from pulling the centre.
    // Moving the centre changes the phase of C but not the modulus A; the position still matters
    // to WarrenAverbach, which takes the reflection order and the spacings from it.
    double sw = 0, swx = 0;
    for (size_t i = 0; i < n; ++i)
        if (y[i] > 0.5 * top) {
            sw += y[i];
            swx += y[i] * line.X[i];
        }
    if (!(top > 0) || !(sw > 0))
        throw Error("Линия после вычитания фона не имеет положительного максимума");

    TLineCoefficients c;
    c.Centre = swx / sw;
    c.SCentre = ReciprocalS(c.Centre, lambda);
    c.SMin = s.front();
    c.SMax = s.back();
    const std::vector<std::complex<double>> t = PolygonTransform(s, y, c.SCentre, dL, count);
    c.Area = t[0].real();
    // A negative area is refused too, because dividing by it would reverse the signs of the
    // coefficients.
    if (!(c.Area > 0))
        throw Error(
            "Интеграл линии после вычитания фона не положителен: коэффициенты Фурье нельзя "
            "нормировать");
    for (int k = 0; k < count; ++k) {
        // Dividing by the area makes C and A equal to 1 at k = 0, which puts lines of different
        // intensity on one scale.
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

TWarrenAverbach WarrenAverbach(const TLineProfile& first, const TLineProfile& second,
                               const std::array<int, 3>& hkl, double lambda,
                               const TWarrenAverbachOptions& options) {
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0)
        throw Error("Индексы отражения hkl не могут быть все нулевыми");
    if (options.Count < 3)
        throw Error("Для разделения размера и деформации нужно не меньше трёх длин колонки");
    // Both lines and their standards must share one step, because the coefficients are compared at
    // equal L. Without a requested step the smaller natural one is taken, which belongs to the
    // line with the wider interval in s.
    const double step = options.Step > 0
                            ? options.Step
                            : std::min(NaturalStep(first, lambda), NaturalStep(second, lambda));
    TLineCoefficients c1 = LineCoefficients(first, lambda, step, options.Count);
    TLineCoefficients c2 = LineCoefficients(second, lambda, step, options.Count);
    if (options.Standard1)
        StokesCorrect(c1, LineCoefficients(*options.Standard1, lambda, step, options.Count));
    if (options.Standard2)
        StokesCorrect(c2, LineCoefficients(*options.Standard2, lambda, step, options.Count));

    TWarrenAverbach w;
    w.Hkl1 = hkl;
    w.S1 = c1.SCentre;
    w.S2 = c2.SCentre;
    if (w.S2 < w.S1)
        throw Error(
            "Вторая линия должна быть более высоким порядком отражения, чем первая (её угол "
            "больше)");
    // Orders of one reflection lie at whole multiples in s. A ratio of 2.03 is accepted as order
    // 2, being within 3 % of it (0.06), while 2.1 is refused.
    const double ratio = w.S2 / w.S1;
    w.Order = static_cast<int>(std::lround(ratio));
    if (w.Order < 2 || std::fabs(ratio - w.Order) > 0.03 * w.Order)
        throw Error(
            "Линии не похожи на два порядка одного отражения: отношение их положений в s = "
            "2·sinθ/λ "
            "равно " +
            Num(ratio, 3) + ", а не целому числу ≥ 2");
    for (int i = 0; i < 3; ++i) w.Hkl2[size_t(i)] = w.Order * hkl[size_t(i)];
    w.D1 = 1 / w.S1;
    w.D2 = 1 / w.S2;
    w.L = c1.L;
    w.A1 = c1.A;
    w.A2 = c2.A;

    const size_t n = w.L.size();
    // The logarithm of a coefficient is taken as linear in s², so the squares serve as abscissas.
    const double q1 = w.S1 * w.S1, q2 = w.S2 * w.S2;
    w.Size.assign(n, kNaN);
    w.Strain.assign(n, kNaN);
    w.Distribution.assign(n, kNaN);
    // Both coefficients are 1 at L = 0, so the size part is known there. Strain stays NaN, since
    // its formula divides by L².
    w.Size[0] = 1;
    bool negative = false;
    for (size_t k = 1; k < n; ++k) {
        const double a1 = w.A1[k], a2 = w.A2[k];
        // The negated tests also skip the NaN left by StokesCorrect; the point then keeps NaN in
        // both results.
        if (!(a1 >= kCoefficientFloor) || !(a2 >= kCoefficientFloor)) continue;
        const double l1 = std::log(a1), l2 = std::log(a2);
        // Extends the line through (q1, l1) and (q2, l2) to s² = 0, where strain has no effect.
        // With q2 = 4·q1, a1 = 0.8 and a2 = 0.5 the exponent is (4·(−0.223) + 0.693)/3 ≈ −0.066,
        // so the size coefficient is about 0.936.
        w.Size[k] = std::exp((q2 * l1 - q1 * l2) / (q2 - q1));
        const double e2 = (l1 - l2) / (2 * kPi * kPi * w.L[k] * w.L[k] * (q2 - q1));
        // A negative mean square has no root. The strain is left as NaN and noted, but the size
        // coefficient of that point is kept.
        if (e2 >= 0)
            w.Strain[k] = std::sqrt(e2);
        else
            negative = true;
    }
    if (negative)
        w.Notes.push_back(
            "При некоторых L второй порядок затухает медленнее первого (⟨ε²⟩ < 0): шум или "
            "неточно вычтенный фон; деформация там не указана");

    // The initial slope: a straight line through the first points after L = 0 that lie above
    // kSlopeFloor; ⟨L⟩_area is where it crosses zero (which also takes out a small drop of the
    // first coefficients, the hook of a cut tail or background).
    std::vector<double> fx, fy;
    // The run ends at the first missing or low point, so a later value that rises again through
    // noise does not enter the fit.
    for (size_t k = 1; k < n && std::isfinite(w.Size[k]) && w.Size[k] >= kSlopeFloor; ++k) {
        fx.push_back(w.L[k]);
        fy.push_back(w.Size[k]);
    }
    if (fx.size() < 2) {
        fx.clear();
        fy.clear();
        // Takes the first two lengths whatever their height. If one of them is missing there is no
        // fit, and ⟨L⟩_area stays NaN.
        for (size_t k = 1; k < n && k <= 2 && std::isfinite(w.Size[k]); ++k) {
            fx.push_back(w.L[k]);
            fy.push_back(w.Size[k]);
        }
        w.Notes.push_back(
            "Коэффициенты A^S спадают быстрее шага по L: начальный наклон найден по двум точкам; "
            "уменьшите шаг или расширьте интервал линий");
    }
    w.SlopePoints = static_cast<int>(fx.size());
    double intercept = 1;
    w.LArea = kNaN;
    if (fx.size() >= 2) {
        const double m = double(fx.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < fx.size(); ++i) {
            sx += fx[i];
            sy += fy[i];
            sxx += fx[i] * fx[i];
            sxy += fx[i] * fy[i];
        }
        // Ordinary least squares with slope b and intercept a. Points (20, 0.9) and (40, 0.8) give
        // b = −0.005 and a = 1, so the line reaches zero at 200 Å. The intercept replaces the
        // default of 1 only when the slope is negative.
        const double b = (m * sxy - sx * sy) / (m * sxx - sx * sx), a = (sy - b * sx) / m;
        if (b < 0) {
            w.LArea = -a / b;
            intercept = a;
        }
    }
    if (!std::isfinite(w.LArea))
        w.Notes.push_back("Начальный наклон A^S(L) не отрицателен: ⟨L⟩_area не определяется");

    // The distribution from second differences over two steps: a cut tail leaves the
    // coefficients a small ripple of alternating sign from one L to the next, which
    // differences over one step would amplify and these cancel. At L = 0 the initial line's
    // value stands in for A^S (a drop of the first coefficients would show as a spike).
    // ⟨L⟩_vol comes from the area under A^S.
    for (size_t k = 2; k + 2 < n; ++k) {
        // Reading two places to each side leaves the first two and last two entries as NaN. With
        // ⟨L⟩_area = 200, a step of 20 and values 0.80, 0.62, 0.46 the result is 200·0.02/1600 =
        // 0.0025.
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
    // With a maximum of 0.004 a minimum of −0.0003 passes as noise, while −0.0005 brings the note.
    // If nothing is positive, the minimum is measured against its own size, so a negative value is
    // reported.
    if (pMin < -kNegativeDistribution * std::max(pMax, -pMin))
        w.Notes.push_back(
            "Распределение p(L) местами отрицательно (A^S(L) вогнута при малых L: линия, "
            "близкая к гауссовой, обрезанные хвосты или невычтенный фон) — там оно не имеет "
            "физического смысла");
    double area = 0;
    // k outlives the loop so that k − 1 names the last length included. The sum stops at the first
    // gap, since joining points across it would invent area.
    size_t k = 1;
    for (; k < n && std::isfinite(w.Size[k]) && w.Size[k] > 0; ++k)
        area += (w.Size[k] + w.Size[k - 1]) / 2 * step;
    // Values 1, 0.5, 0.1 at a step of 20 give an area of 15 + 6 = 21 and a mean of 42 Å. The last
    // value 0.1 exceeds 0.05, so the note says the series was cut. If no length after 0 is usable,
    // the mean is 0 and the note appears too.
    w.LVolume = 2 * area;
    if (w.Size[k - 1] > 0.05)
        w.Notes.push_back("При L = " + Num(w.L[k - 1], 1) + " Å коэффициент A^S ещё " +
                          Num(w.Size[k - 1], 3) +
                          ", а дальше ряд не продолжается: ⟨L⟩_vol занижена");
    return w;
}

// Puts the summary and the notes before a table whose columns are separated by tabs, with one row
// for each column length, including those without results.
std::vector<std::string> WarrenAverbachMemoLines(const TWarrenAverbach& w, const std::string& first,
                                                 const std::string& second, char sep) {
    auto num = [sep](double v, int decimals) {
        return std::isfinite(v) ? FormatFixed(v, decimals, 12, sep) : std::string("—");
    };
    auto hkl = [](const std::array<int, 3>& h) {
        return std::to_string(h[0]) + std::to_string(h[1]) + std::to_string(h[2]);
    };
    std::vector<std::string> lines;
    lines.push_back("Уоррен–Авербах: " + first + " (" + hkl(w.Hkl1) + "), " + second + " (" +
                    hkl(w.Hkl2) + ")");
    lines.push_back("d1 = " + num(w.D1, 5) + " Å, d2 = " + num(w.D2, 5) + " Å");
    lines.push_back("⟨L⟩_area = " + num(w.LArea, 1) + " Å (начальный наклон A^S по " +
                    std::to_string(w.SlopePoints) + " точкам), ⟨L⟩_vol = " + num(w.LVolume, 1) +
                    " Å");
    for (const std::string& n : w.Notes) lines.push_back(n);
    lines.push_back("L, Å\tA^S\t⟨ε²⟩^½\tp(L), Å⁻¹");
    for (size_t k = 0; k < w.L.size(); ++k)
        lines.push_back(num(w.L[k], 2) + "\t" + num(w.Size[k], 4) + "\t" + num(w.Strain[k], 6) +
                        "\t" + num(w.Distribution[k], 6));
    return lines;
}

}  // namespace rp
