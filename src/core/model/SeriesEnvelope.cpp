/*
 * Thins a large series to the points that matter at one view of a chart. Build runs first and
 * stores, per block, indices of the lowest, highest and first missing ordinate. Line and Marks
 * then cut the visible range into pixel columns through ForColumns and use those blocks instead of
 * reading each point where they can. The blocks hold indices and not values, so both must get the
 * same ordinates that Build saw, and Build must run again after a change of the points.
 */
#include "core/model/SeriesEnvelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rp {

void TSeriesEnvelope::Build(const double* y, size_t n) {
    FCount = n;
    // Rounds up, so a shorter last block gets an entry too: 100 points make (100 + 63) / 64 = 2
    // blocks, the second covering 64..99. A block with only NaN ordinates keeps low and high at
    // kNone.
    FBlocks.assign((n + kBlock - 1) / kBlock, TBlock{kNone, kNone, kNone});
    for (size_t b = 0; b < FBlocks.size(); ++b) {
        TBlock& blk = FBlocks[b];
        const size_t end = std::min(n, (b + 1) * kBlock);
        for (size_t i = b * kBlock; i < end; ++i) {
            const double v = y[i];
            const uint32_t k = static_cast<uint32_t>(i);
            if (std::isnan(v)) {
                if (blk.gap == kNone) blk.gap = k;
                continue;
            }
            if (blk.low == kNone || v < y[blk.low]) blk.low = k;
            if (blk.high == kNone || v > y[blk.high]) blk.high = k;
        }
    }
}

// Jumps from one occupied column to the next by binary search, so empty columns cost nothing. It
// needs ascending abscissas, a positive range and at least one column, which the callers check
// first. With XMin 10, XMax 110 and 800 columns dx is 0.125: a point at 10.3 falls in column 2,
// which ends before 10.375.
template <class F>
void TSeriesEnvelope::ForColumns(const double* x, const TEnvelopeView& view, long c0, long c1,
                                 size_t& lo, size_t& hi, F column) const {
    const size_t n = FCount;
    const double dx = (view.XMax - view.XMin) / view.Columns;
    auto edge = [&](long c) { return view.XMin + static_cast<double>(c) * dx; };
    lo = static_cast<size_t>(std::lower_bound(x, x + n, edge(c0)) - x);
    // The range is half open: a point exactly on the right edge is not in the columns but is the
    // one at hi.
    hi = static_cast<size_t>(std::lower_bound(x + lo, x + n, edge(c1)) - x);
    size_t a = lo;
    while (a < hi) {
        // The column of point a, and the first point right of it.
        const long c =
            std::clamp(static_cast<long>(std::floor((x[a] - view.XMin) / dx)), c0, c1 - 1);
        size_t b = c + 1 >= c1
                       ? hi
                       : static_cast<size_t>(std::lower_bound(x + a + 1, x + hi, edge(c + 1)) - x);
        b = std::max(b, a + 1);  // rounding at an edge: the point forms a column of its own
        column(a, b);
        a = b;
    }
}

