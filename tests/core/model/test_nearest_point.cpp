#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/model/NearestPoint.h"
#include "core/model/Series.h"
#include "core/model/UKV_GetXY.h"

using namespace rp;

namespace {

struct Case {
    const char* name;
    std::vector<double> xs;
    double x;
    int expected;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every entry point must agree on each case: the plain scan, a series (binary search while
// ascending), and a series-bound array.
int ThroughSeries(const std::vector<double>& xs, double x) {
    TKV_Series s;
    for (double v : xs) s.AddXY(v, 1.0);  // the cases are ascending: AddXY keeps the order
    return NearestPointIndex(s, x);
}

int ThroughArray(const std::vector<double>& xs, double x) {
    TKV_GetXYBuffer a;
    for (double v : xs) a.AddXY(v, 1.0);
    return NearestPointIndex(static_cast<const TKV_GetXY&>(a), x);
}

}  // namespace

TEST(NearestPoint, TableOfCasesAgreesOnEveryRoute) {
    const std::vector<Case> cases = {
        {"empty", {}, 5, -1},
        {"single point near", {10}, 50, 0},
        {"distance 100 is too far", {0}, 100, -1},
        {"just below 100 is taken", {0}, 99.999999, 0},
        {"far on the left", {500, 600}, 0, -1},
        {"far on the right", {0, 1, 2}, 1000, -1},
        {"exact hit", {0, 1, 2, 3}, 2, 2},
        {"between, nearer right", {0, 1, 2, 3}, 1.7, 2},
        {"between, nearer left", {0, 1, 2, 3}, 1.2, 1},
        {"tie goes to the earlier point", {0, 1, 2, 3}, 1.5, 1},
        {"tie across a gap", {0, 10}, 5, 0},
        {"duplicates: first of the left group", {0, 1, 1, 1, 5}, 1.4, 1},
        {"duplicates: first of the right group", {0, 2, 2, 5}, 1.9, 1},
        {"duplicates at the cursor", {0, 3, 3, 3}, 3, 1},
        {"left of all points", {20, 30}, 0, 0},
        {"right of all points", {20, 30}, 60, 1},
        {"cursor not a number", {0, 1, 2}, kNaN, -1},
        {"cursor at infinity", {0, 1, 2}, kInf, -1},
        {"cursor at minus infinity", {0, 1, 2}, -kInf, -1},
        {"negative abscissas", {-300, -200, -100}, -170, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestPointIndex(c.xs, c.x), c.expected);
        EXPECT_EQ(ThroughSeries(c.xs, c.x), c.expected);
        EXPECT_EQ(ThroughArray(c.xs, c.x), c.expected);
    }
}

TEST(NearestPoint, UnorderedPointsAreScannedFromTheStart) {
    // SetX broke the order: the series is scanned, and the earlier of two equally near points
    // wins even though it lies right of the other.
    TKV_Series s;
    for (double v : {0.0, 10.0, 20.0, 30.0}) s.AddXY(v, 0);
    s.SetX(0, 26);  // 26, 10, 20, 30
    ASSERT_FALSE(s.IsAscending());
    EXPECT_EQ(NearestPointIndex(s, 23), 0);  // |26-23| = 3 = |20-23|: index 0 before index 2
    EXPECT_EQ(NearestPointIndex(s, 12), 1);
    EXPECT_EQ(NearestPointIndex(s, 500), -1);
}

TEST(NearestPoint, NonNumericAbscissasAreNeverTaken) {
    std::vector<double> xs = {kNaN, 5, kNaN, 7};
    EXPECT_EQ(NearestPointIndex(xs, 6.5), 3);
    EXPECT_EQ(NearestPointIndex(xs, 5.5), 1);
    EXPECT_EQ(NearestPointIndex(std::vector<double>{kNaN, kNaN}, 0), -1);
    // In a series the order is meaningless then; the answer still is a point within the limit
    // or -1, never an index out of range.
    TKV_Series s;
    s.Assign({1, kNaN, 3, 4}, {0, 0, 0, 0});
    int i = NearestPointIndex(s, 3.2);
    ASSERT_GE(i, -1);
    ASSERT_LT(i, s.Count());
    if (i >= 0) {
        EXPECT_LT(std::fabs(s.X(i) - 3.2), kNearestPointLimit);
    }
}

TEST(NearestPoint, ArrayWithoutSeriesAndCustomLimit) {
    TKV_GetXYforSeries unbound;
    EXPECT_EQ(NearestPointIndex(static_cast<const TKV_GetXY&>(unbound), 0), -1);
    std::vector<double> xs = {0, 1, 2};
    EXPECT_EQ(NearestPointIndex(xs, 2.4, 0.5), 2);
    EXPECT_EQ(NearestPointIndex(xs, 2.5, 0.5), -1);  // strictly below the limit
}

TEST(NearestPoint, BinarySearchMatchesScanOnRandomGrids) {
    // Random ascending grids with repeated abscissas and cursors on and between points.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> step(0, 3);
    std::uniform_real_distribution<double> cursor(-150, 450);
    for (int trial = 0; trial < 200; ++trial) {
        TKV_Series s;
        double v = 0;
        int n = trial % 40;
        for (int i = 0; i < n; ++i) {
            v += step(rng) * 2.5;  // steps of 0 give duplicates
            s.AddXY(v, i);
        }
        for (int k = 0; k < 30; ++k) {
            double x = k % 3 == 0 ? std::round(cursor(rng) / 2.5) * 2.5 : cursor(rng);
            ASSERT_EQ(NearestPointIndex(s, x), NearestPointIndex(s.XValues(), x))
                << "n=" << n << " x=" << x;
        }
    }
}
