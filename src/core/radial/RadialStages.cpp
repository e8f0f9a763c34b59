/*
 * Carries a diffraction profile through a locked chain of stages to a radial distribution or a
 * pair function. Start opens the chain; each stage first calls Require, loads or rebuilds the
 * curve, writes it back to the bound working array, and most then use SetOnly to name what may
 * follow. FX and FY are scratch copies of that array, while FDist and FTrans hold the transform
 * from Integrate, which RadialDistribution and PairFunction read directly instead of the working
 * curve. The free functions supply the material tables, their interpolation and the integration
 * weights.
 */
#include "core/radial/RadialStages.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {

constexpr double kPi = 3.14159265358979323846;

const TRadialTables kTablesW = {
    {74, 69, 60, 53, 46, 41, 37, 33, 30, 28, 25, 23},
    {0, 20, 38, 50, 56, 60, 74},
};
const TRadialTables kTablesWSi2 = {
    {44.2, 40.9, 35.5, 31.3, 27.2, 24.2, 21.8, 19.3, 17.5, 16.3, 14.6, 13.4},
    {0, 10, 17, 24, 27, 28, 33},
};

// Linear interpolation in a table of nodes 0, step, 2·step, …; outside the nodes the first
// or the last interval is extended.
template <size_t N>
double Interpolate(const std::array<double, N>& t, double v, double step) {
    // The interval number is compared as a double before the cast, so a huge v never reaches an
    // int conversion that cannot hold it; a negative v keeps interval 0. For tungsten's T1 with v
    // = 0.25 and step 0.1, b = 2, e = (53 − 60)/0.1 = −70, and the result is −17.5 + 74 = 56.5.
    double bt = std::trunc(v / step);
    int b = 0;
    if (bt > 0) b = bt >= double(N - 2) ? int(N - 2) : int(bt);
    double e = (t[size_t(b) + 1] - t[size_t(b)]) / step;
    return v * e + (t[size_t(b)] - e * b * step);
}

std::string StepName(TRadialStep s) {
    switch (s) {
        case TRadialStep::Absorption:
            return Tr("1 (А)");
        case TRadialStep::AbsorptionPolarisation:
            return Tr("1 (А и Р)");
        case TRadialStep::Normalise:
            return "2";
        case TRadialStep::StructureFactor:
            return "2a";
        case TRadialStep::Integrate:
            return "3";
        case TRadialStep::RadialDistribution:
            return "3a";
        case TRadialStep::PairFunction:
            return "3+";
    }
    return "?";
}

}  // namespace

// Weights are accumulated with += because neighbouring pairs share a node. For x = 0, 1, 3 they
// come to 0, 2.25, 0.75: their sum is the length 3, and x² integrates to 9. A single point gets
// weight 0.
std::vector<double> UnequalStepSimpsonWeights(const std::vector<double>& x) {
    const size_t n = x.size();
    std::vector<double> w(n, 0.0);
    auto trapezoid = [&](size_t i) {
        const double h = x[i + 1] - x[i];
        w[i] += h / 2;
        w[i + 1] += h / 2;
    };
    // Both steps of a pair non-zero and of one direction: the three-point rule applies.
    auto simpsonPair = [](double h0, double h1) { return h0 != 0 && h1 != 0 && h0 / h1 > 0; };
    size_t i = 0;
    for (; i + 2 < n; i += 2) {
        const double h0 = x[i + 1] - x[i], h1 = x[i + 2] - x[i + 1];
        if (!simpsonPair(h0, h1)) {
            trapezoid(i);
            trapezoid(i + 1);
            continue;
        }
        const double hs = h0 + h1;
        w[i] += hs / 6 * (2 - h1 / h0);
        w[i + 1] += hs * hs * hs / (6 * h0 * h1);
        w[i + 2] += hs / 6 * (2 - h0 / h1);
    }
    // An even number of points leaves one step unpaired. The parabola through the last three
    // points is integrated over that step alone, which also takes a little back from the third
    // point from the end. For x = 0, 1, 2, 3 the weights become 1/3, 5/4, 1, 5/12. With two points
    // there is no third node, so the trapezoid is used.
    if (i + 1 < n) {  // one step left over
        const double h0 = n >= 3 ? x[n - 2] - x[n - 3] : 0, h1 = x[n - 1] - x[n - 2];
        if (n >= 3 && simpsonPair(h0, h1)) {
            w[n - 1] += (2 * h1 * h1 + 3 * h0 * h1) / (6 * (h0 + h1));
            w[n - 2] += (h1 * h1 + 3 * h0 * h1) / (6 * h0);
            w[n - 3] -= h1 * h1 * h1 / (6 * h0 * (h0 + h1));
        } else {
            trapezoid(n - 2);
        }
    }
    return w;
}

