/*
 * Adds the curve of one line to a model array and sums weighted squared differences over plain
 * arrays of points, using vector code for three rational shapes and the line's own scalar or batch
 * code for the rest. Public functions pick the instruction set at run time through KernelPath; a
 * dispatcher then turns the line's kind into a template instance, or returns false so that the
 * caller falls back to a more general route. AccumulateLineWithinReach narrows the points before
 * handing them to AccumulateLine. SquaredMisfit evaluates a single line and its misfit together,
 * and splits large inputs into parts run by ParallelFor.
 */
#include "core/fitting/DecomposeKernels.h"

#include <algorithm>
#include <cmath>

#include "core/common/ParallelFor.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The kernels carry their instruction set as a function attribute, so they compile without the
// whole file being built for it. They may therefore run only after KernelPath has reported that
// set.
#define RP_TARGET_KERNELS 1
#else
#define RP_TARGET_KERNELS 0
#endif

namespace rp {

namespace {

double PlainResidual(const double* y, const double* model, const double* w, size_t n) {
    // A null w means unit weights, and n = 0 gives 0.
    double s = 0;
    if (w) {
        for (size_t i = 0; i < n; ++i) {
            const double r = y[i] - model[i];
            s += w[i] * (r * r);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const double r = y[i] - model[i];
            s += r * r;
        }
    }
    return s;
}

#if RP_TARGET_KERNELS

enum TFamily { famNone, famKoshi, famKoshi15, famKoshi2 };

// The rational shapes that have kernels; `sided` for the kinds with a right-hand coefficient.
TFamily FamilyOf(int kind, bool& sided) {
    // Set for every kind, even one that ends as famNone, so callers must still let the family
    // decide whether a kernel exists.
    sided = kind > 256;
    switch (kind) {
        case pkKoshi:
        case pkKoshi_A:
            return famKoshi;
        case pkKoshi15:
        case pkKoshi15_A:
            return famKoshi15;
        case pkKoshi2:
        case pkKoshi2_A:
            return famKoshi2;
        default:
            return famNone;
    }
}

// ---- AVX2: the shapes' own operations, in their order, on four points ----

struct TLine4 {
    // Position, multiplier and the two coefficients, each repeated in all four lanes; kl serves t
    // <= 0 and, for symmetric shapes, every t.
    __m256d p, m, kl, kr;
};

__attribute__((target("avx2"))) inline TLine4 Broadcast(const TKV_GetXY_Func& line) {
    return {_mm256_set1_pd(line.Position()), _mm256_set1_pd(line.Multiplier()),
            _mm256_set1_pd(line.CoefLeft()), _mm256_set1_pd(line.CoefRight())};
}

// Multiplier * shape(x - Position) at x[0..3]: t = x - p; k = (t > 0 ? kr : kl) for the
// sided kinds; u = 1 + (k*t)*t; then 1/u, 1/(u*sqrt(u)) or 1/(u*u).
template <int F, bool Sided>
__attribute__((target("avx2"))) inline __m256d Line4(const TLine4& c, const double* x) {
    // For m = 100, k = 4 and t = 0.5, u = 1 + 4 * 0.5 * 0.5 = 2, which gives 50 for famKoshi, 100
    // / (2 * sqrt 2) = 35.36 for famKoshi15 and 25 for famKoshi2.
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d t = _mm256_sub_pd(_mm256_loadu_pd(x), c.p);
    __m256d k = c.kl;
    if (Sided)  // false for t = 0 and NaN, as in the scalar form
        k = _mm256_blendv_pd(c.kl, c.kr, _mm256_cmp_pd(t, _mm256_setzero_pd(), _CMP_GT_OQ));
    const __m256d u = _mm256_add_pd(one, _mm256_mul_pd(_mm256_mul_pd(k, t), t));
    __m256d v;
    if (F == famKoshi)
        v = _mm256_div_pd(one, u);
    else if (F == famKoshi15)
        v = _mm256_div_pd(one, _mm256_mul_pd(u, _mm256_sqrt_pd(u)));
    else
        v = _mm256_div_pd(one, _mm256_mul_pd(u, u));
    return _mm256_mul_pd(c.m, v);
}

template <int F, bool Sided>
__attribute__((target("avx2"))) void AccumulateAvx2(TKV_GetXY_Func& line, const double* x,
                                                    double* y, size_t n) {
    // The parameters are read once here, so the line must not change while the loop runs.
    const TLine4 c = Broadcast(line);
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(y + i, _mm256_add_pd(_mm256_loadu_pd(y + i), Line4<F, Sided>(c, x + i)));
    // The last one to three points go through the scalar form: with n = 11 the vectors cover 0 to
    // 7 and this loop 8 to 10. The loads above are unaligned, so x and y may start at any element.
    for (; i < n; ++i) y[i] += line.GetY_for_X(x[i]);
}

// Sums of w*d^2 (W: with weights) of eight differences per step in two vectors of partial
// sums, which keeps two divisions in flight; on large profiles the loop runs at the speed the
// memory delivers the points.
template <bool W>
__attribute__((target("avx2"))) inline __m256d AddSquare(__m256d s, __m256d d, const double* w) {
    __m256d q = _mm256_mul_pd(d, d);
    // The weight multiplies the finished square, as in PlainResidual; w is read only when W is
    // true.
    if (W) q = _mm256_mul_pd(_mm256_loadu_pd(w), q);
    return _mm256_add_pd(s, q);
}

__attribute__((target("avx2"))) inline double Lanes(__m256d s0, __m256d s1) {
    double lanes[4];
    _mm256_storeu_pd(lanes, _mm256_add_pd(s0, s1));
    // Each lane holds every fourth point's contribution, so the additions run in another order
    // than in PlainResidual and the last digits may differ.
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

template <int F, bool Sided, bool W>
__attribute__((target("avx2"))) double MisfitAvx2(TKV_GetXY_Func& line, const double* x,
                                                  const double* y, const double* w, size_t n) {
    const TLine4 c = Broadcast(line);
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256d d0 = _mm256_sub_pd(Line4<F, Sided>(c, x + i), _mm256_loadu_pd(y + i));
        const __m256d d1 = _mm256_sub_pd(Line4<F, Sided>(c, x + i + 4), _mm256_loadu_pd(y + i + 4));
        s0 = AddSquare<W>(s0, d0, w + i);
        s1 = AddSquare<W>(s1, d1, w + i + 4);
    }
    // Fewer than eight points remain, so at most one vector of four fits. With n = 15 the steps
    // are 8, then 4, then 3 scalar points.
    if (i + 4 <= n) {
        s0 = AddSquare<W>(s0, _mm256_sub_pd(Line4<F, Sided>(c, x + i), _mm256_loadu_pd(y + i)),
                          w + i);
        i += 4;
    }
    double s = Lanes(s0, s1);
    for (; i < n; ++i) {
        const double d = line.GetY_for_X(x[i]) - y[i];
        s += W ? w[i] * (d * d) : d * d;
    }
    return s;
}

template <bool W>
__attribute__((target("avx2"))) double ResidualAvx2(const double* y, const double* model,
                                                    const double* w, size_t n) {
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        s0 = AddSquare<W>(s0, _mm256_sub_pd(_mm256_loadu_pd(y + i), _mm256_loadu_pd(model + i)),
                          w + i);
        s1 = AddSquare<W>(s1,
                          _mm256_sub_pd(_mm256_loadu_pd(y + i + 4), _mm256_loadu_pd(model + i + 4)),
                          w + i + 4);
    }
    double s = Lanes(s0, s1);
    // There is no step of four here, so up to seven points are summed one by one.
    for (; i < n; ++i) {
        const double r = y[i] - model[i];
        s += W ? w[i] * (r * r) : r * r;
    }
    return s;
}

template <bool Sided>
bool AccumulateAvx2(TFamily fam, TKV_GetXY_Func& line, const double* x, double* y, size_t n) {
    // A false return leaves y untouched, so the caller can add the line by another route without
    // counting it twice.
    switch (fam) {
        case famKoshi:
            AccumulateAvx2<famKoshi, Sided>(line, x, y, n);
            return true;
        case famKoshi15:
            AccumulateAvx2<famKoshi15, Sided>(line, x, y, n);
            return true;
        case famKoshi2:
            AccumulateAvx2<famKoshi2, Sided>(line, x, y, n);
            return true;
        default:
            return false;
    }
}

template <bool Sided, bool W>
bool MisfitAvx2(TFamily fam, TKV_GetXY_Func& line, const double* x, const double* y,
                const double* w, size_t n, double& s) {
    // s is written only when the result is true.
    switch (fam) {
        case famKoshi:
            s = MisfitAvx2<famKoshi, Sided, W>(line, x, y, w, n);
            return true;
        case famKoshi15:
            s = MisfitAvx2<famKoshi15, Sided, W>(line, x, y, w, n);
            return true;
        case famKoshi2:
            s = MisfitAvx2<famKoshi2, Sided, W>(line, x, y, w, n);
            return true;
        default:
            return false;
    }
}

// ---- AVX-512: reciprocal estimates refined by Newton steps, symmetric shapes ----

// Values of u = 1 + k*t^2 for which the single-precision estimate is safe (the shapes' bases
// are at least 1 for every non-negative k); a vector with a lane outside (or NaN) is
// evaluated exactly.
constexpr double kSafeMin = 1e-30, kSafeMax = 1e30;

template <int F>
__attribute__((target("avx512f"))) void AccumulateAvx512(TKV_GetXY_Func& line, const double* x,
                                                         double* y, size_t n) {
    // Only the left coefficient is used, so this holds for symmetric shapes alone; AccumulateLine
    // keeps sided kinds away.
    const double p = line.Position(), m = line.Multiplier(), k = line.CoefLeft();
    const __m512d vp = _mm512_set1_pd(p), vm = _mm512_set1_pd(m), vk = _mm512_set1_pd(k);
    const __m512d one = _mm512_set1_pd(1.0), half = _mm512_set1_pd(0.5);
    const __m512d lo = _mm512_set1_pd(kSafeMin), hi = _mm512_set1_pd(kSafeMax);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d t = _mm512_sub_pd(_mm512_loadu_pd(x + i), vp);
        const __m512d u = _mm512_fmadd_pd(_mm512_mul_pd(vk, t), t, one);
        // The negated, unordered comparisons are true for NaN as well as for values at or beyond
        // the bounds, so one mask catches both cases.
        const __mmask8 outside = static_cast<__mmask8>(_mm512_cmp_pd_mask(u, lo, _CMP_NGT_UQ) |
                                                       _mm512_cmp_pd_mask(u, hi, _CMP_NLT_UQ));
        if (outside) {
            // One bad lane sends all eight points to the scalar form, which adds to y directly;
            // the continue then skips the vector store.
            for (size_t j = i; j < i + 8; ++j) y[j] += line.GetY_for_X(x[j]);
            continue;
        }
        __m512d v;
        if (F == famKoshi15) {
            // u^-1.5 = r^3 with r = 1/sqrt(u): r += r*(0.5 - (u/2)*r^2), twice from the
            // 14-bit estimate (14 -> 28 -> full precision).
            const __m512d h = _mm512_mul_pd(half, u);
            // Each step roughly squares the relative error. For u = 4 and a rough r = 0.49, h = 2
            // and e = 0.5 - 2 * 0.2401 = 0.0198, so r becomes 0.499702 and after the second step
            // 0.4999997; its cube is close to 4^-1.5 = 0.125.
            __m512d r = _mm512_maskz_rsqrt14_pd(0xFF, u);
            for (int s = 0; s < 2; ++s) {
                const __m512d e = _mm512_fnmadd_pd(_mm512_mul_pd(h, r), r, half);
                r = _mm512_fmadd_pd(r, e, r);
            }
            v = _mm512_mul_pd(_mm512_mul_pd(r, r), r);
        } else {
            // 1/u: r += r*(1 - u*r), twice from the 14-bit estimate.
            __m512d r = _mm512_maskz_rcp14_pd(0xFF, u);
            // For u = 4 and a rough r = 0.24, e = 0.04 gives r = 0.2496, and the next step
            // 0.24999936.
            for (int s = 0; s < 2; ++s) {
                const __m512d e = _mm512_fnmadd_pd(u, r, one);
                r = _mm512_fmadd_pd(r, e, r);
            }
            v = F == famKoshi2 ? _mm512_mul_pd(r, r) : r;
        }
        _mm512_storeu_pd(y + i, _mm512_fmadd_pd(vm, v, _mm512_loadu_pd(y + i)));
    }
    for (; i < n; ++i) y[i] += line.GetY_for_X(x[i]);
}

