/*
 * Takes a loaded profile from file order to an XY array. OrderByX sorts the points and marks the
 * profile as ordered; PutIntoArray then hands over caption, wavelengths and points, moving the
 * vectors when it can. The remaining functions look up metadata and column names.
 */
#include "core/files/ProfileData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/files/max2data.h"

namespace rp {

namespace {

// Folds only A to Z; other bytes, such as those of Cyrillic letters, must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <class T>
void Permute(std::vector<T>& v, const std::vector<size_t>& order) {
    // An empty Sigma differs in size from the order and so stays empty.
    if (v.size() != order.size()) return;
    std::vector<T> out(v.size());
    for (size_t i = 0; i < order.size(); ++i) out[i] = v[order[i]];
    v.swap(out);
}

}  // namespace

std::string MetaValue(const TMetaList& meta, const std::string& key) {
    for (const auto& [k, v] : meta)
        if (SameIgnoringCase(k, key)) return v;
    return {};
}

std::string ColumnNameOf(const TLoadedProfile& p, int column) {
    // Columns 0 (point index) and -1 (not told) have no name and end here.
    if (column < 1 || p.Block < 0 || p.Block >= static_cast<int>(p.Blocks.size())) return {};
    const std::vector<std::string>& names = p.Blocks[static_cast<size_t>(p.Block)].ColumnNames;
    return column <= static_cast<int>(names.size()) ? names[static_cast<size_t>(column - 1)] : "";
}

double OrderByX(TLoadedProfile& p) {
    const std::vector<double>& x = p.X;
    const size_t n = x.size();
    // One pass: NaN, ascending, strictly descending, evenly spaced.
    bool nan = false, ascending = true, descending = true, even = n >= 2;
    const double step = n >= 2 ? (x[n - 1] - x[0]) / static_cast<double>(n - 1) : 0;
    // For a step of 0.02 a spacing may differ by about 2e-8; the small constant keeps the
    // tolerance above zero when the step is 0.
    const double tolerance = 1e-6 * std::fabs(step) + 1e-12;
    for (size_t i = 0; i < n; ++i) {
        // Comparisons with NaN are false, so the flags below would not notice one.
        if (std::isnan(x[i])) nan = true;
        if (i == 0) continue;
        const double d = x[i] - x[i - 1];
        if (d < 0) ascending = false;
        // An equal pair also rules out reversal: 3, 2, 2, 1 goes to the stable sort, which keeps
        // the two equal points in file order.
        if (d >= 0) descending = false;
        if (std::fabs(d - step) > tolerance) even = false;
    }
    // No order exists with a NaN among the abscissas (the loader refuses such files).
    if (nan) return 0;
    p.Ordered = true;
    if (ascending) return even && step != 0 ? step : 0;
    if (descending) {
        // Strictly descending (the common reversed scan): reversing keeps equal points in
        // order trivially, since there are none.
        std::reverse(p.X.begin(), p.X.end());
        std::reverse(p.Y.begin(), p.Y.end());
        std::reverse(p.Sigma.begin(), p.Sigma.end());
        return even && step != 0 ? -step : 0;
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indexes, not values, so one order serves all three vectors: X 3, 1, 2 gives order 1,
    // 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    Permute(p.X, order);
    Permute(p.Y, order);
    Permute(p.Sigma, order);
    return 0;
}

void PutIntoArray(TKV_GetXY& a, TLoadedProfile&& p, bool append) {
    if (!append) a.Clear();
    a.SetCaption(p.Caption);
    a.FWavelength = p.Measurement.Wavelength;
    a.FWavelength2 = p.Measurement.Wavelength > 0 ? p.Measurement.Wavelength2 : 0;
    a.FRatio = p.Measurement.Ratio;
    auto* bound = dynamic_cast<TKV_GetXYforSeries*>(&a);
    // The NaN test is needed beside is_sorted, which accepts 1, NaN, 0 because both comparisons
    // are false.
    const bool ordered =
        p.Ordered || (std::is_sorted(p.X.begin(), p.X.end()) &&
                      std::none_of(p.X.begin(), p.X.end(), [](double v) { return std::isnan(v); }));
    // With `append` the array may already hold points; they then go in through AddLoadedPoints
    // instead of the move.
    if (bound && bound->Series() && a.Count() == 0 && ordered) {
        bound->Series()->Assign(std::move(p.X), std::move(p.Y));
        return;
    }
    AddLoadedPoints(a, p.X, p.Y);
}

}  // namespace rp
