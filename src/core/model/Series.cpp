#include "core/model/Series.h"

#include <algorithm>

namespace rp {

TKV_Series::~TKV_Series() {
    // Copy: a listener usually unregisters itself while being told.
    std::vector<ISeriesListener*> ls = listeners_;
    listeners_.clear();
    for (ISeriesListener* l : ls) l->SeriesDestroyed(this);
}

void TKV_Series::AddXY(double x, double y) {
    size_t pos = x_.size();
    while (pos > 0 && x_[pos - 1] > x) --pos;
    if (pos == x_.size()) {
        x_.push_back(x);
        y_.push_back(y);
    } else {
        x_.insert(x_.begin() + static_cast<std::ptrdiff_t>(pos), x);
        y_.insert(y_.begin() + static_cast<std::ptrdiff_t>(pos), y);
        // Inserting at the sorted place keeps an ascending list ascending; an unknown order
        // stays unknown.
    }
    NotifyChanged();
}

void TKV_Series::SetX(int i, double v) {
    if (i < 0 || i >= Count()) return;
    size_t k = static_cast<size_t>(i);
    x_[k] = v;
    if (order_ == Order::Broken)
        order_ = Order::Unknown;  // the change may have mended the order
    else if (order_ == Order::Ascending &&
             ((k > 0 && x_[k - 1] > v) || (k + 1 < x_.size() && v > x_[k + 1])))
        order_ = Order::Unknown;
    NotifyChanged();
}

void TKV_Series::SetY(int i, double v) {
    if (i < 0 || i >= Count()) return;
    y_[static_cast<size_t>(i)] = v;
    NotifyChanged();
}

void TKV_Series::Clear() {
    x_.clear();
    y_.clear();
    order_ = Order::Ascending;
    NotifyChanged();
}

void TKV_Series::Assign(std::vector<double> x, std::vector<double> y) {
    size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    x_ = std::move(x);
    y_ = std::move(y);
    order_ = Order::Unknown;
    NotifyChanged();
}

void TKV_Series::Reserve(size_t n) {
    x_.reserve(n);
    y_.reserve(n);
}

bool TKV_Series::IsAscending() const {
    if (order_ == Order::Unknown)
        order_ = std::is_sorted(x_.begin(), x_.end()) ? Order::Ascending : Order::Broken;
    return order_ == Order::Ascending;
}

void TKV_Series::AddListener(ISeriesListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
        listeners_.push_back(l);
}

void TKV_Series::RemoveListener(ISeriesListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void TKV_Series::NotifyChanged() {
    ++revision_;
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->SeriesChanged(this);
}

}  // namespace rp
