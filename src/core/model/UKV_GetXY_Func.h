#pragma once
// Analytic profile functions: bell-shaped models of a diffraction maximum (Gauss, Cauchy and
// its power-1.5 and power-2 variants, Pearson VII, pseudo-Voigt), each symmetric or with
// separate left and right half-height widths; the kind factory; and the compound profile.
// Each shape reports its centre, height, full width at half height and area and its
// derivatives by every parameter. The kinds, their texts and parameters are rows of one
// table (ShapeTable.h).
//
// A function is an XY-array root object: GetY_for_X / CalcY give its value at x, and its
// parameters are reachable by index (GetParam / SetParam with the parameter tables).
//
// Evaluation cost: the concrete shapes evaluate through inline kernels, so GetY_for_X is one
// virtual call and EvaluateBatch / AccumulateBatch run a tight, allocation-free loop over an
// array of abscissas. Target functions of the fitting windows should use the batch forms.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/model/UKV_GetXY.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RP_SHAPE_SIMD 1
#else
#define RP_SHAPE_SIMD 0
#endif

namespace rp {

// Parameter roles used by EstimateSteps.
enum TParamRole {
    prNone = 0,
    prHeight = 1,
    prPosition = 2,
    prWidth = 3,  // width of a symmetric shape, also the Pearson VII exponent
    prWidthLeft = 4,
    prWidthRight = 5
};

// Kind codes of the profile functions (the value stored under "ID" in profile-model files).
enum TProfileKind {
    pkGauss = 1,
    pkKoshi = 2,
    pkKoshi15 = 3,
    pkKoshi2 = 4,
    pkPirson = 5,
    pkPVoigt = 11,
    pkGauss_A = 257,
    pkKoshi_A = 258,
    pkKoshi15_A = 259,
    pkKoshi2_A = 260,
    pkPirson_A = 261,
    pkPVoigt_A = 267
};

// Text of a kind code ("Неизвестный тип данных" for codes outside the table).
std::string KindName(int code);

class TKV_GetXY_Func : public TKV_GetXY_Main {
  public:
    TKV_GetXY_Func() = default;

    double Position() const { return FPosition; }
    // Also sets the range: Position - 2 * Width_Left .. Position + 2 * Width_Right.
    void SetPosition(double v);
    double Multiplier() const { return FMultiplier; }
    void SetMultiplier(double v) { FMultiplier = v; }
    double Width_LR() const { return FWidth_LR; }
    // Assigns the same width to both sides.
    void SetWidth_LR(double w);
    double Width_Left() const { return FWidth_Left; }
    void SetWidth_Left(double w);
    double Width_Right() const { return FWidth_Right; }
    void SetWidth_Right(double w);
    double CoefLeft() const { return FCoefLeft; }
    double CoefRight() const { return FCoefRight; }
    // Puts back a range as it stood (with the parameters of a kept snapshot): the range
    // follows the widths of the moment Position was last assigned, not the widths now.
    void RestoreRange(double min, double max) {
        FRangeMin = min;
        FRangeMax = max;
    }

    // Shape coefficient for a half-height width; the base returns w itself. The shapes throw
    // rp::Error for a width of zero, for which the coefficient is not defined.
    virtual double WidthCoef(double w) { return w; }
    // Normalised shape at offset t = x - Position (1 at t = 0).
    virtual double Shape(double t) = 0;

    double GetY_for_X(double x) override { return FMultiplier * Shape(x - FPosition); }

    // What a fit reports of the curve: the centre and the value there, the full width at
    // half height (of the curve itself, whatever constant its width coefficient uses) and the
    // integral over the whole axis (infinite where it diverges). NaN where a function has no
    // closed form (the compound profile).
    double Centre() const { return FPosition; }
    double Height() const { return FMultiplier; }
    virtual double Fwhm() const { return std::nan(""); }
    virtual double Area() const { return std::nan(""); }
    // d value(x) / d GetParam(i) for i < ParamCount into d; false (d untouched) where the
    // function has no analytic derivatives, so that callers take differences instead.
    virtual bool ParamDerivatives(double /*x*/, double* /*d*/) const { return false; }
    // For i < n in one pass: y[i] += the value at x[i] (y may be null) and d[c * ld + i] =
    // d value(x[i]) / d GetParam(c) for c < ParamCount, the same numbers as GetY_for_X and
    // ParamDerivatives give. False, with nothing written, where the function has no batch
    // form (callers take ParamDerivatives point by point instead).
    virtual bool AccumulateWithDerivatives(const double* /*x*/, size_t /*n*/, double* /*y*/,
                                           double* /*d*/, size_t /*ld*/) const {
        return false;
    }
    // How far the curve reaches: the offsets left and right of Position beyond which its value
    // stays below tolerance * |Multiplier| (0 < tolerance < 1); infinite (or NaN) where the
    // function knows no such bound. Fits evaluate a line only within its reach.
    virtual void Reach(double /*tolerance*/, double& left, double& right) const {
        left = right = HUGE_VAL;
    }
    // Index 0 Position, 1 Multiplier; higher indexes per kind; any other index reads 0.
    double GetParam(int i) const override;
    void SetParam(int i, double v) override;
    void EstimateSteps(TKV_GetXY& residual, bool apply, double scale) override;

