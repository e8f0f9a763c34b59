/*
 * Turns the raw outcome of a fit into weights, statistics, a verdict and report text. FitWeights
 * supplies the weights that ComputeStatistics sums over, and the statistics it fills are then read
 * by FitFailure, which judges the end point, and by FitReport, which prints it. Undefined figures
 * travel as NaN and become a dash, or a value without its error, only when formatted. The weight
 * and method tables at file scope are constant, so the functions keep no state between calls.
 */
#include "core/fitting/FitResult.h"

#include <algorithm>
#include <cctype>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/fitting/FitModel.h"
#include "core/model/ShapeTable.h"

namespace rp {

namespace {

struct TWeightRow {
    const char* key;
    const char* text;
};
// Indexed directly by TWeightKind, and FindWeightKey returns the row number as the kind, so the
// rows must stay in the order of the enum.
const TWeightRow kWeights[] = {{"one", "σ = 1"}, {"sqrt", "σ = √y"}, {"column", "σ из файла"}};

std::string Percent(double fraction, char sep) {
    return std::isfinite(fraction) ? FormatFixed(100 * fraction, 3, 12, sep) + " %" : "—";
}

std::string General(double v, char sep) {
    return std::isfinite(v) ? FormatGeneral(v, sep, 7) : "—";
}

}  // namespace

// A kind outside the table gives an empty text instead of a read past its end.
const char* WeightKey(int kind) {
    return kind >= 0 && kind < 3 ? kWeights[kind].key : "";
}

const char* WeightText(int kind) {
    return kind >= 0 && kind < 3 ? kWeights[kind].text : "";
}

int FindWeightKey(const std::string& key) {
    for (int k = 0; k < 3; ++k)
        if (key == kWeights[k].key) return k;
    return -1;
}

std::vector<double> FitWeights(int kind, const std::vector<double>& y,
                               const std::vector<double>& sigma) {
    // Unit weights are the starting point, so wtOne, and any kind without a branch below, returns
    // them unchanged.
    std::vector<double> w(y.size(), 1.0);
    // A count of 400 gets the weight 0.0025. A zero, negative or NaN count fails the comparison
    // and keeps 1, which avoids a division by zero.
    if (kind == wtSqrt) {
        // sigma = sqrt(y), and 1 where fewer than one count was measured.
        for (size_t i = 0; i < y.size(); ++i) w[i] = y[i] > 1 ? 1 / y[i] : 1.0;
    } else if (kind == wtColumn) {
        if (sigma.size() != y.size())
            throw Error(Tr("Погрешности точек не заданы: в файле нет столбца σ"));
        for (size_t i = 0; i < y.size(); ++i) {
            // The negated comparison also catches NaN, which a plain sigma <= 0 would let through.
            // Infinity is refused separately, as it would give the point a weight of zero.
            if (!(sigma[i] > 0) || !std::isfinite(sigma[i]))
                throw Error(Tr("Погрешность точки №%1 должна быть положительным числом (%2)", i + 1,
                               FormatGeneral(sigma[i], '.')));
            w[i] = 1 / (sigma[i] * sigma[i]);
        }
    }
    return w;
}

// Model must have a value for each point of y, and w must be empty or just as long; neither length
// is checked. For y = {10, 20}, model = {9, 22}, no weights and one free parameter, WSSR = 1 + 4 =
// 5, Chi2Red = 5 / 1 = 5, Rp = 3 / 30 = 0.1 and Rwp = sqrt(5 / 500) = 0.1. Only these figures and
// the two counts are written; the other fields of s stay as the caller left them.
void ComputeStatistics(const std::vector<double>& y, const std::vector<double>& model,
                       const std::vector<double>& w, int freeParameters, TFitStatistics& s) {
    double wssr = 0, absRes = 0, absY = 0, wy2 = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double wi = w.empty() ? 1.0 : w[i], r = y[i] - model[i];
        wssr += wi * r * r;
        absRes += std::fabs(r);
        absY += std::fabs(y[i]);
        wy2 += wi * y[i] * y[i];
    }
    s.Points = static_cast<int>(y.size());
    s.FreeParameters = freeParameters;
    s.WSSR = wssr;
    // With no degrees of freedom left, or a zero denominator in the two ratios below, the figure
    // is NaN rather than an infinity or a misleading zero.
    s.Chi2Red = s.Points > freeParameters ? wssr / (s.Points - freeParameters) : std::nan("");
    s.Rp = absY > 0 ? absRes / absY : std::nan("");
    s.Rwp = wy2 > 0 ? std::sqrt(wssr / wy2) : std::nan("");
}

