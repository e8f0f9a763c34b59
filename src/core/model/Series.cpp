#include "core/model/Series.h"

#include <algorithm>
#include <cmath>

namespace rp {

TKV_Series::~TKV_Series() {
    // Copy: a listener usually unregisters itself while being told.
    std::vector<ISeriesListener*> ls = listeners_;
    listeners_.clear();
    for (ISeriesListener* l : ls) l->SeriesDestroyed(this);
}

void TKV_Series::AddXY(double x, double y) {
    ++xChanges_;
    if (order_ == Order::Unknown) IsAscending();
    if (order_ == Order::Ascending && !std::isnan(x)) {
        if (pending_.empty() && (x_.empty() || x_.back() <= x)) {
            x_.push_back(x);
            y_.push_back(y);
        } else {
            pending_.emplace_back(x, y);
        }
        NotifyChanged();
        return;
    }
    if (!pending_.empty()) Merge();
    // Scan back from the end: the place after the last point whose X is not larger (NaN
    // compares larger than nothing, so it stops the scan and a NaN X goes at the end).
    size_t pos = x_.size();
    while (pos > 0 && x_[pos - 1] > x) --pos;
    x_.insert(x_.begin() + static_cast<std::ptrdiff_t>(pos), x);
    y_.insert(y_.begin() + static_cast<std::ptrdiff_t>(pos), y);
    if (std::isnan(x)) order_ = Order::Broken;
    NotifyChanged();
}

void TKV_Series::Merge() const {
    // The waiting points in X order, equal abscissas in the order of their addition; each goes
    // after the points already in the lists with the same X (std::merge takes the first range
    // first on ties).
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t n = x_.size(), m = pending_.size();
    std::vector<double> x(n + m), y(n + m);
    size_t i = 0, j = 0, k = 0;
    while (i < n && j < m) {
        if (pending_[j].first < x_[i]) {
            x[k] = pending_[j].first;
            y[k++] = pending_[j++].second;
        } else {
            x[k] = x_[i];
            y[k++] = y_[i++];
        }
    }
    for (; i < n; ++i, ++k) {
        x[k] = x_[i];
        y[k] = y_[i];
    }
    for (; j < m; ++j, ++k) {
        x[k] = pending_[j].first;
        y[k] = pending_[j].second;
    }
    x_.swap(x);
    y_.swap(y);
    pending_.clear();
}

void TKV_Series::SetX(int i, double v) {
    if (i < 0 || i >= Count()) return;
    if (!pending_.empty()) Merge();
    size_t k = static_cast<size_t>(i);
    x_[k] = v;
    ++xChanges_;
    if (std::isnan(v))
        order_ = Order::Broken;
    else if (order_ == Order::Broken)
        order_ = Order::Unknown;  // the change may have mended the order
    else if (order_ == Order::Ascending &&
             ((k > 0 && x_[k - 1] > v) || (k + 1 < x_.size() && v > x_[k + 1])))
        order_ = Order::Unknown;
    NotifyChanged();
}

void TKV_Series::SetY(int i, double v) {
    if (i < 0 || i >= Count()) return;
    if (!pending_.empty()) Merge();
    y_[static_cast<size_t>(i)] = v;
    NotifyChanged();
}

void TKV_Series::Clear() {
    ++xChanges_;
    x_.clear();
    y_.clear();
    pending_.clear();
    order_ = Order::Ascending;
    NotifyChanged();
}

void TKV_Series::Assign(std::vector<double> x, std::vector<double> y) {
    size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    x_ = std::move(x);
    y_ = std::move(y);
    pending_.clear();
    order_ = Order::Unknown;
    ++xChanges_;
    NotifyChanged();
}

void TKV_Series::Reserve(size_t n) {
    x_.reserve(n);
    y_.reserve(n);
}

bool TKV_Series::IsAscending() const {
    if (order_ == Order::Unknown) {
        bool ascending = true;
        for (size_t i = 0; i < x_.size() && ascending; ++i)
            ascending = !std::isnan(x_[i]) && (i == 0 || x_[i - 1] <= x_[i]);
        order_ = ascending ? Order::Ascending : Order::Broken;
    }
    return order_ == Order::Ascending;
}

const std::vector<double>& TKV_Series::RunningMaxX() const {
    const std::vector<double>& xs = XValues();
    if (runningMaxAt_ != xChanges_ || runningMax_.size() != xs.size()) {
        runningMax_.resize(xs.size());
        double m = std::nan("");
        for (size_t i = 0; i < xs.size(); ++i) {
            if (!std::isnan(xs[i]) && !(m >= xs[i])) m = xs[i];
            runningMax_[i] = m;
        }
        runningMaxAt_ = xChanges_;
    }
    return runningMax_;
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