    // y[i] = GetY_for_X(x[i]) for i < n.
    virtual void EvaluateBatch(const double* x, double* y, size_t n);
    // y[i] += GetY_for_X(x[i]) for i < n (sums of lines without temporary arrays).
    virtual void AccumulateBatch(const double* x, double* y, size_t n);
    void EvaluateBatch(const std::vector<double>& x, std::vector<double>& y);
    void AccumulateBatch(const std::vector<double>& x, std::vector<double>& y);

  protected:
    // Defines parameter i of the table (name and role); mode and step keep their defaults.
    void DefineParam(int i, const std::string& name, int role);
    // Kind, caption, parameter count, names and roles from the kind's row of the shape table;
    // `extra` receives the value of the extra parameter after creation.
    void DefineFromShapeTable(int kind, double& extra);

    double FPosition = 0;
    double FMultiplier = 1.0;
    double FWidth_LR = 1.0;
    double FWidth_Left = 1.0;
    double FWidth_Right = 1.0;
    double FCoefLeft = 1.0;
    double FCoefRight = 1.0;
};

// ---- Shape families: the formulas with their stored constants ----
namespace shape {

// (w/2)^2, refusing a width for which the coefficient would divide by zero.
inline double HalfWidthSquared(double w) {
    double h = w / 2;
    double h2 = h * h;
    if (h2 == 0) throw Error(Tr("Полуширина профиля не может быть равна нулю"));
    return h2;
}

inline constexpr double kLn2 = 0.69314718055994530942;
inline constexpr double kPi = 3.14159265358979323846;

// Each family is a function g of u = k*t^2 (k the width coefficient of the side, e the
// family's extra parameter where it has one) with g(0) = 1:
//   Coef(w, e)       the width coefficient k of a half-height width w (the stored constants)
//   Value(u, e)      g(u)
//   Terms(u, e, g, slope, extra)  g(u) (the operations of Value), dg/du and, for the families
//                    with e, dg/de at fixed u, sharing their divisions and exponentials
//   CoefExtraSlope(w, e) dk/de (families with e only)
//   HalfU(e)         the u at which g = 1/2, so the half-height offset of a side is sqrt(HalfU/k)
//   Integral(e)      the integral of g(s^2) over the whole axis (the area of a unit line with
//                    k = 1), infinite where it diverges
//   TailU(eps, e)    a u past which g stays below eps (0 < eps < 1), infinite where none is known
// The rational families also give Value2, the same operations on two doubles at once (SSE2:
// every operation is the correctly rounded IEEE one, so the results equal the scalar ones bit
// for bit); the others have no vector form and are evaluated point by point.
// e^-u. Past u = 746 the value is 0 (e^-745.14 is below the smallest subnormal), returned
// without the library's slow underflow path: the far tails of narrow lines, which are most of
// their points, cost as little as the rest.
inline double ExpNeg(double u) {
    return u > 746 ? 0.0 : std::exp(-u);
}

struct Gauss {
    static constexpr bool kHasExtra = false;
    static constexpr bool kSimd = false;
    static double Coef(double w, double) { return 0.6931 / HalfWidthSquared(w); }
    static double Value(double u, double) { return ExpNeg(u); }
    static void Terms(double u, double, double& g, double& slope, double&) {
        g = ExpNeg(u);
        slope = -g;
    }
    static double HalfU(double) { return kLn2; }
    static double Integral(double) { return std::sqrt(kPi); }
    static double TailU(double eps, double) { return -std::log(eps); }
};
struct Koshi {
    static constexpr bool kHasExtra = false;
    static constexpr bool kSimd = true;
    static double Coef(double w, double) { return 1 / HalfWidthSquared(w); }
    static double Value(double u, double) { return 1 / (1 + u); }
    static void Terms(double u, double, double& g, double& slope, double&) {
        g = 1 / (1 + u);
        slope = -(g * g);
    }
    static double HalfU(double) { return 1; }
    static double Integral(double) { return kPi; }
    static double TailU(double eps, double) { return 1 / eps - 1; }
#if RP_SHAPE_SIMD
    static __m128d Value2(__m128d kt2) {
        const __m128d one = _mm_set1_pd(1.0);
        return _mm_div_pd(one, _mm_add_pd(one, kt2));
    }
#endif
};
struct Koshi15 {
    static constexpr bool kHasExtra = false;
    static constexpr bool kSimd = true;
    static double Coef(double w, double) { return 0.5874 / HalfWidthSquared(w); }
    static double Value(double u, double) {
        double v = 1 + u;
        return 1 / (v * std::sqrt(v));  // v^1.5
    }
    static void Terms(double u, double, double& g, double& slope, double&) {
        const double v = 1 + u;
        g = 1 / (v * std::sqrt(v));
        slope = -1.5 * g / v;
    }
    static double HalfU(double) { return std::cbrt(4.0) - 1; }  // 2^(2/3) - 1
    static double Integral(double) { return 2; }
    static double TailU(double eps, double) { return std::pow(eps, -2.0 / 3) - 1; }
#if RP_SHAPE_SIMD
    static __m128d Value2(__m128d kt2) {
        const __m128d one = _mm_set1_pd(1.0);
        __m128d u = _mm_add_pd(one, kt2);
        return _mm_div_pd(one, _mm_mul_pd(u, _mm_sqrt_pd(u)));
    }
#endif
};
struct Koshi2 {
    static constexpr bool kHasExtra = false;
    static constexpr bool kSimd = true;
    static double Coef(double w, double) { return 0.4142 / HalfWidthSquared(w); }
    static double Value(double u, double) {
        double v = 1 + u;
        return 1 / (v * v);
    }
    static void Terms(double u, double, double& g, double& slope, double&) {
        const double v = 1 + u;
        g = 1 / (v * v);
        slope = -2 * g / v;
    }
    static double HalfU(double) { return std::sqrt(2.0) - 1; }
    static double Integral(double) { return kPi / 2; }
    static double TailU(double eps, double) { return 1 / std::sqrt(eps) - 1; }
#if RP_SHAPE_SIMD
    static __m128d Value2(__m128d kt2) {
        const __m128d one = _mm_set1_pd(1.0);
        __m128d u = _mm_add_pd(one, kt2);
        return _mm_div_pd(one, _mm_mul_pd(u, u));
    }
#endif
};
// Pearson VII: the extra parameter is the exponent ("Degree").
struct Pirson {
    static constexpr bool kHasExtra = true;
    static constexpr bool kSimd = false;
    static double Coef(double w, double degree) {
        return (std::pow(2.0, 1 / degree) - 1) / HalfWidthSquared(w);
    }
    static double Value(double u, double degree) { return 1 / std::pow(1 + u, degree); }
    static void Terms(double u, double degree, double& g, double& slope, double& extra) {
        g = 1 / std::pow(1 + u, degree);
        slope = -degree * g / (1 + u);
        extra = -std::log1p(u) * g;
    }
    static double CoefExtraSlope(double w, double degree) {
        return -std::pow(2.0, 1 / degree) * kLn2 / (degree * degree) / HalfWidthSquared(w);
    }
    static double HalfU(double degree) { return std::pow(2.0, 1 / degree) - 1; }
    static double Integral(double degree) {
        if (!(degree > 0.5)) return HUGE_VAL;
        return std::sqrt(kPi) * std::exp(std::lgamma(degree - 0.5) - std::lgamma(degree));
    }
    static double TailU(double eps, double degree) {
        return degree > 0 ? std::pow(eps, -1 / degree) - 1 : HUGE_VAL;
    }
};
// Pseudo-Voigt: (1 - eta) * Gauss + eta * Cauchy of the same half-height width, eta the
// extra parameter ("Mixing", the Cauchy fraction). k = 1/(w/2)^2, the Gauss written as
// exp(-ln2 * u), so both parts and the sum are exactly 1/2 at t = w/2.
struct PVoigt {
    static constexpr bool kHasExtra = true;
    static constexpr bool kSimd = false;
    static double Coef(double w, double) { return 1 / HalfWidthSquared(w); }
    static double Value(double u, double eta) {
        return (1 - eta) * ExpNeg(kLn2 * u) + eta / (1 + u);
    }
    static void Terms(double u, double eta, double& g, double& slope, double& extra) {
        const double e = ExpNeg(kLn2 * u), c = 1 / (1 + u);
        g = (1 - eta) * e + eta / (1 + u);
        slope = -(1 - eta) * kLn2 * e - eta * (c * c);
        extra = c - e;
    }
    static double CoefExtraSlope(double, double) { return 0; }
    static double HalfU(double) { return 1; }
    static double Integral(double eta) { return (1 - eta) * std::sqrt(kPi / kLn2) + eta * kPi; }
    // Each part below eps/2.
    static double TailU(double eps, double eta) {
        const double gauss = eta < 1 ? std::log(2 * (1 - eta) / eps) / kLn2 : 0;
        return std::max(gauss, eta > 0 ? 2 * eta / eps - 1 : 0.0);
    }
};

}  // namespace shape

// Common body of the shape classes. Asym: separate left and right widths (parameters 2 and
// 3); otherwise one width Width_LR (parameter 2). Pearson VII and pseudo-Voigt add their
// extra parameter after the widths. The asymmetric kinds and the shapes with an extra
// parameter take the right coefficient for t > 0 and the left one otherwise; the other
// symmetric kinds always take the left one. Names, roles and captions come from the shape
// table (ShapeTable.h).
template <class Family, bool Asym>
class TKV_GetXY_Shape : public TKV_GetXY_Func {
  public:
    static constexpr bool kSided = Asym || Family::kHasExtra;
    static constexpr int kExtraIndex = Asym ? 4 : 3;

