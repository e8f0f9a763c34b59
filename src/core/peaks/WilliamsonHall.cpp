/*
 * Separates size and strain broadening by an unweighted straight-line fit of line breadths in
 * reciprocal space against s. BreadthLinesFromTable reads positions and half-widths from a grid,
 * and ShapeIntegralBreadth turns each half-width into an integral breadth for the chosen line
 * shape. WilliamsonHall converts these breadths from degrees to Å⁻¹, fits the line and reads the
 * size from its intercept and the strain from its slope. WilliamsonHallMemoLines then prints the
 * result. Unusable input raises Error, while a quantity the fit cannot give becomes NaN with a
 * note.
 */
#include "core/peaks/WilliamsonHall.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/Tf4Table.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TWilliamsonHall WilliamsonHall(const std::vector<TBreadthLine>& lines, double lambda) {
    // Written as a negation so that a NaN wavelength is refused too.
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error("Длина волны должна быть положительной");
    TWilliamsonHall w;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TBreadthLine& l = lines[i];
        if (!(l.Position > 0 && l.Position < 180) || !(l.Breadth > 0) || !std::isfinite(l.Breadth))
            throw Error("Линия " + std::to_string(i + 1) +
                        " (2θ = " + FormatGeneral(l.Position, ',') + ", интегральная ширина " +
                        FormatGeneral(l.Breadth, ',') +
                        ") не годится: нужны углы 2θ от 0 до 180° и положительные ширины");
        const double theta = l.Position / 2 * kPi / 180;
        w.S.push_back(2 * std::sin(theta) / lambda);
        // Since s = 2·sin θ/λ, a small width β in 2θ (radians) spans β·cos θ/λ in s. For 2θ = 60°,
        // λ = 1.5 Å and a breadth of 0.3°, s is 0.6667 and β* is 0.005236·0.8660/1.5 ≈ 0.00302
        // Å⁻¹.
        w.BetaStar.push_back(l.Breadth * kPi / 180 * std::cos(theta) / lambda);
    }
    const size_t n = w.S.size();
    if (n < 2) throw Error("Для построения Уильямсона–Холла нужно не меньше двух линий");
    double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += w.S[i];
        sy += w.BetaStar[i];
    }
    const double mx = sx / double(n), my = sy / double(n);
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (w.S[i] - mx) * (w.S[i] - mx);
        sxy += (w.S[i] - mx) * (w.BetaStar[i] - my);
    }
    // Two or more lines at one angle give no spread in s, and the slope would divide by zero.
    if (!(sxx > 0)) throw Error("Все линии лежат при одном угле: наклон не определяется");
    w.Slope = sxy / sxx;
    w.Intercept = my - w.Slope * mx;
    if (n > 2) {
        double rss = 0;
        for (size_t i = 0; i < n; ++i) {
            const double r = w.BetaStar[i] - w.Intercept - w.Slope * w.S[i];
            rss += r * r;
        }
        // Two fitted parameters leave n − 2 degrees of freedom, hence the separate branch for two
        // lines.
        const double var = rss / double(n - 2);
        w.SigmaSlope = std::sqrt(var / sxx);
        w.SigmaIntercept = std::sqrt(var * (1 / double(n) + mx * mx / sxx));
    } else {
        w.SigmaSlope = w.SigmaIntercept = kNaN;
        w.Notes.push_back(
            "По двум линиям прямая проходит точно через них: погрешности не оцениваются");
    }
    w.Strain = w.Slope / 2;
    w.SigmaStrain = w.SigmaSlope / 2;
    if (w.Intercept > 0) {
        w.Size = 1 / w.Intercept;
        // First-order propagation of D = 1/b: an intercept of 0.002 ± 0.0001 Å⁻¹ gives 500 ± 25 Å.
        w.SigmaSize = w.SigmaIntercept / (w.Intercept * w.Intercept);
    } else {
        w.Size = w.SigmaSize = kNaN;
        w.Notes.push_back(
            "Отрезок на оси β* не положителен: уширение от размера не выделяется, "
            "размер не определяется");
    }
    // Unlike the size, a negative strain keeps its value; only the note warns about it.
    if (w.Slope < 0)
        w.Notes.push_back(
            "Наклон отрицателен: уширение убывает с углом, микродеформация не выделяется");
    return w;
}

