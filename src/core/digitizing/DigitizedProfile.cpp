#include "core/digitizing/DigitizedProfile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/model/UKV_GetXY.h"

namespace rp {

namespace {

bool HasNaN(const std::vector<double>& v) {
    return std::any_of(v.begin(), v.end(), [](double a) { return std::isnan(a); });
}

}  // namespace

void StoreProfile(TDigitizedProfile&& profile, TKV_GetXY& dest) {
    std::vector<double> x = std::move(profile.X), y = std::move(profile.Y);
    profile.X.clear();
    profile.Y.clear();
    const size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    auto* bound = dynamic_cast<TKV_GetXYforSeries*>(&dest);
    if (bound && bound->Active() && bound->Series() && !HasNaN(x)) {
        // Appending one by one to a series inserts each point after the last point whose X is
        // not larger: that is a stable sort by X, done here at once.
        if (!std::is_sorted(x.begin(), x.end())) {
            std::vector<size_t> order(n);
            std::iota(order.begin(), order.end(), size_t(0));
            std::stable_sort(order.begin(), order.end(),
                             [&x](size_t a, size_t b) { return x[a] < x[b]; });
            std::vector<double> sx(n), sy(n);
            for (size_t i = 0; i < n; ++i) {
                sx[i] = x[order[i]];
                sy[i] = y[order[i]];
            }
            x.swap(sx);
            y.swap(sy);
        }
        bound->Series()->Assign(std::move(x), std::move(y));
    } else {
        dest.Clear();
        for (size_t i = 0; i < n; ++i) dest.AddXY(x[i], y[i]);
    }
    dest.Refresh();
}

void StoreProfile(const TDigitizedProfile& profile, TKV_GetXY& dest) {
    TDigitizedProfile copy = profile;
    StoreProfile(std::move(copy), dest);
}

}  // namespace rp