    double WidthCoef(double w) override { return Family::Coef(w, FDegree); }
    double Shape(double t) override { return Family::Value(Coef(t) * t * t, FDegree); }
    double GetY_for_X(double x) final {
        double t = x - FPosition;
        return FMultiplier * Family::Value(Coef(t) * t * t, FDegree);
    }

    double GetParam(int i) const override {
        if (i == 2) return Asym ? FWidth_Left : FWidth_LR;
        if (i == 3 && Asym) return FWidth_Right;
        if (i == kExtraIndex && Family::kHasExtra) return FDegree;
        return TKV_GetXY_Func::GetParam(i);
    }
    void SetParam(int i, double v) override {
        if (i == 2) {
            if (Asym)
                SetWidth_Left(v);
            else
                SetWidth_LR(v);
        } else if (i == 3 && Asym) {
            SetWidth_Right(v);
        } else if (i == kExtraIndex && Family::kHasExtra) {
            AssignDegree(v);
        } else {
            TKV_GetXY_Func::SetParam(i, v);
        }
    }

    double Fwhm() const override {
        const double u = Family::HalfU(FDegree);
        return std::sqrt(u / FCoefLeft) + std::sqrt(u / (kSided ? FCoefRight : FCoefLeft));
    }
    double Area() const override {
        const double right = kSided ? FCoefRight : FCoefLeft;
        return FMultiplier * Family::Integral(FDegree) / 2 *
               (1 / std::sqrt(FCoefLeft) + 1 / std::sqrt(right));
    }
    void Reach(double tolerance, double& left, double& right) const override {
        const double u = Family::TailU(tolerance, FDegree);
        left = std::sqrt(u / FCoefLeft);
        right = std::sqrt(u / (kSided ? FCoefRight : FCoefLeft));
    }
    bool ParamDerivatives(double x, double* d) const override {
        Derivatives(x, d, 1);
        return true;
    }
    bool AccumulateWithDerivatives(const double* x, size_t n, double* y, double* d,
                                   size_t ld) const override {
        for (size_t i = 0; i < n; ++i) {
            const double g = Derivatives(x[i], d + i, ld);
            if (y) y[i] += FMultiplier * g;
        }
        return true;
    }