size_t TSeriesEnvelope::Line(const double* x, const double* y, const TEnvelopeView& view,
                             std::vector<uint32_t>& index, std::vector<uint8_t>& middle) const {
    index.clear();
    middle.clear();
    // The negated comparison also turns away a NaN limit, which a plain XMax <= XMin would let
    // through.
    if (FCount == 0 || view.Columns <= 0 || !(view.XMax > view.XMin)) return 0;
    std::vector<std::pair<uint32_t, uint8_t>> column;
    auto extremes = [&](size_t a, size_t b) {
        column.clear();
        if (b - a <= 4) {
            for (size_t i = a; i < b; ++i) column.emplace_back(static_cast<uint32_t>(i), 0);
            return;
        }
        uint32_t low = kNone, high = kNone, gap = kNone;
        auto point = [&](size_t i) {
            const double v = y[i];
            const uint32_t k = static_cast<uint32_t>(i);
            if (std::isnan(v)) {
                if (gap == kNone) gap = k;
            } else {
                if (low == kNone || v < y[low]) low = k;
                if (high == kNone || v > y[high]) high = k;
            }
        };
        // Blocks in index order with strict comparisons: the first of equal extremes wins.
        size_t i = a;
        // Single points lead up to a block boundary, whole blocks follow, then the rest: for a =
        // 10 and b = 200 these are points 10..63, blocks 1 and 2, and points 192..199.
        for (; i < b && i % kBlock != 0; ++i) point(i);
        for (; i + kBlock <= b; i += kBlock) {
            const TBlock& blk = FBlocks[i / kBlock];
            if (gap == kNone) gap = blk.gap;
            if (blk.low != kNone && (low == kNone || y[blk.low] < y[low])) low = blk.low;
            if (blk.high != kNone && (high == kNone || y[blk.high] > y[high])) high = blk.high;
        }
        for (; i < b; ++i) point(i);
        const uint32_t first = static_cast<uint32_t>(a), last = static_cast<uint32_t>(b - 1);
        column.emplace_back(first, 0);
        // An extreme that is also the first or last point keeps flag 0, so the line still enters
        // and leaves the column at its true abscissa.
        for (uint32_t k : {low, high, gap})
            if (k != kNone && k != first && k != last) column.emplace_back(k, 1);
        column.emplace_back(last, 0);
        // Restores index order and drops repeats, such as low and high being the same point in a
        // column whose inner points are all equal.
        std::sort(column.begin(), column.end());
        column.erase(std::unique(column.begin(), column.end(),
                                 [](const auto& p, const auto& q) { return p.first == q.first; }),
                     column.end());
    };
    size_t lo = 0, hi = 0;
    ForColumns(x, view, 0, view.Columns, lo, hi, [&](size_t a, size_t b) {
        extremes(a, b);
        for (const auto& [k, m] : column) {
            index.push_back(k);
            middle.push_back(m);
        }
    });
    if (lo > 0) {
        index.insert(index.begin(), static_cast<uint32_t>(lo - 1));
        middle.insert(middle.begin(), 0);
    }
    if (hi < FCount) {
        index.push_back(static_cast<uint32_t>(hi));
        middle.push_back(0);
    }
    // Counts the points in the columns before thinning, without the two outside neighbours added
    // above.
    return hi - lo;
}

void TSeriesEnvelope::Marks(const double* x, const double* y, const TEnvelopeView& view,
                            std::vector<uint32_t>& index) const {
    index.clear();
    if (FCount == 0 || view.Columns <= 0 || !(view.XMax > view.XMin) || view.Rows <= 0 ||
        !(view.YMax > view.YMin))
        return;
    const long margin = std::max(0, view.MarkRadius);
    // Rows start at the negative margin, so slots are shifted by r0: 100 rows and a radius of 3
    // give rows -3..102 in 106 slots, with row -3 in slot 0.
    const long r0 = -margin, r1 = static_cast<long>(view.Rows) + margin;
    const double rowScale = view.Rows / (view.YMax - view.YMin);
    auto row = [&](double v) { return std::floor((v - view.YMin) * rowScale); };
    // Rows of the current column that have a mark; reset after each column.
    std::vector<uint8_t> seen(static_cast<size_t>(r1 - r0), 0);
    std::vector<size_t> touched;
    auto mark = [&](size_t i) {
        const double r = row(y[i]);
        // Tested as a double before the cast to long; written this way it also rejects the NaN row
        // of a missing ordinate.
        if (!(r >= static_cast<double>(r0) && r < static_cast<double>(r1))) return;
        const size_t k = static_cast<size_t>(static_cast<long>(r) - r0);
        if (seen[k]) return;
        seen[k] = 1;
        touched.push_back(k);
        index.push_back(static_cast<uint32_t>(i));
    };
    size_t lo = 0, hi = 0;
    ForColumns(x, view, -margin, view.Columns + margin, lo, hi, [&](size_t a, size_t b) {
        for (size_t i = a; i < b;) {
            // A whole block whose rows (between those of its extremes) all have a mark
            // already adds none.
            if (i % kBlock == 0 && i + kBlock <= b) {
                const TBlock& blk = FBlocks[i / kBlock];
                bool adds = false;
                // A block without any ordinate, or one wholly above or below the rows, leaves adds
                // false and is skipped.
                if (blk.low != kNone) {
                    const double top = std::min(row(y[blk.high]), static_cast<double>(r1 - 1));
                    for (double r = std::max(row(y[blk.low]), static_cast<double>(r0));
                         r <= top && !adds; ++r)
                        adds = !seen[static_cast<size_t>(static_cast<long>(r) - r0)];
                }
                if (!adds) {
                    i += kBlock;
                    continue;
                }
            }
            mark(i++);
        }
        // Clears just the slots in use, so a column costs its marks and not the full height of the
        // plot.
        for (size_t k : touched) seen[k] = 0;
        touched.clear();
    });
}

}  // namespace rp
