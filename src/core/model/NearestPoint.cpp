#include "core/model/NearestPoint.h"

#include <algorithm>
#include <cmath>

#include "core/model/Series.h"
#include "core/model/UKV_GetXY.h"

namespace rp {

namespace {

// The scan keeps the first point whose distance is strictly below the best so far, starting
// from the limit: a later point at the same distance never replaces an earlier one, and a
// point with a non-numeric abscissa never compares below anything.
template <typename GetX>
int ScanNearest(size_t n, double x, double limit, GetX getX) {
    if (std::isnan(x)) return -1;
    int best = -1;
    double bestDist = limit;
    for (size_t i = 0; i < n; ++i) {
        double d = std::fabs(getX(i) - x);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Ascending abscissas: the candidates are the first point at or right of x and the first of
// the points that share the abscissa just left of x.
int SearchNearestAscending(const std::vector<double>& xs, double x, double limit) {
    if (std::isnan(x) || xs.empty()) return -1;
    auto right = std::lower_bound(xs.begin(), xs.end(), x);
    int best = -1;
    double bestDist = limit;
    if (right != xs.begin()) {
        auto left = std::lower_bound(xs.begin(), right, *(right - 1));
        double d = x - *left;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(left - xs.begin());
        }
    }
    // The right candidate wins only when strictly nearer: the left one has the lower index.
    if (right != xs.end()) {
        double d = *right - x;
        if (d < bestDist) best = static_cast<int>(right - xs.begin());
    }
    return best;
}

}  // namespace

int NearestPointIndex(const double* xs, size_t n, double x, double limit) {
    return ScanNearest(n, x, limit, [xs](size_t i) { return xs[i]; });
}

int NearestPointIndex(const std::vector<double>& xs, double x, double limit) {
    return NearestPointIndex(xs.data(), xs.size(), x, limit);
}

int NearestPointIndex(const TKV_Series& series, double x, double limit) {
    const std::vector<double>& xs = series.XValues();
    if (series.IsAscending()) return SearchNearestAscending(xs, x, limit);
    return NearestPointIndex(xs, x, limit);
}

int NearestPointIndex(const TKV_GetXY& array, double x, double limit) {
    if (auto* bound = dynamic_cast<const TKV_GetXYforSeries*>(&array))
        return bound->Series() ? NearestPointIndex(*bound->Series(), x, limit) : -1;
    int n = array.Count();
    return ScanNearest(n > 0 ? static_cast<size_t>(n) : 0, x, limit,
                       [&array](size_t i) { return array.GetX(static_cast<int>(i)); });
}

}  // namespace rp
