#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "core/model/SeriesEnvelope.h"

namespace {

struct TPoints {
    std::vector<double> x, y;
};

// A noisy profile with narrow spikes, gaps (NaN ordinates) and runs of equal ordinates.
TPoints Profile(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::normal_distribution<double> noise(0, 3);
    TPoints p;
    for (size_t i = 0; i < n; ++i) {
        const double x = 10 + 100.0 * (static_cast<double>(i) + 0.37) / static_cast<double>(n);
        double y = 50 + 800 * std::exp(-std::pow((x - 47.3) / 0.2, 2)) + noise(g);
        if (i % 4999 == 17) y += 400;         // a spike of one point
        if (i % 7919 == 5) y = std::nan("");  // a gap
        if (i / 300 == 11) y = 7;             // a flat run
        p.x.push_back(x);
        p.y.push_back(y);
    }
    return p;
}

long ColumnOf(double x, const rp::TEnvelopeView& v) {
    return static_cast<long>(std::floor((x - v.XMin) / ((v.XMax - v.XMin) / v.Columns)));
}

std::vector<uint32_t> Line(const TPoints& p, const rp::TEnvelopeView& v,
                           std::vector<uint8_t>* middle = nullptr) {
    rp::TSeriesEnvelope e;
    e.Build(p.y.data(), p.y.size());
    std::vector<uint32_t> keep;
    std::vector<uint8_t> m;
    e.Line(p.x.data(), p.y.data(), v, keep, m);
    EXPECT_EQ(m.size(), keep.size());
    if (middle) *middle = m;
    return keep;
}

std::vector<uint32_t> Marks(const TPoints& p, const rp::TEnvelopeView& v) {
    rp::TSeriesEnvelope e;
    e.Build(p.y.data(), p.y.size());
    std::vector<uint32_t> keep;
    e.Marks(p.x.data(), p.y.data(), v, keep);
    return keep;
}

}  // namespace

// The line keeps, for every column of the plot, its first and last point, a lowest and a
// highest point and a gap if it has one (every point of a column of at most four); so a line
// through the kept points covers the same pixels as the line through all of them. Also when
// the view shows part of the data.
TEST(SeriesEnvelope, KeepsTheEndsExtremesAndGapsOfEveryColumn) {
    const TPoints p = Profile(60000, 1);
    struct TCase {
        double xmin, xmax;
        int columns;
    } cases[] = {{0, 120, 800}, {40, 60, 640}, {47.2, 47.4, 300}, {10.001, 109.99, 37}};
    for (const TCase& c : cases) {
        rp::TEnvelopeView v;
        v.XMin = c.xmin;
        v.XMax = c.xmax;
        v.Columns = c.columns;
        std::vector<uint8_t> middle;
        const std::vector<uint32_t> keep = Line(p, v, &middle);
        SCOPED_TRACE(c.xmin);
        ASSERT_TRUE(std::is_sorted(keep.begin(), keep.end()));
        ASSERT_EQ(std::adjacent_find(keep.begin(), keep.end()), keep.end());
        EXPECT_LE(keep.size(), 5u * c.columns + 2);
        const std::set<uint32_t> kept(keep.begin(), keep.end());

        // Per column of the full data: first, last, lowest, highest, has a gap.
        struct TCol {
            size_t first = 0, last = 0;
            double low = INFINITY, high = -INFINITY;
            bool gap = false;
            bool keptLow = false, keptHigh = false, keptGap = false;
            bool keptAll(const std::set<uint32_t>& kept) const {
                for (size_t i = first; i <= last; ++i)
                    if (!kept.count(static_cast<uint32_t>(i))) return false;
                return true;
            }
        };
        std::vector<TCol> cols(static_cast<size_t>(c.columns));
        std::vector<bool> used(cols.size(), false);
        size_t firstInside = p.x.size(), lastInside = 0;
        for (size_t i = 0; i < p.x.size(); ++i) {
            const long k = ColumnOf(p.x[i], v);
            if (k < 0 || k >= c.columns) continue;
            firstInside = std::min(firstInside, i);
            lastInside = i;
            TCol& col = cols[static_cast<size_t>(k)];
            if (!used[static_cast<size_t>(k)]) col.first = i;
            used[static_cast<size_t>(k)] = true;
            col.last = i;
            if (std::isnan(p.y[i])) {
                col.gap = true;
            } else {
                col.low = std::min(col.low, p.y[i]);
                col.high = std::max(col.high, p.y[i]);
            }
        }
        for (size_t j = 0; j < keep.size(); ++j) {
            const uint32_t i = keep[j];
            const long k = ColumnOf(p.x[i], v);
            if (k < 0 || k >= c.columns) continue;
            TCol& col = cols[static_cast<size_t>(k)];
            // Only the extremes of a column of more than four points go to its middle.
            if (middle[j]) {
                ASSERT_NE(i, col.first);
                ASSERT_NE(i, col.last);
                ASSERT_GT(col.last - col.first, 3u);
            }
            if (std::isnan(p.y[i])) col.keptGap = true;
            if (p.y[i] == col.low) col.keptLow = true;
            if (p.y[i] == col.high) col.keptHigh = true;
        }
        for (size_t k = 0; k < cols.size(); ++k) {
            if (!used[k]) continue;
            const TCol& col = cols[k];
            ASSERT_TRUE(kept.count(static_cast<uint32_t>(col.first))) << "column " << k;
            ASSERT_TRUE(col.last - col.first > 3 || col.keptAll(kept)) << "column " << k;
            ASSERT_TRUE(kept.count(static_cast<uint32_t>(col.last))) << "column " << k;
            ASSERT_EQ(col.keptLow, std::isfinite(col.low)) << "column " << k;
            ASSERT_EQ(col.keptHigh, std::isfinite(col.high)) << "column " << k;
            ASSERT_EQ(col.keptGap, col.gap) << "column " << k;
        }
        // The neighbours outside the view, from which the line enters and leaves.
        if (firstInside > 0 && firstInside < p.x.size()) {
            EXPECT_TRUE(kept.count(static_cast<uint32_t>(firstInside - 1)));
        }
        if (lastInside + 1 < p.x.size()) {
            EXPECT_TRUE(kept.count(static_cast<uint32_t>(lastInside + 1)));
        }
    }
}