bool AccumulateAvx512(TFamily fam, TKV_GetXY_Func& line, const double* x, double* y, size_t n) {
    switch (fam) {
        case famKoshi:
            AccumulateAvx512<famKoshi>(line, x, y, n);
            return true;
        case famKoshi15:
            AccumulateAvx512<famKoshi15>(line, x, y, n);
            return true;
        case famKoshi2:
            AccumulateAvx512<famKoshi2>(line, x, y, n);
            return true;
        default:
            return false;
    }
}

#endif

}  // namespace

void AccumulateLine(TKV_GetXY_Func& line, const double* x, double* y, size_t n) {
#if RP_TARGET_KERNELS
    const TKernelPath path = KernelPath();
    bool sided = false;
    const TFamily fam = FamilyOf(line.Kind(), sided);
    // A sided line, or a family without a kernel, drops through to the next test with y still
    // unchanged. The AVX2 test uses >= so that sided rational lines on the Avx512 path still get a
    // vector kernel.
    if (path == TKernelPath::Avx512 && !sided && AccumulateAvx512(fam, line, x, y, n)) return;
    if (path >= TKernelPath::Avx2 && (sided ? AccumulateAvx2<true>(fam, line, x, y, n)
                                            : AccumulateAvx2<false>(fam, line, x, y, n)))
        return;
#endif
    line.AccumulateBatch(x, y, n);
}