    using TKV_GetXY_Func::AccumulateBatch;
    using TKV_GetXY_Func::EvaluateBatch;
    void EvaluateBatch(const double* x, double* y, size_t n) final { Batch<false>(x, y, n); }
    void AccumulateBatch(const double* x, double* y, size_t n) final { Batch<true>(x, y, n); }

  protected:
    // Caption, parameter names and roles and the extra parameter's value after creation come
    // from the kind's row of the shape table.
    explicit TKV_GetXY_Shape(int kind) { DefineFromShapeTable(kind, FDegree); }

    double Coef(double t) const { return kSided ? (t > 0 ? FCoefRight : FCoefLeft) : FCoefLeft; }

    // d[c * ld] = d value(x) / d GetParam(c); returns the shape's value g (value = Multiplier g,
    // with the operations of GetY_for_X).
    double Derivatives(double x, double* d, size_t ld) const {
        const double t = x - FPosition;
        const bool right = kSided && t > 0;
        const double k = right ? FCoefRight : FCoefLeft;
        const double u = k * t * t;
        double g = 0, dg = 0, de = 0;
        Family::Terms(u, FDegree, g, dg, de);
        const double slope = FMultiplier * dg;
        d[0] = slope * k * (-2 * t);
        d[ld] = g;
        // k = c / (w/2)^2 falls as 1/w^2: dk/dw = -2k/w.
        if (Asym) {
            const double w = right ? FWidth_Right : FWidth_Left;
            d[2 * ld] = right ? 0 : slope * t * t * (-2 * k / w);
            d[3 * ld] = right ? slope * t * t * (-2 * k / w) : 0;
        } else {
            d[2 * ld] = slope * t * t * (-2 * k / FWidth_LR);
        }
        if constexpr (Family::kHasExtra) {
            const double w = Asym ? (right ? FWidth_Right : FWidth_Left) : FWidth_LR;
            d[kExtraIndex * ld] =
                FMultiplier * de + slope * t * t * Family::CoefExtraSlope(w, FDegree);
        }
        return g;
    }

