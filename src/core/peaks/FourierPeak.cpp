/*
 * Expands a diffraction profile into Fourier coefficients over its own interval in s and turns the
 * outcome into table cells and memo lines. RefreshFourier drives the work: two estimators supply
 * the height and the centre, the background comes off, FourierCoefficients checks the points and
 * converts angles to s, and PolygonTransform does the sums. A standard, if given, then divides the
 * rows. No state is kept between calls; an estimator that fails gives false, while a profile that
 * cannot be expanded raises rp::Error. The text functions work from the finished result and
 * recompute no coefficients.
 */
#include "core/peaks/FourierPeak.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
using cplx = std::complex<double>;

}  // namespace

std::vector<cplx> PolygonTransform(const std::vector<double>& s,
                                   const std::vector<double>& intensity, double s0, double dL,
                                   int count) {
    // The longer array is cut to the shorter. Fewer than two points leave count zeros, and a count
    // below 1 gives an empty vector; no error is raised here.
    const size_t n = std::min(s.size(), intensity.size());
    std::vector<cplx> out(static_cast<size_t>(std::max(count, 0)), cplx(0, 0));
    if (n < 2 || count < 1) return out;
    // Per point: the jump of the value P (non-zero only at the ends and at zero-length
    // segments) and the change of slope Q. With E_j = e^{iω(s_j − s0)}, ω = 2πk·dL:
    //   C(ω) = Σ P_j·E_j / (iω) + Σ Q_j·E_j / ω²   (k ≥ 1),  C(0) = trapezoid sum.
    std::vector<double> p(n, 0.0), q(n, 0.0);
    double area = 0;
    for (size_t i = 1; i < n; ++i) {
        const double h = s[i] - s[i - 1];
        // Skipping a zero-length segment avoids dividing by h and leaves its two end values
        // uncancelled in p, which is exactly the jump the sum over P needs.
        if (h == 0) continue;
        const double m = (intensity[i] - intensity[i - 1]) / h;
        area += h * (intensity[i] + intensity[i - 1]) / 2;
        p[i - 1] -= intensity[i - 1];
        p[i] += intensity[i];
        // For s = 0, 1, 2 with intensities 0, 1, 0 the slopes are 1 and −1, so q becomes −1, 2,
        // −1, every p is 0 and the area is 1.
        q[i - 1] -= m;
        q[i] += m;
    }
    // Harmonic 0 has to come from the area, because the formula for the others divides by ω, which
    // is 0 at k = 0.
    out[0] = area;
    if (count == 1) return out;
    const size_t harmonics = static_cast<size_t>(count);
    std::vector<cplx> sumP(harmonics, 0.0), sumQ(harmonics, 0.0);
    const double w1 = 2 * kPi * dL;
    // The value jumps cancel at every inner point of a continuous polygon: few remain.
    for (size_t j = 0; j < n; ++j)
        if (p[j] != 0)
            for (size_t k = 1; k < harmonics; ++k)
                sumP[k] += p[j] * std::polar(1.0, w1 * double(k) * (s[j] - s0));
    // The slope changes: four points at a time, each with its own chain of powers.
    std::vector<size_t> idx;
    idx.reserve(n);
    // Points where the slope does not change add nothing to the sum, so straight stretches,
    // including a flat zero tail, cost no work per harmonic.
    for (size_t j = 0; j < n; ++j)
        if (q[j] != 0) idx.push_back(j);
    constexpr size_t kLanes = 4;
    for (size_t b = 0; b < idx.size(); b += kLanes) {
        double zr[kLanes], zi[kLanes], er[kLanes], ei[kLanes], c[kLanes];
        for (size_t l = 0; l < kLanes; ++l) {
            const bool in = b + l < idx.size();
            // The last block may be short: with 6 indices, two of its four lanes are idle. An idle
            // lane reads point 0, which exists, and carries weight 0, so it adds nothing.
            const size_t j = in ? idx[b + l] : 0;
            const double phase = w1 * (s[j] - s0);
            zr[l] = std::cos(phase);
            zi[l] = std::sin(phase);
            er[l] = 1;
            ei[l] = 0;
            c[l] = in ? q[j] : 0;
        }
        // The factor e is multiplied by z before it is used, so at step k it equals z to the power
        // k. Sine and cosine are therefore taken once per lane, but the harmonics must be visited
        // in order from 1 without gaps.
        for (size_t k = 1; k < harmonics; ++k) {
            double sr = 0, si = 0;
            for (size_t l = 0; l < kLanes; ++l) {
                // The new real part waits in nr because the next line still needs the old one.
                const double nr = er[l] * zr[l] - ei[l] * zi[l];
                ei[l] = er[l] * zi[l] + ei[l] * zr[l];
                er[l] = nr;
                sr += c[l] * er[l];
                si += c[l] * ei[l];
            }
            sumQ[k] += cplx(sr, si);
        }
    }
    // Both divisors contain w, so dL must be non-zero whenever more than one coefficient is asked
    // for.
    for (size_t k = 1; k < harmonics; ++k) {
        const double w = w1 * double(k);
        out[k] = sumP[k] / cplx(0, w) + sumQ[k] / (w * w);
    }
    return out;
}