double LorchFactor(double s, double sMax) {
    const double a = kPi * s / sMax;
    // The limit at zero is returned explicitly, since sin(a)/a would be 0/0 there.
    return a == 0 ? 1 : std::sin(a) / a;
}

TRadialMaterial RadialMaterialFromText(const std::string& text) {
    return text == "W" ? TRadialMaterial::W : TRadialMaterial::WSi2;
}

std::string RadialMaterialText(TRadialMaterial m) {
    return m == TRadialMaterial::W ? "W" : "WSi2";
}

const TRadialTables& RadialTablesOf(TRadialMaterial m) {
    return m == TRadialMaterial::W ? kTablesW : kTablesWSi2;
}

double RadialDefaultMu(TRadialMaterial m) {
    return m == TRadialMaterial::W ? 3293 : 1339;
}

double RadialDefaultRho(TRadialMaterial m) {
    return m == TRadialMaterial::W ? 0.063 : 0.07;
}

double RadialF2(const TRadialTables& t, double s) {
    // The table holds f, so the square is taken after interpolating. For tungsten at q = 0.25 this
    // gives 56.5² = 3192.25. Squaring also keeps the result non-negative where the extended line
    // falls below zero.
    double v = Interpolate(t.T1, (s / 4) / kPi, 0.1);
    return v * v;
}

double RadialF3(const TRadialTables& t, double s) {
    return Interpolate(t.T2, (s / 2) / kPi, 0.4);
}

// ---- TKV_Radial ----

TKV_Radial::TKV_Radial() : FWork(&FOwnWork), FAux(&FOwnAux), FTables(kTablesW) {
    FDist.assign(kPoints + 1, 0);
    FTrans.assign(kPoints + 1, 0);
}

void TKV_Radial::SetWavelength(double lambda) {
    // The negated comparison also rejects NaN, which a plain lambda <= 0 would let through.
    if (!(lambda > 0) || !std::isfinite(lambda))
        throw Error(Tr("Длина волны должна быть положительным числом, а не %1",
                       FormatGeneral(lambda, Sep, 8)));
    FWavelength = lambda;
    // The default keeps its factor to the last digit.
    FSFactor = lambda == kRadialWavelength ? kRadialSFactor : 4 * kPi / lambda;
}

// A null pointer selects the object's own array. No points are moved between the arrays and the
// available stages stay as they were, so a new run on the new array needs Start.
void TKV_Radial::Bind(TKV_GetXY* work, TKV_GetXY* aux) {
    FWork = work ? work : &FOwnWork;
    FAux = aux ? aux : &FOwnAux;
}

void TKV_Radial::SetMaterial(TRadialMaterial m) {
    FMaterial = m;
    FTables = RadialTablesOf(m);
}

void TKV_Radial::Start() {
    FAux->Clear();
    FTitle = Tr("Исходный массив");
    SetOnly({TRadialStep::Absorption, TRadialStep::AbsorptionPolarisation});
}

bool TKV_Radial::Available(TRadialStep step) const {
    return FAvailable[size_t(step)];
}

void TKV_Radial::SetOnly(std::initializer_list<TRadialStep> steps) {
    FAvailable.fill(false);
    for (TRadialStep s : steps) FAvailable[size_t(s)] = true;
}

