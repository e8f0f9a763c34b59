/*
 * Computes the plane spacing d of a hexagonal lattice from its indices and cell, then the
 * diffraction angle 2θ for a wavelength by Bragg's law. The text overload parses its input and
 * hands over to the numeric one, which fills the result in two stages, so d can stand without an
 * angle.
 */
#include "core/crystallography/HexSpacing.h"

#include <cmath>
#include <limits>

#include "core/common/Format.h"
#include "core/common/Language.h"

namespace rp {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

std::string CalcDtDefaultAText(char sep) {
    return FormatFixed(kCalcDtDefaultA, 3, 15, sep);
}
std::string CalcDtDefaultCText(char sep) {
    return FormatFixed(kCalcDtDefaultC, 3, 15, sep);
}
std::string CalcDtDefaultLambdaText(char sep) {
    return FormatFixed(kCalcDtDefaultLambda, 5, 15, sep);
}

TCalcDtResult CalcDt(long long h, long long k, long long l, double a, double c, double lambda,
                     char sep) {
    TCalcDtResult r;
    r.DText = kCalcDtNoValue;
    r.TwoThetaText = kCalcDtNoValue;
    // Steps 1–2: the indices enter through H² + K² + H·K and L² (in doubles, so large
    // indices do not wrap around).
    const double hd = double(h), kd = double(k), ld = double(l);
    const double n = hd * hd + kd * kd + hd * kd;
    const double a2 = a * a, c2 = c * c;
    // For 1 0 0 with a = 3 and c = 5 this is 4/27 ≈ 0.148, so d ≈ 2.598; a wavelength of 1.5 then
    // gives x ≈ 0.289 and 2θ ≈ 33.56°.
    const double sum = 4.0 / 3.0 * (n / a2) + ld * ld / c2;
    // The negated tests also catch NaN. Indices 0 0 0 end here with a sum of 0.
    if (!(a2 != 0) || !(c2 != 0) || !(sum > 0) || std::isnan(sum)) {
        r.Message = Tr(kCalcDtBadHKL);
        return r;
    }
    r.HasD = true;
    r.D = 1 / std::sqrt(sum);
    r.DText = FormatFixed(r.D, 4, 8, sep);
    // Step 3: arcsin(x) as the angle whose tangent is x/√(1 − x²).
    const double x = lambda / 2 / r.D;
    // No reflection exists when λ reaches 2d. A NaN wavelength lands here too, and d stays in the
    // result.
    if (!(std::fabs(x) < 1)) {
        r.Message = Tr(kCalcDtBadD);
        return r;
    }
    r.HasTwoTheta = true;
    r.TwoTheta = 2 * std::atan(x / std::sqrt(1 - x * x)) * 180 / kPi;
    r.TwoThetaText = FormatFixed(r.TwoTheta, 3, 8, sep);
    return r;
}

TCalcDtResult CalcDt(long long h, long long k, long long l, std::string_view aText,
                     std::string_view cText, std::string_view lambdaText, char sep) {
    double a = 0, c = 0, lambda = 0;
    // One unreadable parameter zeroes both, which the numeric overload reports as bad input.
    if (!TryParseNumber(aText, a, sep) || !TryParseNumber(cText, c, sep)) a = c = 0;
    if (!TryParseNumber(lambdaText, lambda, sep)) lambda = kNaN;
    return CalcDt(h, k, l, a, c, lambda, sep);
}

std::string CalcDtLogConstants(std::string_view aText, std::string_view cText,
                               std::string_view lambdaText) {
    return "a=" + std::string(aText) + "   c=" + std::string(cText) +
           "   l=" + std::string(lambdaText);
}

std::string CalcDtLogResult(long long h, long long k, long long l, std::string_view dText,
                            std::string_view twoThetaText) {
    return "  HKL = " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) +
           "      D=" + std::string(dText) + "    2teta=" + std::string(twoThetaText);
}

}  // namespace rp