void AccumulateLineWithinReach(TKV_GetXY_Func& line, const double* x, double* y, size_t n,
                               bool ascending, double tolerance) {
    // The full range is the default: when x is not ascending, a binary search would be meaningless
    // and every point is evaluated.
    size_t a = 0, b = n;
    if (ascending) {
        double left = HUGE_VAL, right = HUGE_VAL;
        line.Reach(tolerance, left, right);
        const double lo = line.Position() - left, hi = line.Position() + right;
        // A NaN bound leaves its side whole.
        if (lo > -HUGE_VAL) a = static_cast<size_t>(std::lower_bound(x, x + n, lo) - x);
        // Both ends are inclusive. With position 35, a reach of 2 on each side and x = 30, 30.5,
        // 31 and so on, lo = 33 gives a = 6 and hi = 37 gives b = 15, so nine points are evaluated
        // and the others keep their y. An infinite reach fails the test and leaves its side whole.
        if (hi < HUGE_VAL) b = static_cast<size_t>(std::upper_bound(x, x + n, hi) - x);
        // No point lies within reach, for instance when the line sits far outside the data.
        if (b <= a) return;
    }
    AccumulateLine(line, x + a, y + a, b - a);
}

double SquaredResidual(const double* y, const double* model, const double* w, size_t n) {
#if RP_TARGET_KERNELS
    if (KernelPath() >= TKernelPath::Avx2)
        return w ? ResidualAvx2<true>(y, model, w, n) : ResidualAvx2<false>(y, model, w, n);
#endif
    return PlainResidual(y, model, w, n);
}