// The checks run in order and the first that fails supplies the message, so lines are judged
// before the background and the background before WSSR.
std::string FitFailure(const std::vector<TLineResult>& lines, const std::vector<double>& background,
                       const TFitStatistics& s, const std::vector<double>& x) {
    // For an empty x both iterators equal end() and must not be dereferenced; the size tests here
    // and in the loop see to that.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    const bool ranged = x.size() >= 2 && *hi > *lo;
    const double range = ranged ? *hi - *lo : 0;
    // Mean spacing: 101 points from 10 to 20 give a range of 10 and a step of 0.1, so a line
    // narrower than 0.1 or wider than 10 is rejected.
    const double step = ranged ? range / static_cast<double>(x.size() - 1) : 0;
    auto number = [](double v) { return FormatGeneral(v, '.', 6); };
    // Fewer points than parameters leave the end point undetermined, wherever it stopped.
    if (s.Points < s.FreeParameters)
        return Tr("Точек (%1) меньше, чем подбираемых параметров (%2)", s.Points, s.FreeParameters);
    for (size_t k = 0; k < lines.size(); ++k) {
        const TLineResult& l = lines[k];
        const size_t line = k + 1;
        // Finiteness is tested first because comparisons with NaN are false: a NaN height or
        // position would slip through the tests below.
        bool finite = std::isfinite(l.Position) && std::isfinite(l.Height) && std::isfinite(l.Fwhm);
        for (const TParamEstimate& p : l.Params) finite = finite && std::isfinite(p.Value);
        if (!finite) return Tr("Подгонка дала параметры линии №%1, не являющиеся числами", line);
        if (!(l.Fwhm > 0)) return Tr("Подгонка дала линии №%1 неположительную полуширину", line);
        if (l.Height < 0) return Tr("Подгонка дала линии №%1 отрицательную интенсивность", line);
        if (x.empty()) continue;
        if (l.Position < *lo || l.Position > *hi)
            return Tr("Подгонка увела положение линии №%1 за пределы точек профиля (%2)", line,
                      number(l.Position));
        // One point, or several at the same abscissa, gives no range to measure a width against.
        if (!ranged) continue;
        if (l.Fwhm > range)
            return Tr(
                "Подгонка растянула полуширину линии №%1 шире диапазона точек профиля (%2 "
                "при диапазоне %3)",
                line, number(l.Fwhm), number(range));
        if (l.Fwhm < step)
            return Tr("Подгонка сжала полуширину линии №%1 до %2, меньше шага точек профиля (%3)",
                      line, number(l.Fwhm), number(step));
    }
    for (size_t c = 0; c < background.size(); ++c)
        if (!std::isfinite(background[c]))
            return Tr("Подгонка дала член фона a%1, не являющийся числом", c);
    if (!std::isfinite(s.WSSR)) return Tr("Сумма квадратов невязки подгонки не является числом");
    return "";
}

// Decimals come from the error's order of magnitude: 0.013 has floor(log10) = -2, giving 1 + 2 = 3
// decimals, while 250 would give -1 and is clamped to 0. A zero, negative or NaN error counts as
// unknown; the test also keeps log10 away from such input.
std::string ValueWithError(double value, double sigma, char sep) {
    if (!std::isfinite(value)) return "—";
    if (!(sigma > 0) || !std::isfinite(sigma)) return General(value, sep);
    // The error to two significant digits, the value to the same decimal place.
    const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(sigma))), 0, 12);
    return FormatFixed(value, decimals, 15, sep) + " ± " + FormatFixed(sigma, decimals, 15, sep);
}

// Matches keys exactly: a short name such as "hj" or a key in capitals comes back as it is, so
// convert it with MethodKey first.
std::string MethodText(const std::string& key) {
    if (key == "lm") return Tr("Левенберга-Марквардта");
    if (key == "opti") return Tr("Хука-Дживса");
    if (key == "opti46") return Tr("Нелдера-Мида");
    if (key == "opti108") return Tr("сопряженных направлений Пауэла");
    if (key == "kvorn") return Tr("поправок (Kvorn)");
    return key;
}

