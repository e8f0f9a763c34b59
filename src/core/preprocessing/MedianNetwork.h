#pragma once
// Moving medians of narrow windows by a selection network: for a window of k = 2h + 1 points
// (h = 1..12) a fixed sequence of min/max exchanges (Batcher's odd-even merge sort, cut down
// to the exchanges the middle element depends on) leaves the median in the middle wire. Four
// consecutive windows run side by side in the lanes of AVX2 registers, so a window of 11
// points costs about 30 exchanges per four medians, with no branches.
//
// The network selects the value of rank h, the median of the window; it is the median's
// value itself only where the values are ordered, so the caller keeps this path for windows
// without NaN (and, for the sign of a zero median, without negative zeros).
#include <vector>

namespace rp {

// out[e] = median of y[e-h .. e+h] for e = h+1 .. n-1-h (the range of the median smoother);
// other entries are left alone. Returns false, writing nothing, when no network serves h or
// the processor lacks AVX2 (see core/common/KernelPath.h).
bool NetworkMedian(const std::vector<double>& y, int h, std::vector<double>& out);

// The widest half-window that has a network.
inline constexpr int kNetworkMedianMaxHalf = 12;

}  // namespace rp