// The angle is halved and turned into radians: 2θ = 60° with λ = 1 gives 2·sin 30° = 1. It rises
// steadily from 0 to 180°, so ascending angles stay ascending in s.
double ReciprocalS(double twoThetaDeg, double lambda) {
    return 2 * std::sin(twoThetaDeg / 2 * kPi / 180) / lambda;
}

std::vector<TFourierRow> FourierCoefficients(const std::vector<double>& twoTheta,
                                             const std::vector<double>& intensity,
                                             double centreTwoTheta, double lambda, int count) {
    if (count < 1) throw Error(Tr("Число коэффициентов Фурье должно быть не меньше 1"));
    // The negated comparison also rejects NaN, which a plain test for λ ≤ 0 would let through; the
    // angle check below is written the same way.
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error(Tr("Длина волны должна быть положительной"));
    const size_t n = std::min(twoTheta.size(), intensity.size());
    if (n < 2) throw Error(Tr("Для разложения в ряд Фурье нужно не меньше двух точек профиля"));
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) {
        double t = twoTheta[i];
        if (!(t >= 0 && t <= 180) || !std::isfinite(intensity[i]))
            throw Error(
                Tr("Точка %1 (2θ = %2) не годится для разложения: нужны углы 2θ от 0 до "
                   "180° и конечные интенсивности",
                   i, FormatGeneral(t, '.')));
        s[i] = ReciprocalS(t, lambda);
        // Equal neighbours are accepted, since PolygonTransform treats them as a jump; only a step
        // backwards is refused. The point number in the message counts from 0.
        if (i > 0 && s[i] < s[i - 1])
            throw Error(Tr("Абсциссы профиля должны возрастать (точка %1)", i));
    }
    const double ds = s[n - 1] - s[0];
    // Reached when all points share one abscissa; 1/ds below would then be infinite.
    if (!(ds > 0)) throw Error(Tr("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину"));
    if (!std::isfinite(centreTwoTheta)) throw Error(Tr("Центр тяжести максимума не определён"));
    const double s0 = ReciprocalS(centreTwoTheta, lambda);

    // With dL = 1/ds, harmonic k makes exactly k full periods over the interval. For ds = 0.01 the
    // column lengths in D run 0, 100, 200 and so on.
    const std::vector<cplx> c = PolygonTransform(s, intensity, s0, 1 / ds, count);
    std::vector<TFourierRow> rows(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        TFourierRow& r = rows[static_cast<size_t>(k)];
        r.N = k;
        r.D = k / ds;
        r.A = c[static_cast<size_t>(k)].real();
        r.B = c[static_cast<size_t>(k)].imag();
    }
    // The absolute value keeps M non-negative even if the integral is negative, and B is 0 for
    // harmonic 0, so M starts at 1.
    const double a0 = std::fabs(rows[0].A);
    if (!(a0 > 0) || !std::isfinite(a0))
        throw Error(Tr("Интеграл профиля равен нулю: коэффициенты Фурье нельзя нормировать"));
    for (TFourierRow& r : rows) r.M = std::hypot(r.A, r.B) / a0;
    return rows;
}

