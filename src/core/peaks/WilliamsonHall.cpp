/*
 * Turns peak shapes into integral breadths, takes the instrument's share off them and fits a
 * straight line whose intercept gives size and whose slope gives strain. BreadthLineOfShape
 * prepares lines for WilliamsonHall, which validates them, lets CorrectForInstrument fill the
 * breadth vectors of the result, and then adds the plot points, the fit and the notes. Those
 * vectors run parallel to the input lines, and WilliamsonHallMemoLines relies on that when it
 * prints them. Unusable input raises Error, while a fit that merely lacks a meaningful size or
 * strain yields NaN or a note.
 */
#include "core/peaks/WilliamsonHall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/model/ShapeTable.h"
#include "core/peaks/LineProfile.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Messages and notes take a comma here, whereas the memo uses the separator its caller passes.
std::string Num(double v) {
    return FormatGeneral(v, ',');
}

// The Lorentzian and the Gaussian integral breadths of a Voigt function of integral breadth
// `breadth` and full width at half height `fwhm` (de Keijser, Langford, Mittemeijer and Vogels,
// 1982), with φ = fwhm / breadth held within 2/π (Lorentzian) … 2·√(ln 2/π) (Gaussian).
struct TVoigtParts {
    double Lorentz = 0, Gauss = 0;
};
TVoigtParts VoigtParts(double breadth, double fwhm) {
    // The lower bound also keeps the square root below from going negative. An fwhm of 0 gives φ =
    // 0 and is held at 2/π, so it counts as purely Lorentzian.
    const double phi = std::clamp(fwhm / breadth, 2 / kPi, 2 * std::sqrt(std::log(2.0) / kPi));
    TVoigtParts p;
    // The polynomials are fits and miss zero slightly at the ends of the range: at φ = 2/π the
    // Gaussian factor comes to about −0.003, which max turns into 0.
    p.Lorentz = std::max(0.0, breadth * (2.0207 - 0.4803 * phi - 1.7756 * phi * phi));
    p.Gauss = std::max(0.0, breadth * (0.6420 + 1.4187 * std::sqrt(phi - 2 / kPi) - 2.2043 * phi +
                                       1.8706 * phi * phi));
    return p;
}

// exp(k²)·erfc(k) for k ≥ 0; its asymptotic series where erfc underflows.
double ScaledErfc(double k) {
    // At k = 25 the factors are near 1e271 and 1e-273, still within double. The series takes over
    // there with q = 0.0008, so the first omitted term is only about 4e-11.
    if (k < 25) return std::exp(k * k) * std::erfc(k);
    const double q = 1 / (2 * k * k);
    return (1 - q + 3 * q * q - 15 * q * q * q) / (k * std::sqrt(kPi));
}

// The integral breadth of the Voigt function of the two parts.
double VoigtBreadth(const TVoigtParts& p) {
    // Without a Gaussian part the quotient below would divide by zero. Without a Lorentzian part
    // ScaledErfc(0) is 1 and the Gaussian breadth comes back unchanged; two zero parts give 0,
    // which the caller rejects.
    if (!(p.Gauss > 0)) return p.Lorentz;
    return p.Gauss / ScaledErfc(p.Lorentz / (std::sqrt(kPi) * p.Gauss));
}

// The comparisons are negated so that NaN fails them too. Fwhm is not checked here because only
// the Voigt rule needs it.
void CheckLine(const TBreadthLine& l, size_t i, const char* what) {
    if (!(l.Position > 0 && l.Position < 180) || !(l.Breadth > 0) || !std::isfinite(l.Breadth))
        throw Error(
            Tr("%1 %2 (2θ = %3, интегральная ширина %4) не годится: нужны углы 2θ от 0 до "
               "180° и положительные ширины",
               Tr(what), i + 1, Num(l.Position), Num(l.Breadth)));
}

