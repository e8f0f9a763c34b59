#include "core/fitting/DecomposeKernels.h"

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RP_LINE_KERNELS 1
#else
#define RP_LINE_KERNELS 0
#endif

namespace rp {

namespace {

bool gDisabled = false;

#if RP_LINE_KERNELS

enum TFamily { famKoshi, famKoshi15, famKoshi2 };

// Values of u = 1 + k*t^2 for which the single-precision estimate is safe (the shapes' bases
// are at least 1 for every non-negative k); a vector with a lane outside (or NaN) is
// evaluated exactly.
constexpr double kSafeMin = 1e-30, kSafeMax = 1e30;

template <int F>
__attribute__((target("avx512f"))) void AccumulateAvx512(TKV_GetXY_Func& line, const double* x,
                                                         double* y, size_t n) {
    const double p = line.Position(), m = line.Multiplier(), k = line.CoefLeft();
    const __m512d vp = _mm512_set1_pd(p), vm = _mm512_set1_pd(m), vk = _mm512_set1_pd(k);
    const __m512d one = _mm512_set1_pd(1.0), half = _mm512_set1_pd(0.5);
    const __m512d lo = _mm512_set1_pd(kSafeMin), hi = _mm512_set1_pd(kSafeMax);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d t = _mm512_sub_pd(_mm512_loadu_pd(x + i), vp);
        const __m512d u = _mm512_fmadd_pd(_mm512_mul_pd(vk, t), t, one);
        const __mmask8 outside = static_cast<__mmask8>(_mm512_cmp_pd_mask(u, lo, _CMP_NGT_UQ) |
                                                       _mm512_cmp_pd_mask(u, hi, _CMP_NLT_UQ));
        if (outside) {
            for (size_t j = i; j < i + 8; ++j) y[j] += line.GetY_for_X(x[j]);
            continue;
        }
        __m512d v;
        if (F == famKoshi15) {
            // u^-1.5 = r^3 with r = 1/sqrt(u): r += r*(0.5 - (u/2)*r^2), twice from the
            // 14-bit estimate (14 -> 28 -> full precision).
            const __m512d h = _mm512_mul_pd(half, u);
            __m512d r = _mm512_maskz_rsqrt14_pd(0xFF, u);
            for (int s = 0; s < 2; ++s) {
                const __m512d e = _mm512_fnmadd_pd(_mm512_mul_pd(h, r), r, half);
                r = _mm512_fmadd_pd(r, e, r);
            }
            v = _mm512_mul_pd(_mm512_mul_pd(r, r), r);
        } else {
            // 1/u: r += r*(1 - u*r), twice from the 14-bit estimate.
            __m512d r = _mm512_maskz_rcp14_pd(0xFF, u);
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

bool CpuHasKernels() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

#endif

}  // namespace

bool FastLineKernels() {
#if RP_LINE_KERNELS
    return !gDisabled && CpuHasKernels();
#else
    return false;
#endif
}

void DisableFastLineKernels(bool off) {
    gDisabled = off;
}

void AccumulateLine(TKV_GetXY_Func& line, const double* x, double* y, size_t n) {
#if RP_LINE_KERNELS
    if (FastLineKernels()) {
        switch (line.Kind()) {
            case pkKoshi:
                AccumulateAvx512<famKoshi>(line, x, y, n);
                return;
            case pkKoshi15:
                AccumulateAvx512<famKoshi15>(line, x, y, n);
                return;
            case pkKoshi2:
                AccumulateAvx512<famKoshi2>(line, x, y, n);
                return;
            default:
                break;
        }
    }
#endif
    line.AccumulateBatch(x, y, n);
}

double SquaredResidual(const double* y, const double* model, const double* w, size_t n) {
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

double SquaredMisfit(TKV_GetXY_Func& line, const double* x, const double* y, const double* w,
                     double* work, size_t n) {
    line.EvaluateBatch(x, work, n);
    double s = 0;
    if (w) {
        for (size_t i = 0; i < n; ++i) {
            const double d = work[i] - y[i];
            s += w[i] * (d * d);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const double d = work[i] - y[i];
            s += d * d;
        }
    }
    return s;
}

}  // namespace rp