namespace {

// The misfit of one stretch of points, on one thread.
double MisfitPart(TKV_GetXY_Func& line, const double* x, const double* y, const double* w,
                  double* work, size_t n) {
#if RP_TARGET_KERNELS
    // There is no AVX-512 misfit, so that path uses the AVX2 kernels too.
    if (KernelPath() >= TKernelPath::Avx2) {
        bool sided = false;
        const TFamily fam = FamilyOf(line.Kind(), sided);
        double s = 0;
        const bool done = sided ? (w ? MisfitAvx2<true, true>(fam, line, x, y, w, n, s)
                                     : MisfitAvx2<true, false>(fam, line, x, y, w, n, s))
                                : (w ? MisfitAvx2<false, true>(fam, line, x, y, w, n, s)
                                     : MisfitAvx2<false, false>(fam, line, x, y, w, n, s));
        // The kernel never stores the curve, so work is left unwritten; callers cannot count on
        // finding the model there.
        if (done) return s;
    }
#endif
    // This route needs room for n values in work. The model then takes the place of y in
    // PlainResidual, which changes only the sign of a difference that is squared.
    line.EvaluateBatch(x, work, n);
    return PlainResidual(work, y, w, n);
}

}  // namespace

double SquaredMisfit(TKV_GetXY_Func& line, const double* x, const double* y, const double* w,
                     double* work, size_t n) {
    if (n < kMisfitPartsFrom) return MisfitPart(line, x, y, w, work, n);
    // Fixed parts (their starts on multiples of 8 points), added in their order.
    double part[kMisfitParts];
    auto start = [n](size_t k) {
        // The last bound must be n itself, or rounding down would drop the final points. If there
        // were 4 parts and n = 1001, the bounds would be 0, 248, 496, 744 and 1001; all parts but
        // the last then have a multiple of 8 points and need no scalar tail.
        return k == kMisfitParts ? n : (n * k / kMisfitParts) & ~size_t{7};
    };
    ParallelFor(kMisfitParts, [&](size_t k) {
        const size_t a = start(k), b = start(k + 1);
        // Each part writes only its own sum and its own stretch of work, so the parts share no
        // output. The line is common to them all and must keep its parameters until the loop ends.
        part[k] = MisfitPart(line, x + a, y + a, w ? w + a : nullptr, work + a, b - a);
    });
    double s = 0;
    for (double v : part) s += v;
    return s;
}

}  // namespace rp
