#include "core/model/SeriesEnvelope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rp {

void TSeriesEnvelope::Build(const double* y, size_t n) {
    FCount = n;
    FBlocks.assign((n + kBlock - 1) / kBlock, TBlock{kNone, kNone, kNone, 0, 0});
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
        if (blk.low != kNone) {
            blk.lowValue = y[blk.low];
            blk.highValue = y[blk.high];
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
        for (; i < b && i % kBlock != 0; ++i) point(i);
        for (; i + kBlock <= b; i += kBlock) {
            const TBlock& blk = FBlocks[i / kBlock];
            if (gap == kNone) gap = blk.gap;
            if (blk.low != kNone && (low == kNone || blk.lowValue < y[low])) low = blk.low;
            if (blk.high != kNone && (high == kNone || blk.highValue > y[high])) high = blk.high;
        }
        for (; i < b; ++i) point(i);
        const uint32_t first = static_cast<uint32_t>(a), last = static_cast<uint32_t>(b - 1);
        column.emplace_back(first, 0);
        for (uint32_t k : {low, high, gap})
            if (k != kNone && k != first && k != last) column.emplace_back(k, 1);
        column.emplace_back(last, 0);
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
    return hi - lo;
}

void TSeriesEnvelope::Marks(const double* x, const double* y, const TEnvelopeView& view,
                            std::vector<uint32_t>& index) const {
    index.clear();
    if (FCount == 0 || view.Columns <= 0 || !(view.XMax > view.XMin) || view.Rows <= 0 ||
        !(view.YMax > view.YMin))
        return;
    const long margin = std::max(0, view.MarkRadius);
    const long r0 = -margin, r1 = static_cast<long>(view.Rows) + margin;
    const double rowScale = view.Rows / (view.YMax - view.YMin);
    if (!(rowScale > 0) || !std::isfinite(rowScale)) return;  // a range too wide for a double
    // The row of an ordinate, unrounded: the mark's centre is on row floor(t).
    auto rowOf = [&](double v) { return (v - view.YMin) * rowScale; };
    // floor(t) for t in [lo, hi] (whole numbers): the truncation, less one for a negative
    // fraction.
    auto floorIn = [](double t) {
        const long whole = static_cast<long>(t);
        return whole - (static_cast<double>(whole) > t);
    };
    // Rows of the current column that have a mark (and the list of them, to reset the flags
    // after each column).
    const size_t rows = static_cast<size_t>(r1 - r0);
    std::vector<uint8_t> seen(rows, 0);
    std::vector<size_t> touched(rows + 1);
    size_t touchedCount = 0;
    // The rows between those of a block's extremes that have no mark yet in this column (up
    // to a block's number of points): no point of the block can add a mark elsewhere.
    auto unseenRows = [&](const TBlock& blk) {
        size_t count = 0;
        if (blk.low == kNone) return count;
        const double low = rowOf(blk.lowValue), high = rowOf(blk.highValue);
        if (!(high >= static_cast<double>(r0) && low < static_cast<double>(r1))) return count;
        const long top = floorIn(std::min(high, static_cast<double>(r1 - 1)));
        for (long r = floorIn(std::max(low, static_cast<double>(r0))); r <= top && count < kBlock;
             ++r)
            count += !seen[static_cast<size_t>(r - r0)];
        return count;
    };
    // The marks of points a..b-1 in turn, the first point on each row not marked yet, until
    // `wanted` new rows have their mark. Written without branches on the rows (noise makes them
    // unpredictable): every point is stored and the counts advance only for a new row.
    auto markRun = [&](size_t a, size_t b, size_t wanted) {
        const size_t base = index.size();
        index.resize(base + (b - a));
        uint32_t* out = index.data() + base;
        size_t count = 0;
        for (size_t i = a; i < b && count < wanted; ++i) {
            // floor(t) lies in [r0, r1) exactly when t does (the bounds are whole).
            const double t = rowOf(y[i]);
            const bool inside = t >= static_cast<double>(r0) && t < static_cast<double>(r1);
            const auto k = static_cast<size_t>(floorIn(inside ? t : static_cast<double>(r0)) - r0);
            const bool fresh = inside && !seen[k];
            seen[k] = static_cast<uint8_t>(seen[k] | static_cast<uint8_t>(inside));
            out[count] = static_cast<uint32_t>(i);
            touched[touchedCount] = k;
            count += fresh;
            touchedCount += fresh;
        }
        index.resize(base + count);
    };
    size_t lo = 0, hi = 0;
    ForColumns(x, view, -margin, view.Columns + margin, lo, hi, [&](size_t a, size_t b) {
        // Block by block (the first and last only in part): a block whose rows all have a
        // mark already adds none, and the rest stops once they all have one.
        for (size_t i = a; i < b;) {
            const size_t end = std::min(b, (i / kBlock + 1) * kBlock);
            const size_t wanted = unseenRows(FBlocks[i / kBlock]);
            if (wanted > 0) markRun(i, end, wanted);
            i = end;
        }
        for (size_t t = 0; t < touchedCount; ++t) seen[touched[t]] = 0;
        touchedCount = 0;
    });
}

}  // namespace rp
