#include "core/series/OrderedPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Items come back in list order whatever the threads and the order in which they finish;
// the workers never run more than the window ahead of the results taken (a window as small as
// the threads keeps them waiting for room over and over).
TEST(OrderedPool, TakesResultsInOrderWithinTheWindow) {
    struct Case {
        size_t count;
        unsigned jobs;
        size_t window;
    } cases[] = {{0, 4, 0},   {1, 4, 0},   {7, 1, 0},  {200, 3, 0},
                 {200, 8, 5}, {400, 8, 8}, {50, 64, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", jobs " + std::to_string(c.jobs));
        std::atomic<size_t> started{0};
        std::atomic<size_t> taken{0};
        std::atomic<bool> beyondWindow{false};
        const size_t window = c.window < c.jobs ? 2 * std::min<size_t>(c.jobs, c.count) : c.window;
        std::vector<size_t> order;
        rp::RunOrdered<size_t>(
            c.count, c.jobs,
            [&](size_t i) {
                // The pool counts an item as taken just before handing it over, hence the 1.
                if (started.fetch_add(1) + 1 > taken.load() + window + 1) beyondWindow = true;
                // Later items finish sooner, so the order must be restored.
                volatile double sink = 0;
                for (size_t k = 0; k < (c.count - i) * 200; ++k) sink = sink + 1;
                return i * 10;
            },
            [&](size_t i, size_t& r) {
                EXPECT_EQ(r, i * 10);
                order.push_back(i);
                taken = i + 1;
            },
            c.window);
        ASSERT_EQ(order.size(), c.count);
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
        EXPECT_FALSE(beyondWindow.load());
    }
}

// An exception from the taker stops the workers and reaches the caller; items after it are
// not taken.
TEST(OrderedPool, ExceptionFromTakerStopsTheRun) {
    std::atomic<size_t> worked{0};
    size_t takenCount = 0;
    EXPECT_THROW(rp::RunOrdered<int>(
                     1000, 4,
                     [&](size_t) {
                         ++worked;
                         return 1;
                     },
                     [&](size_t i, int&) {
                         ++takenCount;
                         if (i == 3) throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    EXPECT_EQ(takenCount, 4u);
    EXPECT_LT(worked.load(), 1000u);
}

}  // namespace