// Called before a stage touches any state, so a command out of turn leaves the curves, the title
// and the chain as they were.
void TKV_Radial::Require(TRadialStep step) const {
    if (!Available(step))
        throw Error(
            Tr("Этап %1 сейчас недоступен: этапы выполняются по порядку 1 → 2 → 2a → 3 → "
               "3a или 3+, новый расчет начинается с исходного массива",
               StepName(step)));
}

std::string TKV_Radial::DampingTitle(const std::string& base, bool damping) {
    return damping ? base + Tr("  // множитель") : base;
}

// The stages calculate on these copies, so a check that fails later in a stage leaves the working
// array intact until MemToSer or a rebuild.
void TKV_Radial::SerToMem() {
    FWork->GetXYVectors(FX, FY);
}

void TKV_Radial::MemToSer() {
    FWork->Clear();
    for (size_t i = 0; i < FX.size(); ++i) FWork->AddXY(FX[i], FY[i]);
    FWork->Refresh();
}

void TKV_Radial::Absorption(double mu, double alphaDeg, bool polarisation) {
    Require(polarisation ? TRadialStep::AbsorptionPolarisation : TRadialStep::Absorption);
    SerToMem();
    const size_t n = FX.size();
    if (n == 0) throw Error(Tr("Массив пуст: нет точек для расчета"));
    const double alpha = alphaDeg * kPi / 180;
    std::vector<size_t> bad;
    // All points are tested before the first is corrected. The negated test also catches NaN, and
    // sin(2θ − α) is the divisor below.
    for (size_t i = 0; i < n; ++i)
        if (!(std::sin(FX[i] * kPi / 180 - alpha) > 0)) bad.push_back(i);
    if (!bad.empty()) {
        std::string list;
        // At most ten points are named, to keep the message readable; with 13 bad points the text
        // ends with a count of the remaining 3.
        for (size_t k = 0; k < bad.size() && k < 10; ++k) {
            if (k) list += ", ";
            list += "N = " + std::to_string(bad[k]) +
                    " (2θ = " + FormatGeneral(FX[bad[k]], Sep, 8) + ")";
        }
        if (bad.size() > 10) list += Tr(" и еще %1", bad.size() - 10);
        throw Error(
            Tr("Поправку нельзя ввести для точек, где 2θ ≤ α = %1° (sin(2θ − α) ≤ 0): %2. "
               "Исключите эти точки из массива или уменьшите α.",
               FormatGeneral(alphaDeg, Sep, 8), list));
    }
    for (size_t i = 0; i < n; ++i) {
        const double t = FX[i] * kPi / 180;
        const double sa = std::sin(alpha), st = std::sin(t - alpha);
        if (polarisation) {
            const double c = std::cos(t);
            // The polarisation divisor is (cos²2θ + 1)/2: at 2θ = 60° it is 0.625, which raises
            // the factor 1.6 times. With α = 0 the sines cancel and the plain correction is just
            // 2μ.
            FY[i] = (sa + st) * (2 * mu / ((c * c + 1) / 2)) / st * FY[i];
        } else {
            FY[i] = (sa + st) * 2 * mu / st * FY[i];
        }
        // The abscissa changes from 2θ in degrees to s here, so stage 1 must not run twice on the
        // same points. With the default factor, 2θ = 60° becomes 8.1506 · sin 30° ≈ 4.075.
        FX[i] = FSFactor * std::sin(FX[i] / 2 * kPi / 180);
    }
    MemToSer();
    FTitle = Tr("Были введены поправки");
    SetOnly({TRadialStep::Normalise});
}

