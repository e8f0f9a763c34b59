#include "core/files/ProfileData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/files/max2data.h"

namespace rp {

namespace {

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

void OrderByX(TLoadedProfile& p) {
    const std::vector<double>& x = p.X;
    // No order exists with a NaN among the abscissas (the loader refuses such files).
    if (std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) return;
    if (std::is_sorted(x.begin(), x.end())) return;
    // Strictly descending (the common reversed scan): reversing keeps equal points in order
    // trivially, since there are none.
    bool descending = std::adjacent_find(x.begin(), x.end(), std::less_equal<double>()) == x.end();
    if (descending) {
        std::reverse(p.X.begin(), p.X.end());
        std::reverse(p.Y.begin(), p.Y.end());
        std::reverse(p.Sigma.begin(), p.Sigma.end());
        return;
    }
    std::vector<size_t> order(x.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    Permute(p.X, order);
    Permute(p.Y, order);
    Permute(p.Sigma, order);
}

void PutIntoArray(TKV_GetXY& a, TLoadedProfile&& p, bool append) {
    if (!append) a.Clear();
    a.SetCaption(p.Caption);
    auto* bound = dynamic_cast<TKV_GetXYforSeries*>(&a);
    bool ordered = std::is_sorted(p.X.begin(), p.X.end()) &&
                   std::none_of(p.X.begin(), p.X.end(), [](double v) { return std::isnan(v); });
    if (bound && bound->Series() && a.Count() == 0 && ordered) {
        bound->Series()->Assign(std::move(p.X), std::move(p.Y));
        return;
    }
    AddLoadedPoints(a, p.X, p.Y);
}

}  // namespace rp
