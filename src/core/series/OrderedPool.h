#pragma once
// Parallel work over a numbered list with the results taken in list order:
//
//     rp::RunOrdered<std::string>(files.size(), jobs,
//         [&](size_t i) { return Process(files[i]); },          // on any of the threads
//         [&](size_t i, std::string& r) { std::cout << r; });   // i = 0, 1, ..., one at a time
//
// `jobs` threads call `work`: the calling thread and jobs - 1 helpers (none for one job: then
// each item is worked and taken in turn on the calling thread). `take` gets each result in
// list order, one call at a time, from the thread that finished the item it waits for (that
// thread goes on with the later items already done), so no thread sleeps only to hand results
// on, and a busy machine that is slow to wake one does not hold the others up. Workers run at
// most `window` items ahead of the last result taken, so memory is bounded by the items in
// flight, not by the length of the list. `work` must not throw (turn a failure into a result);
// an exception from `take` stops the workers and is passed on to the caller.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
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
    if (jobs == 1) {
        for (size_t i = 0; i < count; ++i) {
            R r = work(i);
            take(i, r);
        }
        return;
    }
    if (window < jobs) window = 2 * static_cast<size_t>(jobs);

    std::mutex m;
    std::condition_variable room;                // a worker waits here for the window to move on
    std::vector<std::optional<R>> done(window);  // item i in place i % window until taken
    size_t next = 0;                             // the next item a worker starts
    size_t taken = 0;                            // items handed to `take` (or being handed)
    size_t waiting = 0;                          // workers waiting for room
    bool taking = false;                         // a thread is handing results to `take`
    bool stop = false;
    std::exception_ptr failure;

    // Hands on the results from item `taken` on while they are there; called with the lock.
    auto takeReady = [&](std::unique_lock<std::mutex>& lock) {
        taking = true;
        while (!stop && done[taken % window]) {
            const size_t i = taken++;
            R r = std::move(*done[i % window]);
            done[i % window].reset();
            if (waiting > 0) room.notify_one();
            lock.unlock();
            try {
                take(i, r);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                stop = true;
                room.notify_all();
                break;
            }
            lock.lock();
        }
        taking = false;
    };
    auto worker = [&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            const auto mayGoOn = [&] { return stop || next >= count || next < taken + window; };
            if (!mayGoOn()) {
                ++waiting;
                room.wait(lock, mayGoOn);
                --waiting;
            }
            if (stop || next >= count) return;
            const size_t i = next++;
            if (next == count && waiting > 0) room.notify_all();  // nothing left to wait for
            lock.unlock();
            R r = work(i);
            lock.lock();
            done[i % window].emplace(std::move(r));
            if (i == taken && !taking) takeReady(lock);
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(jobs - 1);
    try {
        for (unsigned t = 1; t < jobs; ++t) helpers.emplace_back(worker);
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        room.notify_all();
        for (std::thread& t : helpers) t.join();
        throw;
    }
    worker();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rp
