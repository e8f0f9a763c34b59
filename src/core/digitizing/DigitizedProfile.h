#pragma once
// The points a digitizing run produces, in the order the run found them, and their transfer
// into the window's array.
#include <cstddef>
#include <vector>

namespace rp {

class TKV_GetXY;

struct TDigitizedProfile {
    std::vector<double> X, Y;

    size_t Count() const { return X.size(); }
    void Add(double x, double y) {
        X.push_back(x);
        Y.push_back(y);
    }
};

// Clears `dest` and appends the points in order, then repaints its chart: the same result as
// Clear followed by AddXY for each point (the series keeps its sorted-insertion rule), with a
// single change notice when `dest` is bound to a series.
void StoreProfile(const TDigitizedProfile& profile, TKV_GetXY& dest);
// The same, handing the points over instead of copying them (`profile` is left empty).
void StoreProfile(TDigitizedProfile&& profile, TKV_GetXY& dest);

}  // namespace rp