// Takes the instrument's breadth off each line by the rule: w.Measured, w.Instrument and
// w.Physical.
void CorrectForInstrument(const std::vector<TBreadthLine>& lines, const TInstrument& instrument,
                          TWilliamsonHall& w) {
    w.Rule = instrument.Rule;
    for (const TBreadthLine& l : lines) w.Measured.push_back(l.Breadth);
    // Zeros are stored rather than nothing, so that Instrument keeps one entry per line under this
    // rule as well.
    if (instrument.Rule == TInstrumentRule::None) {
        w.Instrument.assign(lines.size(), 0);
        w.Physical = w.Measured;
        return;
    }
    const bool voigt = instrument.Rule == TInstrumentRule::Voigt;
    std::vector<TBreadthLine> standard = instrument.Standard;
    if (standard.empty())
        throw Error(Tr("В эталоне нет линий: инструментальная ширина неизвестна"));
    // Checked before sorting, so that the line number in an error is the one in the caller's
    // order.
    for (size_t i = 0; i < standard.size(); ++i) {
        CheckLine(standard[i], i, "Линия эталона");
        if (voigt && !(standard[i].Fwhm > 0))
            throw Error(
                Tr("У линии эталона %1 не указана полуширина, а поправка по Фойгту без неё "
                   "не считается",
                   i + 1));
    }
    // The ascending order lets x.front() and x.back() serve as the ends of the covered range
    // further down.
    std::sort(standard.begin(), standard.end(),
              [](const TBreadthLine& a, const TBreadthLine& b) { return a.Position < b.Position; });
    // What is interpolated: the breadth, or for Voigt lines its two parts.
    std::vector<double> x, b, lorentz, gauss;
    for (const TBreadthLine& l : standard) {
        x.push_back(l.Position);
        b.push_back(l.Breadth);
        if (voigt) {
            const TVoigtParts p = VoigtParts(l.Breadth, l.Fwhm);
            lorentz.push_back(p.Lorentz);
            gauss.push_back(p.Gauss);
        }
    }
    int outside = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TBreadthLine& l = lines[i];
        if (l.Position < x.front() || l.Position > x.back()) ++outside;
        // Under the Voigt rule this total breadth is only reported, in w.Instrument and in the
        // error text; the correction itself works on the two parts.
        const double inst = InterpolateLinear(x, b, l.Position);
        double physical = kNaN;
        if (instrument.Rule == TInstrumentRule::Lorentz) {
            physical = l.Breadth - inst;
        } else if (instrument.Rule == TInstrumentRule::Gauss) {
            // The comparison keeps the root's argument positive; a line that is too narrow becomes
            // 0 and is refused below. With breadths 0.20 and 0.08 this rule leaves √(0.0400 −
            // 0.0064) ≈ 0.183, the Lorentzian one 0.12.
            physical = l.Breadth > inst ? std::sqrt(l.Breadth * l.Breadth - inst * inst) : 0;
        } else {
            if (!(l.Fwhm > 0))
                throw Error(
                    Tr("У линии %1 не указана полуширина, а поправка по Фойгту без неё не "
                       "считается",
                       i + 1));
            const TVoigtParts p = VoigtParts(l.Breadth, l.Fwhm);
            const double g = InterpolateLinear(x, gauss, l.Position);
            TVoigtParts f;
            // Each part is floored at 0 on its own, so a line that exceeds the standard in just
            // one part still keeps a positive breadth.
            f.Lorentz = std::max(0.0, p.Lorentz - InterpolateLinear(x, lorentz, l.Position));
            f.Gauss = p.Gauss > g ? std::sqrt(p.Gauss * p.Gauss - g * g) : 0;
            physical = VoigtBreadth(f);
        }
        // Catches a negative Lorentzian difference, a zero from the other rules and NaN alike.
        // Nothing is pushed for the line before this test.
        if (!(physical > 0))
            throw Error(
                Tr("Линия %1 (2θ = %2, интегральная ширина %3) не шире инструментальной при "
                   "этом угле (%4): её уширение не выделяется",
                   i + 1, Num(l.Position), Num(l.Breadth), Num(inst)));
        w.Instrument.push_back(inst);
        w.Physical.push_back(physical);
    }
    if (outside > 0)
        w.Notes.push_back(
            Tr("Линий вне углов эталона (2θ = %1 … %2): %3; для них взята ширина "
               "крайней линии эталона",
               Num(x.front()), Num(x.back()), outside));
}

}  // namespace