bool RefreshFourier(TKV_CalcMaxStandart& st, TKV_CalcMaxCT& ct, int count, double lambda,
                    TFourierResult& out, const TFourierSettings& settings) {
    // The order matters: the centroid border is half of the height st has just found, so st must
    // succeed before ct runs.
    if (!st.Execute()) return false;
    ct.Min_Y = 0.5 * st.YMax();
    if (!ct.Execute()) return false;
    // The points come from the source of st but the centre from ct, so both estimators have to be
    // set to the same profile.
    TKV_GetXY* src = st.source();
    TLineProfile line;
    src->GetXYVectors(line.X, line.Y);
    line.Background = settings.Background;
    line.BackgroundX = settings.BackgroundX;
    line.BackgroundY = settings.BackgroundY;
    const std::vector<double> y = SubtractBackground(line);
    const std::vector<double>& x = line.X;
    TFourierResult r;
    // This call throws unless x and y both hold at least two points, which is what makes front,
    // back and max_element below valid.
    r.Rows = FourierCoefficients(x, y, ct.XMax(), lambda, count);
    r.XMax = st.XMax();
    r.YMax = st.YMax();
    r.MaxIndex = st.MaxIndex();
    r.Centre = ct.XMax();
    r.Integral = ct.YMax();
    r.Lambda = lambda;
    r.TwoThetaMin = x.front();
    r.TwoThetaMax = x.back();
    r.SMin = ReciprocalS(x.front(), lambda);
    r.SMax = ReciprocalS(x.back(), lambda);
    r.SCentre = ReciprocalS(ct.XMax(), lambda);
    r.Points = static_cast<int>(x.size());
    r.Background = settings.Background;
    r.BackgroundCaption = settings.BackgroundCaption;
    const double top = *std::max_element(y.begin(), y.end());
    // End intensities of 3 and 1 under a top of 100 give 0.03. A profile with no positive value
    // gets 0 instead of a division by zero or a negative level.
    r.EndLevel = top > 0 ? std::max(y.front(), y.back()) / top : 0;
    if (settings.Standard) {
        // A copy is taken because the background mode is overridden, while the caller's standard
        // is const. Array mode becomes a line here, as the chosen array belongs to the sample.
        TLineProfile standard = *settings.Standard;
        standard.Background = settings.Background == TBackgroundMode::None
                                  ? TBackgroundMode::None
                                  : TBackgroundMode::Linear;
        // The step is the sample's 1/Δs, not one from the standard's own interval, so entry k on
        // both sides refers to the same column length and can be divided.
        const TLineCoefficients c =
            LineCoefficients(standard, lambda, 1 / (r.SMax - r.SMin), count);
        const double nan = std::nan("");
        for (size_t k = 0; k < r.Rows.size(); ++k) {
            TFourierRow& row = r.Rows[k];
            // Too small a divisor would blow up noise, so the harmonic is marked NaN; the negated
            // test catches a NaN divisor too. The row stays in place, keeping N and D, and the
            // table shows a dash for it.
            if (!(c.A[k] >= kStokesFloor)) {
                row.M = row.A = row.B = nan;
                continue;
            }
            // The complex quotient corrects phase as well as size, so A and B both change. M is
            // divided separately below and is not rebuilt from them.
            const cplx q = cplx(row.A, row.B) / c.C[k];
            row.A = q.real();
            row.B = q.imag();
            row.M /= c.A[k];
        }
        r.Corrected = true;
        r.StandardCaption = settings.StandardCaption;
    }
    // Assigned last, so an exception from the expansion or the correction also leaves the caller's
    // previous result intact.
    out = std::move(r);
    return true;
}

