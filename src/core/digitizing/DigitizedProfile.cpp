#include "digitizing/DigitizedProfile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/UKV_GetXY.h"

namespace rp {

void StoreProfile(const TDigitizedProfile& profile, TKV_GetXY& dest) {
    const size_t n = std::min(profile.X.size(), profile.Y.size());
    auto* bound = dynamic_cast<TKV_GetXYforSeries*>(&dest);
    bool finite = std::all_of(profile.X.begin(), profile.X.begin() + static_cast<std::ptrdiff_t>(n),
                              [](double v) { return !std::isnan(v); });
    if (bound && bound->Active() && bound->Series() && finite) {
        // Appending one by one to a series inserts each point after the last point whose X is
        // not larger: that is a stable sort by X, done here at once.
        std::vector<double> x(profile.X.begin(),
                              profile.X.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<double> y(profile.Y.begin(),
                              profile.Y.begin() + static_cast<std::ptrdiff_t>(n));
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
        for (size_t i = 0; i < n; ++i) dest.AddXY(profile.X[i], profile.Y[i]);
    }
    dest.Refresh();
}

}  // namespace rp