double ShapeIntegralBreadth(const std::string& shape, double fwhm) {
    if (!(fwhm > 0) || !std::isfinite(fwhm))
        throw Error("Полуширина линии должна быть положительной");
    // ∫ (1 + k·t²)^(−m) dt = √(π/k)·Γ(m − ½)/Γ(m), and ∫ exp(−k·t²) dt = √(π/k).
    std::unique_ptr<TKV_GetXY_Func> f;
    // Exponent of the (1 + k·t²)^(−m) shapes; 0 marks the Gaussian, which must bypass the gamma
    // functions below.
    double m = 0;
    if (shape == "gauss") {
        f = std::make_unique<TKV_GetXY_Gauss>();
    } else if (shape == "koshi") {
        f = std::make_unique<TKV_GetXY_Koshi>();
        m = 1;
    } else if (shape == "koshi15") {
        f = std::make_unique<TKV_GetXY_Koshi15>();
        m = 1.5;
    } else if (shape == "koshi2") {
        f = std::make_unique<TKV_GetXY_Koshi2>();
        m = 2;
    } else {
        throw Error("неизвестная форма линий '" + shape + "' (gauss, koshi, koshi15, koshi2)");
    }
    const double k = f->WidthCoef(fwhm);
    const double base = std::sqrt(kPi / k);
    // For m = 1 the gamma ratio is √π, so the breadth is π/√k; for m = 2 it is √π/2, giving half
    // that.
    return m == 0 ? base : base * std::tgamma(m - 0.5) / std::tgamma(m);
}

std::vector<TBreadthLine> BreadthLinesFromTable(const TStringGrid& table, const std::string& shape,
                                                char sep) {
    std::vector<TBreadthLine> lines;
    // Row 0 is not read as data. Rows with both cells empty are skipped, so the line number in a
    // WilliamsonHall error counts kept lines, not table rows. One unusable width aborts the whole
    // conversion.
    for (int r = 1; r < table.RowCount(); ++r) {
        const std::string pos = table.Cell(1, r), width = table.Cell(3, r);
        if (pos.empty() && width.empty()) continue;
        lines.push_back(
            {ParseNumber(pos, sep), ShapeIntegralBreadth(shape, ParseNumber(width, sep))});
    }
    return lines;
}

std::vector<std::string> WilliamsonHallMemoLines(const TWilliamsonHall& w,
                                                 const std::string& source, char sep) {
    // NaN sizes and errors appear as a dash.
    auto num = [sep](double v, int decimals) {
        return std::isfinite(v) ? FormatFixed(v, decimals, 12, sep) : std::string("—");
    };
    std::vector<std::string> lines;
    lines.push_back("Уильямсон–Холл: " + source + ", линий " + std::to_string(w.S.size()));
    lines.push_back("β* = β·cos θ/λ = 1/D + 2ε·s,  s = 2·sin θ/λ");
    lines.push_back("Размер D = " + num(w.Size, 1) + " ± " + num(w.SigmaSize, 1) + " Å");
    lines.push_back("Микродеформация ε = " + num(w.Strain, 6) + " ± " + num(w.SigmaStrain, 6));
    for (size_t i = 0; i < w.S.size(); ++i)
        lines.push_back("  s = " + num(w.S[i], 5) + " Å⁻¹   β* = " + num(w.BetaStar[i], 6) +
                        " Å⁻¹");
    for (const std::string& n : w.Notes) lines.push_back(n);
    return lines;
}

}  // namespace rp