// Builds the shape's own function object from the values and asks it for area, height and width,
// so no formula for a particular shape is needed here.
TBreadthLine BreadthLineOfShape(const std::string& shape, const std::vector<double>& values) {
    const TShapeEntry* e = FindShapeKey(shape);
    if (!e) throw Error(Tr("неизвестная форма линий '%1' (%2)", shape, ShapeKeys()));
    if (values.size() < 3)
        throw Error(
            Tr("У линии нужны положение, интенсивность и полуширина, а чисел %1", values.size()));
    // Owned by the pointer, so the throws in the loop below release it.
    const std::unique_ptr<TKV_GetXY_Func> f(e->Create());
    for (int i = 0; i < e->ParamCount(); ++i) {
        const size_t j = static_cast<size_t>(i);
        // A given value wins, then the left width for a missing right one, then the table's
        // default. Three values for a two-sided shape therefore give equal widths on both sides.
        double v = e->Params[j].Default;
        if (j < values.size())
            v = values[j];
        else if (e->Params[j].Role == prWidthRight)
            v = values[2];
        // Tested after the fallbacks, so copied and default values have to pass as well.
        if (e->Params[j].Domain == pdPositive && !(v > 0))
            throw Error(Tr("У линии 2θ = %1 параметр «%2» не положителен: %3", Num(values[0]),
                           Tr(e->Params[j].Title), Num(v)));
        f->SetParam(i, v);
    }
    TBreadthLine l;
    l.Position = values[0];
    // For a Lorentzian line of full width 0.2 this ratio is 0.2·π/2 ≈ 0.314.
    l.Breadth = f->Area() / f->Height();
    l.Fwhm = f->Fwhm();
    if (!std::isfinite(l.Breadth) || !(l.Breadth > 0))
        throw Error(
            Tr("У линии 2θ = %1 формы «%2» площадь не конечна: интегральная ширина не "
               "определяется",
               Num(values[0]), Tr(e->LineText)));
    return l;
}

TInstrumentRule InstrumentRuleOfShape(const std::string& shape) {
    const TShapeEntry* e = FindShapeKey(shape);
    if (!e) throw Error(Tr("неизвестная форма линий '%1' (%2)", shape, ShapeKeys()));
    // A shape kind not named in these two tests falls through to Voigt, which makes Fwhm mandatory
    // for the lines and the standard; BreadthLineOfShape fills it.
    if (e->Kind == pkKoshi || e->Kind == pkKoshi_A) return TInstrumentRule::Lorentz;
    if (e->Kind == pkGauss || e->Kind == pkGauss_A) return TInstrumentRule::Gauss;
    return TInstrumentRule::Voigt;
}

std::string InstrumentRuleText(TInstrumentRule rule) {
    switch (rule) {
        case TInstrumentRule::None:
            return Tr("без инструментальной поправки");
        case TInstrumentRule::Lorentz:
            return Tr("β − β_инстр (лоренцевы линии)");
        case TInstrumentRule::Gauss:
            return Tr("√(β² − β_инстр²) (гауссовы линии)");
        case TInstrumentRule::Voigt:
            return Tr(
                "по Фойгту: лоренцевы части β − β_инстр, гауссовы √(β² − β_инстр²), части "
                "по отношению полуширины к интегральной ширине");
    }
    return "?";
}

// Unlike InstrumentRuleText, these keys do not pass through Tr, so they stay the same in every
// interface language.
std::string InstrumentRuleKey(TInstrumentRule rule) {
    switch (rule) {
        case TInstrumentRule::None:
            return "none";
        case TInstrumentRule::Lorentz:
            return "lorentz";
        case TInstrumentRule::Gauss:
            return "gauss";
        case TInstrumentRule::Voigt:
            return "voigt";
    }
    return "?";
}