// The order of the columns must match the cells built by FourierRowTexts; A and B are not shown.
std::vector<std::string> FourierTableHeader() {
    return {Tr("№"), "D", "M"};
}

std::vector<std::string> FourierRowTexts(const TFourierRow& row, char sep) {
    return {std::to_string(row.N), FormatFixed(row.D, 2, 12, sep),
            std::isfinite(row.M) ? FormatFixed(row.M, 4, 10, sep) : "—"};
}

std::vector<std::string> FourierMemoLines(const TFourierResult& r, const std::string& caption,
                                          const std::string& anodeName, char sep) {
    auto ang = [sep](double v) { return FormatFixed(v, 4, 10, sep); };
    auto inten = [sep](double v) { return FormatFixed(v, 2, 12, sep); };
    auto recip = [sep](double v) { return FormatFixed(v, 5, 10, sep); };
    std::vector<std::string> lines;
    lines.push_back(Tr("Разложение в ряд Фурье: %1", caption));
    lines.push_back(Tr("Максимум по данным графика: 2θ = %1°, I = %2 (точка %3)", ang(r.XMax),
                       inten(r.YMax), r.MaxIndex));
    lines.push_back(Tr("Центр тяжести: 2θ = %1°, интеграл = %2", ang(r.Centre), inten(r.Integral)));
    lines.push_back(Tr("Анод %1: λ = %2 Å", anodeName, FormatFixed(r.Lambda, 5, 8, sep)));
    lines.push_back(Tr("Интервал: 2θ = %1 … %2°, s = 2·sinθ/λ = %3 … %4 Å⁻¹, точек: %5",
                       ang(r.TwoThetaMin), ang(r.TwoThetaMax), recip(r.SMin), recip(r.SMax),
                       r.Points));
    // A default result has both ends at 0, and the guard then prints a step of 0 rather than
    // dividing by zero.
    double step = r.SMax > r.SMin ? 1 / (r.SMax - r.SMin) : 0;
    lines.push_back(
        Tr("Центр разложения s0 = %1 Å⁻¹; шаг длины колонки ΔL = 1/(s_max − s_min) = "
           "%2 Å",
           recip(r.SCentre), FormatFixed(step, 2, 12, sep)));
    const int count = static_cast<int>(r.Rows.size());
    lines.push_back(
        Tr("Коэффициентов: %1 (D — длина колонки L = n·ΔL, Å; M — модуль "
           "коэффициента, нормированный на n = 0)",
           count));
    if (r.Background == TBackgroundMode::None)
        lines.push_back(Tr("Фон не вычитался"));
    else if (r.Background == TBackgroundMode::Linear)
        lines.push_back(Tr("Фон: прямая через крайние точки интервала"));
    else
        lines.push_back(Tr("Фон: массив «%1»", r.BackgroundCaption));
    if (r.Corrected)
        lines.push_back(
            Tr("Инструментальная поправка (Стокс): эталон «%1»; M — модуль "
               "коэффициента образца, делённый на модуль эталона",
               r.StandardCaption));
    if (r.EndLevel > 0.02)
        lines.push_back(
            Tr("Внимание: края интервала на уровне %1 % от максимума — фон не снят, "
               "коэффициенты при малых L занижены",
               FormatFixed(100 * r.EndLevel, 1, 6, sep)));
    // With 23 points the limit is 11, so 12 coefficients, whose highest harmonic is 11, give no
    // notice, while 13 do.
    const int limit = (r.Points - 1) / 2;
    if (count - 1 > limit)
        lines.push_back(
            Tr("Внимание: гармоники с n > %1 выше предела, который допускает число "
               "точек профиля, и ненадёжны",
               limit));
    return lines;
}

}  // namespace rp
