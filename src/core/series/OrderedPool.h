#pragma once
// Parallel work over a numbered list with the results taken in list order:
//
//     rp::RunOrdered<std::string>(files.size(), jobs,
//         [&](size_t i) { return Process(files[i]); },          // on a worker thread
//         [&](size_t i, std::string& r) { std::cout << r; });   // on this thread, i = 0, 1, ...
//
// `jobs` worker threads call `work`; the calling thread calls `take` with each result in list
// order. Workers run at most `window` items ahead of the last result taken, so memory is
// bounded by the items in flight, not by the length of the list. `work` must not throw (turn
// a failure into a result); an exception from `take` stops the workers and is passed on.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/common/ParallelFor.h"

namespace rp {

// The number of worker threads for `-j 0` or no -j: every core this process may run on.
inline unsigned AllCores() {
    return UsableProcessors();
}

template <class R>
void RunOrdered(size_t count, unsigned jobs, const std::function<R(size_t)>& work,
                const std::function<void(size_t, R&)>& take, size_t window = 0) {
    if (count == 0) return;
    jobs = std::max(1u, static_cast<unsigned>(std::min<size_t>(jobs, count)));
    if (window < jobs) window = 2 * static_cast<size_t>(jobs);

    std::mutex m;
    std::condition_variable workersWait, takerWait;
    std::map<size_t, R> ready;
    size_t next = 0;   // the next item a worker starts
    size_t taken = 0;  // items handed to `take`
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(m);
                workersWait.wait(lock,
                                 [&] { return stop || next >= count || next < taken + window; });
                if (stop || next >= count) return;
                i = next++;
            }
            R r = work(i);
            {
                std::lock_guard<std::mutex> lock(m);
                ready.emplace(i, std::move(r));
            }
            takerWait.notify_one();
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(jobs);
    auto stopAll = [&] {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        workersWait.notify_all();
        for (std::thread& t : threads) t.join();
    };
    try {
        for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
        for (size_t i = 0; i < count; ++i) {
            R r;
            {
                std::unique_lock<std::mutex> lock(m);
                takerWait.wait(lock, [&] { return ready.count(i) != 0; });
                auto it = ready.find(i);
                r = std::move(it->second);
                ready.erase(it);
                taken = i + 1;
            }
            workersWait.notify_all();
            take(i, r);
        }
    } catch (...) {
        stopAll();
        throw;
    }
    stopAll();
}

}  // namespace rp
