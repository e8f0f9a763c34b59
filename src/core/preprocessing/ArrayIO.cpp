#include "core/preprocessing/ArrayIO.h"

#include <algorithm>

namespace rp {

namespace {

// The series of a series-bound array, or null for any other kind of array.
TKV_Series* BoundSeries(const TKV_GetXY& a) {
    const auto* s = dynamic_cast<const TKV_GetXYforSeries*>(&a);
    return s ? s->Series() : nullptr;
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

void ReplacePoints(TKV_GetXY& a, std::vector<double>& x, std::vector<double>& y) {
    a.Clear();
    TKV_Series* s = BoundSeries(a);
    // AddXY appends at the end whenever the previous abscissa is not larger, which is exactly
    // the std::is_sorted predicate: then the points land in the given order.
    if (s && s->Count() == 0 && std::is_sorted(x.begin(), x.end())) {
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