void TKV_Radial::Normalise() {
    Require(TRadialStep::Normalise);
    SerToMem();
    const size_t n = FX.size();
    if (n == 0) throw Error(Tr("Массив пуст: нет точек для расчета"));
    const size_t first = n > 41 ? n - 41 : 0;
    double sum = 0;
    for (size_t i = first; i < n; ++i) {
        // The intensity is a divisor only in this tail, so zeros earlier in the profile are
        // accepted. Nothing has been written yet when the error is raised.
        if (FY[i] == 0)
            throw Error(
                Tr("Нормировка невозможна: интенсивность равна нулю в точке N = %1 (s = %2)", i,
                   FormatGeneral(FX[i], Sep, 8)));
        sum += (RadialF2(FTables, FX[i]) + RadialF3(FTables, FX[i])) / FY[i];
    }
    FTitle = Tr("Этап 2");
    FAux->Clear();
    FK = sum / double(n - first);
    for (size_t i = 0; i < n; ++i) {
        FY[i] = FK * FY[i];
        FAux->AddXY(FX[i], RadialF2(FTables, FX[i]));
    }
    // One more point at s = 10 is appended to the f² curve whatever range the profile covers.
    FAux->AddXY(10, RadialF2(FTables, 10));
    FAux->Refresh();
    MemToSer();
    SetOnly({TRadialStep::StructureFactor});
}

void TKV_Radial::StructureFactor() {
    Require(TRadialStep::StructureFactor);
    SerToMem();
    // A separate pass comes first so that a zero divisor is found before the curves or the title
    // change. Beyond the table the extended line can reach zero: for tungsten f = 23 − 20·(q −
    // 1.1) vanishes at q = 2.25.
    for (size_t i = 0; i < FX.size(); ++i)
        if (RadialF2(FTables, FX[i]) == 0)
            throw Error(Tr("Структурный фактор не определен: f² = 0 в точке N = %1 (s = %2)", i,
                           FormatGeneral(FX[i], Sep, 8)));
    FTitle = Tr("Этап 2a");
    FAux->Clear();
    FAux->Refresh();
    for (size_t i = 0; i < FX.size(); ++i)
        FY[i] = (FY[i] - RadialF3(FTables, FX[i])) / RadialF2(FTables, FX[i]);
    MemToSer();
    SetOnly({TRadialStep::Integrate});
}

void TKV_Radial::Integrate(bool damping, bool lorch) {
    Require(TRadialStep::Integrate);
    SerToMem();
    const size_t n = FX.size();
    if (n == 0) throw Error(Tr("Массив пуст: нет точек для расчета"));
    const double sMax = *std::max_element(FX.begin(), FX.end());
    if (lorch && !(sMax > 0))
        throw Error(Tr("Функция Лорха требует положительных s: наибольшее s = %1",
                       FormatGeneral(sMax, Sep, 8)));
    FTitle = DampingTitle(Tr("Этап 3"), damping) + (lorch ? Tr("  // Лорх") : std::string());
    FAux->Clear();
    FAux->Refresh();

    // The weights of the profile's own steps in s: after the conversion from 2θ the step
    // shrinks with cos θ, by a factor of three or four over a wide scan, so no single step
    // can stand for all of them. The integral runs from the first point to the last.
    std::vector<double> weights = UnequalStepSimpsonWeights(FX);
    // A profile running from high s to low has negative steps and so a negative integral; flipping
    // the weights gives the same sign as an ascending one.
    if (n > 1 && FX[n - 1] < FX[0])
        for (double& w : weights) w = -w;

    // Sums for every r at once, each point's weight folded into its amplitude. For one point
    // the sines sin(s·p·Δr) come from a rotation by s·Δr, re-seeded with the exact value
    // every 128 steps; eight points are rotated side by side so that their chains run
    // independently.
    constexpr int kLanes = 8;
    std::vector<double> amps, steps;
    amps.reserve(n);
    steps.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        double amp = weights[j] * FX[j] * (FY[j] - 1);
        // The damping multiplier spares the two end terms.
        if (damping && j > 0 && j + 1 < n) amp *= std::exp(-0.038 * FX[j] * FX[j]);
        if (lorch) amp *= LorchFactor(FX[j], sMax);
        // Terms with no amplitude, such as a point at s = 0, add nothing to any r and are left out
        // of the rotation.
        if (amp == 0) continue;
        amps.push_back(amp);
        steps.push_back(FX[j]);
    }
    // Padding with zero amplitudes fills the last group, so the inner loops can use a fixed lane
    // count: 13 terms become 16.
    while (amps.size() % kLanes != 0) {
        amps.push_back(0);
        steps.push_back(0);
    }
    std::vector<double> sums(kPoints + 1, 0.0);
    for (size_t j0 = 0; j0 < amps.size(); j0 += kLanes) {
        double c[kLanes], s[kLanes], cd[kLanes], sd[kLanes], a[kLanes], x[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            x[k] = steps[j0 + size_t(k)];
            a[k] = amps[j0 + size_t(k)];
            cd[k] = std::cos(x[k] * kRStep);
            sd[k] = std::sin(x[k] * kRStep);
        }
        for (int p = 0; p <= kPoints; ++p) {
            if (p % 128 == 0)
                for (int k = 0; k < kLanes; ++k) {
                    const double angle = x[k] * (p * kRStep);
                    c[k] = std::cos(angle);
                    s[k] = std::sin(angle);
                }
            double sum = 0;
            for (int k = 0; k < kLanes; ++k) {
                sum += a[k] * s[k];
                // The new cosine waits in cn because the sine on the next line still needs the old
                // one. The sum above takes the sine before rotating, so it belongs to step p.
                const double cn = c[k] * cd[k] - s[k] * sd[k];
                s[k] = s[k] * cd[k] + c[k] * sd[k];
                c[k] = cn;
            }
            sums[size_t(p)] += sum;
        }
    }
    for (int p = 0; p <= kPoints; ++p) {
        const double r = p * kRStep;
        FDist[size_t(p)] = r;
        // The factor 2r/π completes the transform and makes the value at r = 0 exactly zero for
        // finite sums. Index 0 stays in FDist and FTrans, though the working curve starts at p =
        // 1.
        FTrans[size_t(p)] = sums[size_t(p)] * 2 * r / kPi;
    }
    FWork->Clear();
    for (int p = 1; p <= kPoints; ++p) FWork->AddXY(FDist[size_t(p)], FTrans[size_t(p)]);
    FWork->Refresh();
    SetOnly({TRadialStep::RadialDistribution, TRadialStep::PairFunction});
}