namespace {

struct TMethodName {
    const char* Name;
    const char* Key;
};
// Read both ways, by MethodKey towards the key and by MethodName towards the name.
constexpr TMethodName kMethodNames[] = {
    {"hj", "opti"}, {"nm", "opti46"}, {"powell", "opti108"}, {"lm", "lm"}, {"kvorn", "kvorn"},
};

}  // namespace

std::string MethodKey(const std::string& nameOrKey) {
    std::string k = nameOrKey;
    // The cast to unsigned char matters for non-ASCII text, where a negative char would be
    // undefined behaviour in tolower.
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TMethodName& m : kMethodNames)
        if (k == m.Name || k == m.Key) return m.Key;
    return "";
}

std::string MethodName(const std::string& key) {
    // Going through MethodKey lets "OPTI", "opti" and "hj" all end as "hj".
    const std::string k = MethodKey(key);
    for (const TMethodName& m : kMethodNames)
        if (k == m.Key) return m.Name;
    return key;
}

std::vector<std::string> FitReport(const TFitStatistics& s, const std::vector<TLineResult>& lines,
                                   const std::vector<double>& background,
                                   const std::vector<double>& sigmaBackground, char sep) {
    std::vector<std::string> out;
    out.push_back(Tr("Метод %1: вычислений %2, итераций %3, точек %4, параметров %5",
                     MethodText(s.Method), s.Evaluations, s.Iterations, s.Points,
                     s.FreeParameters) +
                  (s.Converged ? std::string() : Tr(" (не сошелся)")));
    out.push_back(Tr("WSSR = %1  χ² прив. = %2  Rp = %3  Rwp = %4", General(s.WSSR, sep),
                     General(s.Chi2Red, sep), Percent(s.Rp, sep), Percent(s.Rwp, sep)));
    if (s.Mended)
        out.push_back(
            Tr("Метод пришел к отрицательной полуширине или интенсивности: оставлен "
               "лучший допустимый вектор"));
    for (size_t k = 0; k < lines.size(); ++k) {
        const TLineResult& l = lines[k];
        // A parameter that ended on a bound of its domain says so.
        auto bound = [&l](size_t j) {
            // Params may be shorter than the index asked for, in which case there is no mark.
            return j < l.Params.size() && l.Params[j].AtBound ? Tr(" (на границе)") : std::string();
        };
        std::string t =
            Tr("Линия №%1: положение %2; интенсивность %3%4; полуширина %5; площадь %6", k + 1,
               ValueWithError(l.Position, l.SigmaPosition, sep),
               ValueWithError(l.Height, l.SigmaHeight, sep), bound(1),
               ValueWithError(l.Fwhm, l.SigmaFwhm, sep), ValueWithError(l.Area, l.SigmaArea, sep));
        // The shape's own parameters beyond position and height, by their titles: the left and
        // right widths, an exponent, a mixing; a symmetric line's one width is its FWHM, said.
        const TShapeEntry* e = FindShape(l.Kind);
        for (size_t j = 2; j < l.Params.size(); ++j) {
            // Null for a kind the shape table does not know or a parameter beyond its list; the
            // estimate's own Name then stands in for the title.
            const TShapeParam* p = e && j < e->Params.size() ? &e->Params[j] : nullptr;
            // An asymmetric line does not skip here, so both its half widths follow the FWHM.
            if (p && j == kParamWidth && !e->Asymmetric) continue;
            t += "; " + (p ? Tr(p->Title) : l.Params[j].Name) + " " +
                 ValueWithError(l.Params[j].Value, l.Params[j].Sigma, sep) + bound(j);
        }
        out.push_back(t);
    }
    if (!background.empty()) {
        std::string t = Tr("Фон:");
        // A term without a matching sigma gets NaN, which ValueWithError prints as the bare value.
        for (size_t j = 0; j < background.size(); ++j)
            t +=
                std::string(j ? ";" : "") + " a" + std::to_string(j) + " = " +
                ValueWithError(background[j],
                               j < sigmaBackground.size() ? sigmaBackground[j] : std::nan(""), sep);
        out.push_back(t);
    }
    return out;
}

}  // namespace rp
