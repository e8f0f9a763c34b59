#include "core/preprocessing/ArrayIO.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rp {

namespace {

// The series of a series-bound array, or null for any other kind of array.
TKV_Series* BoundSeries(const TKV_GetXY& a) {
    const auto* s = dynamic_cast<const TKV_GetXYforSeries*>(&a);
    return s ? s->Series() : nullptr;
}

// std::is_sorted (no element below the one before it) without a branch per element: blocks of
// comparisons, two at a time where the processor has SSE2, each block judged at its end.
bool Ascending(const std::vector<double>& x) {
    const size_t n = x.size();
    const double* v = x.data();
    constexpr size_t kBlock = 2048;
    for (size_t b = 1; b < n; b += kBlock) {
        const size_t e = std::min(n, b + kBlock);
        size_t i = b;
        int down = 0;
#if defined(__SSE2__)
        __m128d any = _mm_setzero_pd();
        for (; i + 2 <= e; i += 2)
            any = _mm_or_pd(any, _mm_cmplt_pd(_mm_loadu_pd(v + i), _mm_loadu_pd(v + i - 1)));
        down = _mm_movemask_pd(any);
#endif
        for (; i < e; ++i) down |= v[i] < v[i - 1] ? 1 : 0;
        if (down) return false;
    }
    return true;
}

}  // namespace

void ReadPoints(const TKV_GetXY& a, int n, std::vector<double>& x, std::vector<double>& y) {
    size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    if (TKV_Series* s = BoundSeries(a)) {
        const std::vector<double>& sx = s->XValues();
        const std::vector<double>& sy = s->YValues();
        size_t have = std::min(count, sx.size());
        x.assign(sx.begin(), sx.begin() + static_cast<std::ptrdiff_t>(have));
        y.assign(sy.begin(), sy.begin() + static_cast<std::ptrdiff_t>(have));
        x.resize(count, 0.0);
        y.resize(count, -1.0);
        return;
    }
    x.resize(count);
    y.resize(count);
    for (size_t i = 0; i < count; ++i) {
        x[i] = a.GetX(static_cast<int>(i));
        y[i] = a.GetY(static_cast<int>(i));
    }
}

const double* ReadPointsInPlace(const TKV_GetXY& a, int n, std::vector<double>& x,
                                std::vector<double>& store) {
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    if (TKV_Series* s = BoundSeries(a)) {
        const std::vector<double>& sx = s->XValues();
        const std::vector<double>& sy = s->YValues();
        if (sx.size() >= count && sy.size() >= count) {
            x.assign(sx.begin(), sx.begin() + static_cast<std::ptrdiff_t>(count));
            return sy.data();
        }
    }
    ReadPoints(a, n, x, store);
    return store.data();
}

void ReplacePoints(TKV_GetXY& a, std::vector<double>& x, std::vector<double>& y) {
    a.Clear();
    TKV_Series* s = BoundSeries(a);
    // AddXY appends at the end whenever the previous abscissa is not larger, which is exactly
    // the std::is_sorted predicate: then the points land in the given order.
    if (s && s->Count() == 0 && Ascending(x)) {
        s->Assign(std::move(x), std::move(y));
        return;
    }
    if (s && s->Count() == 0) s->Reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i) a.AddXY(x[i], y[i]);
}

bool ClearsCompletely(const TKV_GetXY& a) {
    return BoundSeries(a) && a.Active();
}

}  // namespace rp