void TKV_Radial::RadialDistribution(double rho0, bool damping) {
    Require(TRadialStep::RadialDistribution);
    FTitle = DampingTitle(Tr("Этап 3a"), damping);
    FAux->Clear();
    SerToMem();
    for (int p = 0; p <= kPoints; ++p) {
        const double r = FDist[size_t(p)], added = rho0 * 4 * kPi * r * r;
        // The parabola is added into FTrans itself, so a second run would add it twice and
        // PairFunction would no longer find the bare integral; the empty SetOnly below closes both
        // until a new run. With ρ0 = 0.063 and r = 2 the added term is about 3.167.
        FTrans[size_t(p)] = added + FTrans[size_t(p)];
        FAux->AddXY(r, added);
    }
    FAux->Refresh();
    FWork->Clear();
    for (int p = 0; p <= kPoints; ++p) FWork->AddXY(FDist[size_t(p)], FTrans[size_t(p)]);
    FWork->Refresh();
    SetOnly({});
}

void TKV_Radial::PairFunction(double rho0, double rmin, bool damping) {
    Require(TRadialStep::PairFunction);
    bool needsRho = false;
    // Uses the same comparison as the output loop, so ρ0 = 0 is refused exactly when some point
    // would divide by it. An rmin above 10 needs no density.
    for (int p = 1; p <= kPoints; ++p)
        if (!(rmin > FDist[size_t(p)])) needsRho = true;
    if (needsRho && rho0 == 0) throw Error(Tr("Плотность ρ0 не может быть равна нулю"));
    FTitle = DampingTitle(Tr("Этап 3+"), damping);
    FAux->Clear();
    FAux->Refresh();
    FWork->Clear();
    for (int p = 1; p <= kPoints; ++p) {
        const double r = FDist[size_t(p)];
        if (rmin > r)
            FWork->AddXY(r, 0);
        else
            FWork->AddXY(r, 1 + FTrans[size_t(p)] / (4 * kPi * r * r * rho0));
    }
    FWork->Refresh();
}

}  // namespace rp