TWilliamsonHall WilliamsonHall(const std::vector<TBreadthLine>& lines, double lambda,
                               const TInstrument& instrument) {
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error(Tr("Длина волны должна быть положительной"));
    for (size_t i = 0; i < lines.size(); ++i) CheckLine(lines[i], i, "Линия");
    TWilliamsonHall w;
    // Has to precede the loop below, which reads w.Physical by line index.
    CorrectForInstrument(lines, instrument, w);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Position is 2θ in degrees, hence the halving. For 2θ = 60°, λ = 1.5 and a physical
        // breadth of 0.12°, s = 2·0.5/1.5 ≈ 0.667 and β* = 0.002094·0.866/1.5 ≈ 0.00121.
        // CheckLine's range keeps cos θ positive.
        const double theta = lines[i].Position / 2 * kPi / 180;
        w.S.push_back(2 * std::sin(theta) / lambda);
        w.BetaStar.push_back(w.Physical[i] * kPi / 180 * std::cos(theta) / lambda);
    }
    const size_t n = w.S.size();
    if (n < 2) throw Error(Tr("Для построения Уильямсона–Холла нужно не меньше двух линий"));
    double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += w.S[i];
        sy += w.BetaStar[i];
    }
    // The sums are taken about the means: the fitted line passes through (mx, my), which gives the
    // intercept directly once the slope is known.
    const double mx = sx / double(n), my = sy / double(n);
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (w.S[i] - mx) * (w.S[i] - mx);
        sxy += (w.S[i] - mx) * (w.BetaStar[i] - my);
    }
    // Equal s values leave sxx at 0, and the slope would be a division by zero.
    if (!(sxx > 0)) throw Error(Tr("Все линии лежат при одном угле: наклон не определяется"));
    w.Slope = sxy / sxx;
    w.Intercept = my - w.Slope * mx;
    if (n > 2) {
        double rss = 0;
        for (size_t i = 0; i < n; ++i) {
            const double r = w.BetaStar[i] - w.Intercept - w.Slope * w.S[i];
            rss += r * r;
        }
        // Two fitted parameters leave n − 2 degrees of freedom, which is why two lines take the
        // other branch.
        const double var = rss / double(n - 2);
        w.SigmaSlope = std::sqrt(var / sxx);
        // The mx² term is the cost of extrapolating from the mean point to s = 0.
        w.SigmaIntercept = std::sqrt(var * (1 / double(n) + mx * mx / sxx));
    } else {
        // These NaN values carry on into SigmaStrain and SigmaSize, and the memo shows them as
        // dashes.
        w.SigmaSlope = w.SigmaIntercept = kNaN;
        w.Notes.push_back(
            Tr("По двум линиям прямая проходит точно через них: погрешности не оцениваются"));
    }
    w.Strain = w.Slope / 2;
    w.SigmaStrain = w.SigmaSlope / 2;
    if (w.Intercept > 0) {
        w.Size = 1 / w.Intercept;
        // First-order error of a reciprocal: an intercept of 0.002 ± 0.0001 gives a size of 500 ±
        // 25.
        w.SigmaSize = w.SigmaIntercept / (w.Intercept * w.Intercept);
    } else {
        w.Size = w.SigmaSize = kNaN;
        w.Notes.push_back(
            Tr("Отрезок на оси β* не положителен: уширение от размера не "
               "выделяется, размер не определяется"));
    }
    // The negative strain stays in the result; only a note is added.
    if (w.Slope < 0)
        w.Notes.push_back(
            Tr("Наклон отрицателен: уширение убывает с углом, микродеформация не выделяется"));
    return w;
}

std::vector<std::string> WilliamsonHallMemoLines(const TWilliamsonHall& w,
                                                 const std::string& source,
                                                 const std::string& standard, char sep) {
    // Shows a dash for values that are not finite, such as an undetermined size or error.
    auto num = [sep](double v, int decimals) {
        return std::isfinite(v) ? FormatFixed(v, decimals, 12, sep) : std::string("—");
    };
    const bool corrected = w.Rule != TInstrumentRule::None;
    std::vector<std::string> lines;
    lines.push_back(Tr("Уильямсон–Холл: %1, линий %2", source, w.S.size()));
    lines.push_back(corrected ? Tr("Инструментальная поправка по эталону %1: %2", standard,
                                   InstrumentRuleText(w.Rule))
                              : Tr("Без инструментальной поправки"));
    lines.push_back("β* = β·cos θ/λ = 1/D + 2ε·s,  s = 2·sin θ/λ");
    lines.push_back(Tr("Размер D = %1 ± %2 Å", num(w.Size, 1), num(w.SigmaSize, 1)));
    lines.push_back(Tr("Микродеформация ε = %1 ± %2", num(w.Strain, 6), num(w.SigmaStrain, 6)));
    for (size_t i = 0; i < w.S.size(); ++i)
        lines.push_back(
            "  s = " + num(w.S[i], 5) + " Å⁻¹   β* = " + num(w.BetaStar[i], 6) + " Å⁻¹" +
            (corrected
                 ? Tr("   β = %1°, β_инстр = %2°", num(w.Measured[i], 5), num(w.Instrument[i], 5))
                 : std::string()));
    for (const std::string& n : w.Notes) lines.push_back(n);
    return lines;
}

}  // namespace rp