// With marks, every pixel (column, row) that the centre of some point falls on, over the plot
// and a margin of the mark radius around it, holds a kept point.
TEST(SeriesEnvelope, KeepsAMarkOnEveryPixelThatHasOne) {
    const TPoints p = Profile(40000, 2);
    rp::TEnvelopeView v;
    v.XMin = 30;
    v.XMax = 70;
    v.Columns = 50;  // 800 points a column
    v.YMin = 20;
    v.YMax = 500;  // the top of the peak is above the plot
    v.Rows = 250;
    v.MarkRadius = 3;
    const std::vector<uint32_t> keep = Marks(p, v);
    ASSERT_TRUE(std::is_sorted(keep.begin(), keep.end()));
    auto cell = [&](size_t i) {
        const double row = std::floor((p.y[i] - v.YMin) * (v.Rows / (v.YMax - v.YMin)));
        return std::make_pair(ColumnOf(p.x[i], v), static_cast<long>(row));
    };
    auto inside = [&](const std::pair<long, long>& c) {
        const long r = v.MarkRadius;
        return c.first >= -r && c.first < v.Columns + r && c.second >= -r && c.second < v.Rows + r;
    };
    // Exactly one point a pixel: the first that falls on it.
    std::set<std::pair<long, long>> all;
    std::vector<uint32_t> first;
    for (size_t i = 0; i < p.x.size(); ++i)
        if (!std::isnan(p.y[i]) && inside(cell(i)) && all.insert(cell(i)).second)
            first.push_back(static_cast<uint32_t>(i));
    EXPECT_EQ(keep, first);
    EXPECT_LT(keep.size(), p.x.size() / 2);  // and it is an envelope, not the whole series
}

TEST(SeriesEnvelope, SmallAndDegenerateViews) {
    const TPoints p{{1, 2, 3, 4, 5, 6}, {5, 1, 4, 1, 5, 9}};
    rp::TEnvelopeView v;
    v.XMin = 0;
    v.XMax = 10;
    v.Columns = 800;
    EXPECT_EQ(Line(p, v), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));  // few points: all
    v.XMin = 2.5;
    v.XMax = 4.5;
    EXPECT_EQ(Line(p, v), (std::vector<uint32_t>{1, 2, 3, 4}));  // and one on each side
    v.XMin = 7;
    v.XMax = 8;
    EXPECT_EQ(Line(p, v), (std::vector<uint32_t>{5}));  // right of the data: the last point
    v.XMin = -8;
    v.XMax = -7;
    EXPECT_EQ(Line(p, v), (std::vector<uint32_t>{0}));
    EXPECT_TRUE(Marks(p, v).empty());  // no rows: no marks
    for (auto [xmin, xmax, columns] : {std::tuple{5.0, 5.0, 10}, {6.0, 1.0, 10}, {0.0, 10.0, 0}}) {
        v.XMin = xmin;
        v.XMax = xmax;
        v.Columns = columns;
        EXPECT_TRUE(Line(p, v).empty()) << xmin << " " << xmax << " " << columns;
    }
    EXPECT_TRUE(Line(TPoints{}, rp::TEnvelopeView{0, 1, 100}).empty());
    // Marks over the whole range of doubles: no row can be told from the next.
    v = rp::TEnvelopeView{0, 10, 100, -1e308, 1e308, 10, 0};
    EXPECT_TRUE(Marks(TPoints{{1, 2}, {0, 1e308}}, v).empty());
    v.YMin = 0;
    v.YMax = 10;
    EXPECT_EQ(Marks(TPoints{{1, 2}, {0, 1e308}}, v), (std::vector<uint32_t>{0}));
}
