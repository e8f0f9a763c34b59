#pragma once
// Bulk moves between XY arrays and plain vectors for the processing steps. They give exactly
// the points that per-point GetX/GetY and Clear/AddXY would give, but read a series-bound
// array's value lists in one go and replace its points with one assignment when the
// sorted-insertion rule would keep the given order anyway.
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

// x[i], y[i] := GetX(i), GetY(i) of `a` for i = 0 … n − 1 (absent points read as the store
// answers them: X 0, Y −1 for a series-bound array).
void ReadPoints(const TKV_GetXY& a, int n, std::vector<double>& x, std::vector<double>& y);

// The same abscissas into x; the ordinates where they are: a series-bound array's own value
// list (valid until the array changes), or `store` filled as ReadPoints would for any other.
const double* ReadPointsInPlace(const TKV_GetXY& a, int n, std::vector<double>& x,
                                std::vector<double>& store);

// Clear `a`, then AddXY(x[i], y[i]) for every i (vectors of equal length). The vectors may be
// left empty.
void ReplacePoints(TKV_GetXY& a, std::vector<double>& x, std::vector<double>& y);

// Whether Clear really empties the array (a series-bound array that is Active).
bool ClearsCompletely(const TKV_GetXY& a);

}  // namespace rp
