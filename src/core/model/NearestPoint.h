#pragma once
// The point nearest to a cursor by abscissa, shared by every cursor read-out of the charts.
//
// Over the points of a series or an array, the point with the smallest |X(i) - x| is taken
// only when that distance is strictly below the limit (100 axis units for the read-outs); of
// equally near points the one with the lower index wins. The result is the point's index, or
// -1 when no point is near enough (an empty series, a cursor too far away, or x not a number).
#include <cstddef>
#include <vector>

namespace rp {

class TKV_Series;
class TKV_GetXY;

// The distance (in abscissa units) from which a point is no longer taken by a read-out.
constexpr double kNearestPointLimit = 100.0;

// Linear scan over n abscissas in any order.
int NearestPointIndex(const double* xs, size_t n, double x, double limit = kNearestPointLimit);
int NearestPointIndex(const std::vector<double>& xs, double x, double limit = kNearestPointLimit);

// Over a series: a binary search while its abscissas are ascending (the usual case), a linear
// scan otherwise; both give the same index. (A non-numeric abscissa in a series makes the
// order meaningless: the result is then some point within the limit, or -1, never a fault.)
int NearestPointIndex(const TKV_Series& series, double x, double limit = kNearestPointLimit);

// Over an XY array: a series-bound array searches its series (none bound: -1); any other
// array is scanned through its Count and GetX.
int NearestPointIndex(const TKV_GetXY& array, double x, double limit = kNearestPointLimit);

}  // namespace rp