    // y[i] = (or +=) Multiplier * shape(x[i] - Position), with the operations of GetY_for_X
    // in the same order.
    template <bool Accumulate>
    void Batch(const double* x, double* y, size_t n) const {
        const double p = FPosition, m = FMultiplier, kl = FCoefLeft, kr = FCoefRight;
        const double d = FDegree;
        size_t i = 0;
#if RP_SHAPE_SIMD
        if constexpr (Family::kSimd) {
            const __m128d vp = _mm_set1_pd(p), vm = _mm_set1_pd(m);
            const __m128d vkl = _mm_set1_pd(kl), vkr = _mm_set1_pd(kr);
            const __m128d zero = _mm_setzero_pd();
            for (; i + 2 <= n; i += 2) {
                __m128d t = _mm_sub_pd(_mm_loadu_pd(x + i), vp);
                __m128d k = vkl;
                if (kSided) {
                    __m128d right = _mm_cmpgt_pd(t, zero);  // false for T = 0 and NaN
                    k = _mm_or_pd(_mm_and_pd(right, vkr), _mm_andnot_pd(right, vkl));
                }
                __m128d v = _mm_mul_pd(vm, Family::Value2(_mm_mul_pd(_mm_mul_pd(k, t), t)));
                if (Accumulate) v = _mm_add_pd(_mm_loadu_pd(y + i), v);
                _mm_storeu_pd(y + i, v);
            }
        }
#endif
        for (; i < n; ++i) {
            double t = x[i] - p;
            double k = kSided ? (t > 0 ? kr : kl) : kl;
            double v = m * Family::Value(k * t * t, d);
            if (Accumulate)
                y[i] += v;
            else
                y[i] = v;
        }
    }

    // The extra parameter (Pearson VII exponent, pseudo-Voigt mixing): the symmetric form
    // re-assigns Width_LR, the asymmetric form recomputes both coefficients from its two
    // widths.
    void AssignDegree(double v) {
        if constexpr (std::is_same_v<Family, shape::Pirson>) {
            if (v == 0)
                throw Error(Tr("Показатель степени профиля Пирсон VII не может быть равен нулю"));
        }
        double cl = Family::Coef(Asym ? FWidth_Left : FWidth_LR, v);
        double cr = Family::Coef(Asym ? FWidth_Right : FWidth_LR, v);
        FDegree = v;
        if (Asym) {
            FCoefLeft = cl;
            FCoefRight = cr;
        } else {
            SetWidth_LR(FWidth_LR);
        }
    }

