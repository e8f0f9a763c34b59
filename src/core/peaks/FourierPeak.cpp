#include "core/peaks/FourierPeak.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/common/Error.h"
#include "core/common/Format.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
using cplx = std::complex<double>;

// ∫₀¹ e^{iθu} du and ∫₀¹ u·e^{iθu} du; power series where the closed forms cancel.
void SegmentWeights(double theta, cplx& e0, cplx& e1) {
    if (std::fabs(theta) < 0.5) {
        cplx term(1, 0), it(0, theta);
        e0 = 0;
        e1 = 0;
        for (int k = 0; k < 18; ++k) {
            e0 += term / double(k + 1);
            e1 += term / double(k + 2);
            term *= it / double(k + 1);
        }
        return;
    }
    cplx it(0, theta), ei = std::polar(1.0, theta);
    e0 = (ei - 1.0) / it;
    e1 = (ei - e0) / it;
}

}  // namespace

double ReciprocalS(double twoThetaDeg, double lambda) {
    return 2 * std::sin(twoThetaDeg / 2 * kPi / 180) / lambda;
}

std::vector<TFourierRow> FourierCoefficients(const std::vector<double>& twoTheta,
                                             const std::vector<double>& intensity,
                                             double centreTwoTheta, double lambda, int count) {
    if (count < 1) throw Error("Число коэффициентов Фурье должно быть не меньше 1");
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error("Длина волны должна быть положительной");
    const size_t n = std::min(twoTheta.size(), intensity.size());
    if (n < 2) throw Error("Для разложения в ряд Фурье нужно не меньше двух точек профиля");
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) {
        double t = twoTheta[i];
        if (!(t >= 0 && t <= 180) || !std::isfinite(intensity[i]))
            throw Error("Точка " + std::to_string(i) + " (2θ = " + FormatGeneral(t, '.') +
                        ") не годится для разложения: нужны углы 2θ от 0 до 180° и конечные "
                        "интенсивности");
        s[i] = ReciprocalS(t, lambda);
        if (i > 0 && s[i] < s[i - 1])
            throw Error("Абсциссы профиля должны возрастать (точка " + std::to_string(i) + ")");
    }
    const double ds = s[n - 1] - s[0];
    if (!(ds > 0)) throw Error("Интервал профиля по s = 2·sinθ/λ имеет нулевую длину");
    if (!std::isfinite(centreTwoTheta)) throw Error("Центр тяжести максимума не определён");
    const double s0 = ReciprocalS(centreTwoTheta, lambda);

    std::vector<TFourierRow> rows(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double w = 2 * kPi * k / ds;
        cplx sum = 0;
        for (size_t i = 1; i < n; ++i) {
            double h = s[i] - s[i - 1];
            if (h == 0) continue;
            cplx e0, e1;
            SegmentWeights(w * h, e0, e1);
            // I linear on the segment: Ia·(1 − u) + Ib·u, u ∈ [0, 1].
            cplx inner = intensity[i - 1] * (e0 - e1) + intensity[i] * e1;
            sum += h * std::polar(1.0, w * (s[i - 1] - s0)) * inner;
        }
        TFourierRow& r = rows[static_cast<size_t>(k)];
        r.N = k;
        r.D = k / ds;
        r.A = sum.real();
        r.B = sum.imag();
    }
    const double a0 = std::fabs(rows[0].A);
    if (!(a0 > 0) || !std::isfinite(a0))
        throw Error("Интеграл профиля равен нулю: коэффициенты Фурье нельзя нормировать");
    for (TFourierRow& r : rows) r.M = std::hypot(r.A, r.B) / a0;
    return rows;
}

bool RefreshFourier(TKV_CalcMaxStandart& st, TKV_CalcMaxCT& ct, int count, double lambda,
                    TFourierResult& out) {
    if (!st.Execute()) return false;
    ct.Min_Y = 0.5 * st.YMax();
    if (!ct.Execute()) return false;
    TKV_GetXY* src = st.source();
    std::vector<double> x, y;
    src->GetXYVectors(x, y);
    TFourierResult r;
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
    out = std::move(r);
    return true;
}

std::vector<std::string> FourierTableHeader() {
    return {"№", "D", "M"};
}

std::vector<std::string> FourierRowTexts(const TFourierRow& row, char sep) {
    return {std::to_string(row.N), FormatFixed(row.D, 2, 12, sep), FormatFixed(row.M, 4, 10, sep)};
}

std::vector<std::string> FourierMemoLines(const TFourierResult& r, const std::string& caption,
                                          const std::string& anodeName, char sep) {
    auto ang = [sep](double v) { return FormatFixed(v, 4, 10, sep); };
    auto inten = [sep](double v) { return FormatFixed(v, 2, 12, sep); };
    auto recip = [sep](double v) { return FormatFixed(v, 5, 10, sep); };
    std::vector<std::string> lines;
    lines.push_back("Разложение в ряд Фурье: " + caption);
    lines.push_back("Максимум по данным графика: 2θ = " + ang(r.XMax) + "°, I = " + inten(r.YMax) +
                    " (точка " + std::to_string(r.MaxIndex) + ")");
    lines.push_back("Центр тяжести: 2θ = " + ang(r.Centre) + "°, интеграл = " + inten(r.Integral));
    lines.push_back("Анод " + anodeName + ": λ = " + FormatFixed(r.Lambda, 5, 8, sep) + " Å");
    lines.push_back("Интервал: 2θ = " + ang(r.TwoThetaMin) + " … " + ang(r.TwoThetaMax) +
                    "°, s = 2·sinθ/λ = " + recip(r.SMin) + " … " + recip(r.SMax) + " Å⁻¹, " +
                    std::to_string(r.Points) + " точек");
    double step = r.SMax > r.SMin ? 1 / (r.SMax - r.SMin) : 0;
    lines.push_back(
        "Центр разложения s0 = " + recip(r.SCentre) +
        " Å⁻¹; шаг длины колонки ΔL = 1/(s_max − s_min) = " + FormatFixed(step, 2, 12, sep) + " Å");
    const int count = static_cast<int>(r.Rows.size());
    lines.push_back("Коэффициентов: " + std::to_string(count) +
                    " (D — длина колонки L = n·ΔL, Å; M — модуль коэффициента, "
                    "нормированный на n = 0)");
    const int limit = (r.Points - 1) / 2;
    if (count - 1 > limit)
        lines.push_back("Внимание: гармоники с n > " + std::to_string(limit) +
                        " выше предела, который допускает число точек профиля, и ненадёжны");
    return lines;
}

}  // namespace rp
