#pragma once
// Interplanar spacing d and diffraction angle 2θ of a reflection (H K L) of a hexagonal
// lattice with constants a and c, for a wavelength λ in the unit of a and c:
//   1/d² = 4/3·(H² + K² + H·K)/a² + L²/c²,  2θ = 2·arcsin(λ/(2d)).
// Also the texts of the calculator window: the two messages, the result captions and the
// lines of its log.
#include <string>
#include <string_view>

namespace rp {

inline constexpr const char* kCalcDtBadHKL = "Недопустимая комбинация HKL";
inline constexpr const char* kCalcDtBadD = "Недопустимое значение d";
inline constexpr const char* kCalcDtClearQuestion = "Вы собираетесь замочить текст.  Продолжить?";
inline constexpr const char* kCalcDtSaveNotice = "Облом делать!";
// What the result captions show when their value could not be computed.
inline constexpr const char* kCalcDtNoValue = "—";

// Defaults written into the fields when the window is created.
inline constexpr double kCalcDtDefaultA = 2.95;
inline constexpr double kCalcDtDefaultC = 4.686;
inline constexpr double kCalcDtDefaultLambda = 1.54178;
std::string CalcDtDefaultAText(char sep = ',');       // "2,950" (3 decimals)
std::string CalcDtDefaultCText(char sep = ',');       // "4,686"
std::string CalcDtDefaultLambdaText(char sep = ',');  // "1,54178" (5 decimals)

struct TCalcDtResult {
    bool HasD = false;         // steps 1–2 succeeded
    bool HasTwoTheta = false;  // step 3 succeeded too
    double D = 0, TwoTheta = 0;
    // Empty, kCalcDtBadHKL (a, c or the indices unusable) or kCalcDtBadD (λ unusable or
    // λ/2d ≥ 1); the window shows it first and writes the captions after it.
    std::string Message;
    std::string DText;         // caption of d: 4 decimals, at most 8 significant digits
    std::string TwoThetaText;  // caption of 2θ: 3 decimals, at most 8 significant digits
};

TCalcDtResult CalcDt(long long h, long long k, long long l, double a, double c, double lambda,
                     char sep = ',');
// The same from the texts of the fields, parsed with the separator `sep` (or a point); a
// text that is not a number counts as an unusable value.
TCalcDtResult CalcDt(long long h, long long k, long long l, std::string_view aText,
                     std::string_view cText, std::string_view lambdaText, char sep = ',');

// Log lines: "a=2,950   c=4,686   l=1,54178" and
// "  HKL = 1 0 0      D=2,5548    2teta=35,125".
std::string CalcDtLogConstants(std::string_view aText, std::string_view cText,
                               std::string_view lambdaText);
std::string CalcDtLogResult(long long h, long long k, long long l, std::string_view dText,
                            std::string_view twoThetaText);

}  // namespace rp