    double FDegree = 1.0;  // the extra parameter (Pearson VII and pseudo-Voigt only)
};

class TKV_GetXY_Gauss : public TKV_GetXY_Shape<shape::Gauss, false> {
  public:
    TKV_GetXY_Gauss() : TKV_GetXY_Shape(pkGauss) {}
};
class TKV_GetXY_Koshi : public TKV_GetXY_Shape<shape::Koshi, false> {
  public:
    TKV_GetXY_Koshi() : TKV_GetXY_Shape(pkKoshi) {}
};
class TKV_GetXY_Koshi15 : public TKV_GetXY_Shape<shape::Koshi15, false> {
  public:
    TKV_GetXY_Koshi15() : TKV_GetXY_Shape(pkKoshi15) {}
};
class TKV_GetXY_Koshi2 : public TKV_GetXY_Shape<shape::Koshi2, false> {
  public:
    TKV_GetXY_Koshi2() : TKV_GetXY_Shape(pkKoshi2) {}
};
class TKV_GetXY_Pirson : public TKV_GetXY_Shape<shape::Pirson, false> {
  public:
    TKV_GetXY_Pirson() : TKV_GetXY_Shape(pkPirson) {}
    double Degree() const { return FDegree; }
    void SetDegree(double v) { AssignDegree(v); }
};
class TKV_GetXY_PVoigt : public TKV_GetXY_Shape<shape::PVoigt, false> {
  public:
    TKV_GetXY_PVoigt() : TKV_GetXY_Shape(pkPVoigt) {}
    double Mixing() const { return FDegree; }
    void SetMixing(double v) { AssignDegree(v); }
};
class TKV_GetXY_Gauss_A : public TKV_GetXY_Shape<shape::Gauss, true> {
  public:
    TKV_GetXY_Gauss_A() : TKV_GetXY_Shape(pkGauss_A) {}
};
class TKV_GetXY_Koshi_A : public TKV_GetXY_Shape<shape::Koshi, true> {
  public:
    TKV_GetXY_Koshi_A() : TKV_GetXY_Shape(pkKoshi_A) {}
};
class TKV_GetXY_Koshi15_A : public TKV_GetXY_Shape<shape::Koshi15, true> {
  public:
    TKV_GetXY_Koshi15_A() : TKV_GetXY_Shape(pkKoshi15_A) {}
};
class TKV_GetXY_Koshi2_A : public TKV_GetXY_Shape<shape::Koshi2, true> {
  public:
    TKV_GetXY_Koshi2_A() : TKV_GetXY_Shape(pkKoshi2_A) {}
};
class TKV_GetXY_Pirson_A : public TKV_GetXY_Shape<shape::Pirson, true> {
  public:
    TKV_GetXY_Pirson_A() : TKV_GetXY_Shape(pkPirson_A) {}
    double Degree() const { return FDegree; }
    void SetDegree(double v) { AssignDegree(v); }
};
class TKV_GetXY_PVoigt_A : public TKV_GetXY_Shape<shape::PVoigt, true> {
  public:
    TKV_GetXY_PVoigt_A() : TKV_GetXY_Shape(pkPVoigt_A) {}
    double Mixing() const { return FDegree; }
    void SetMixing(double v) { AssignDegree(v); }
};

// Creates a function of the class of `code` without owner and stores it in `func` (the caller
// owns it); for a code outside the kind table creates nothing, leaves `func` unchanged and
// returns false.
bool CreateProfileFunction(int code, TKV_GetXY_Func*& func);
// The same, owned: null for a code outside the table.
std::unique_ptr<TKV_GetXY_Func> CreateProfileFunction(int code);
// The kind codes of the table, in table order.
const std::vector<int>& ProfileKindCodes();

// A compound profile: an ordered list of component functions (referenced, not owned). Its
// Shape(t) = Multiplier * sum of component.CalcY(t - Position), so its value at x carries its
// own Position and Multiplier twice. A destroyed component leaves the list, which closes up.
class TKV_GetXY_Profile_Main : public TKV_GetXY_Func {
  public:
    TKV_GetXY_Profile_Main() = default;
    ~TKV_GetXY_Profile_Main() override;

    const std::vector<TKV_GetXY_Func*>& Components() const { return FComponents; }
    void AddComponent(TKV_GetXY_Func* f);
    void RemoveComponent(TKV_GetXY_Func* f);  // every occurrence

    double Shape(double t) override;
    void EvaluateBatch(const double* x, double* y, size_t n) override;
    void AccumulateBatch(const double* x, double* y, size_t n) override;
    using TKV_GetXY_Func::AccumulateBatch;
    using TKV_GetXY_Func::EvaluateBatch;

  protected:
    void Notification(TKV_GetXY_Main* destroyed) override;

  private:
    std::vector<TKV_GetXY_Func*> FComponents;
};

}  // namespace rp
