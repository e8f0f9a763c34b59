#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <thread>
#include <vector>

#include "core/common/ParallelFor.h"

// Every part runs exactly once, loop after loop, also while other threads start loops of
// their own at the same time (those are worked by their callers).
TEST(ParallelFor, EveryPartOnceUnderConcurrentCallers) {
    EXPECT_GE(rp::ParallelThreads(), 1);
    EXPECT_LE(rp::ParallelThreads(), rp::kParallelHelpers + 1);
    auto run = [](int loops, size_t parts) {
        for (int l = 0; l < loops; ++l) {
            std::vector<std::atomic<int>> hits(parts);
            rp::ParallelFor(parts, [&](size_t k) { hits[k].fetch_add(1); });
            for (size_t k = 0; k < parts; ++k)
                if (hits[k].load() != 1) return false;
        }
        return true;
    };
    EXPECT_TRUE(run(200, 16));
    EXPECT_TRUE(run(5, 1));
    EXPECT_TRUE(run(5, 0));
    std::vector<std::thread> callers;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] { ok += run(300, 7 + static_cast<size_t>(t)) ? 1 : 0; });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(ok.load(), 4);
}

#if defined(__linux__)
// A process confined to one processor (taskset, a container's cpuset) counts one, not every
// processor of the machine.
TEST(ParallelFor, UsableProcessorsFollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        GTEST_SKIP() << "more processors than a fixed mask holds";
    EXPECT_EQ(rp::UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned confined = rp::UsableProcessors();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(confined, 1u);
}
#endif
