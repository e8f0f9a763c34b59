#include "core/common/ParallelFor.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rp {

namespace {

// One loop: the caller keeps it on its stack until every part is done and no helper holds
// it any more.
struct TJob {
    const std::function<void(size_t)>* fn;
    size_t count;
    std::atomic<size_t> next{0}, done{0};
    std::atomic<int> users{0};
};

// Parts of a loop until none is left.
void Take(TJob& job) {
    for (;;) {
        const size_t k = job.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= job.count) return;
        (*job.fn)(k);
        job.done.fetch_add(1, std::memory_order_release);
    }
}

#if defined(__linux__)
// The processors of this process's affinity mask (empty when it cannot be read). A fixed
// cpu_set_t holds 1 024 processors, and the call fails on a kernel built for more.
std::vector<int> AllowedProcessors() {
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool ok = sched_getaffinity(0, size, set) == 0;
        const int failure = errno;
        std::vector<int> list;
        for (int c = 0; ok && c < cpus; ++c)
            if (CPU_ISSET_S(c, size, set)) list.push_back(c);
        CPU_FREE(set);
        if (ok || failure != EINVAL) return list;
    }
    return {};
}

// Lets thread t run on the processors `cpus` alone.
void BindTo(pthread_t t, const std::vector<int>& cpus) {
    if (cpus.empty()) return;
    const int count = *std::max_element(cpus.begin(), cpus.end()) + 1;
    cpu_set_t* set = CPU_ALLOC(count);
    if (!set) return;
    const size_t size = CPU_ALLOC_SIZE(count);
    CPU_ZERO_S(size, set);
    for (int c : cpus) CPU_SET_S(c, size, set);
    pthread_setaffinity_np(t, size, set);
    CPU_FREE(set);
}
#endif

class TPool {
  public:
    TPool() {
        const int helpers =
            std::min<int>(kParallelHelpers, static_cast<int>(UsableProcessors()) - 1);
#if defined(__linux__)
        // Each helper starts on a processor of its own, other than its creator's, and may then
        // run on any of the mask: left to the scheduler, a new helper waited in the queue of
        // its creator's processor, behind it, while another processor stood idle (and two
        // threads that keep waking each other stay together).
        const std::vector<int> allowed = AllowedProcessors();
        const int self = sched_getcpu();
        std::vector<int> others;
        for (int c : allowed)
            if (c != self) others.push_back(c);
        for (int i = 0; i < helpers; ++i) {
            FThreads.emplace_back([this, allowed] {
                while (!FPlaced.load(std::memory_order_acquire)) std::this_thread::yield();
                BindTo(pthread_self(), allowed);
                Work();
            });
            if (static_cast<size_t>(i) < others.size())
                BindTo(FThreads.back().native_handle(), {others[static_cast<size_t>(i)]});
        }
        FPlaced.store(true, std::memory_order_release);
#else
        for (int i = 0; i < helpers; ++i) FThreads.emplace_back([this] { Work(); });
#endif
    }
    ~TPool() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads) t.join();
    }

    int Threads() const {
        return static_cast<int>(FThreads.size()) + 1;
    }

    void Run(size_t count, const std::function<void(size_t)>& fn) {
        TJob job;
        job.fn = &fn;
        job.count = count;
        {
            std::unique_lock<std::mutex> lock(FMutex, std::try_to_lock);
            if (!lock.owns_lock() || FJob || FThreads.empty()) {
                lock = std::unique_lock<std::mutex>();
                for (size_t k = 0; k < count; ++k) fn(k);  // the pool serves another loop
                return;
            }
            FJob = &job;
            FGeneration.fetch_add(1, std::memory_order_release);
        }
        FWake.notify_all();
        Take(job);
        while (job.done.load(std::memory_order_acquire) < count) std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FJob = nullptr;  // no helper takes it up from now on
        }
        while (job.users.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    }

  private:
    void Work() {
        uint64_t seen = 0;
        for (;;) {
            // The loops of a fit follow one another closely: look out for the next one for a
            // moment before sleeping.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            while (FGeneration.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            std::unique_lock<std::mutex> lock(FMutex);
            FWake.wait(lock, [&] { return FStop || FGeneration.load() != seen; });
            if (FStop) return;
            seen = FGeneration.load();
            TJob* job = FJob;
            if (!job) continue;  // that loop is over already
            job->users.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            Take(*job);
            job->users.fetch_sub(1, std::memory_order_release);
        }
    }

    std::vector<std::thread> FThreads;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    TJob* FJob = nullptr;
    std::atomic<uint64_t> FGeneration{0};
    std::atomic<bool> FPlaced{false};  // every helper placed on its first processor
};

TPool& Pool() {
    static TPool pool;
    return pool;
}

}  // namespace

void ParallelFor(size_t count, const std::function<void(size_t)>& fn) {
    if (count == 0) return;
    if (count == 1) {
        fn(0);
        return;
    }
    Pool().Run(count, fn);
}

int ParallelThreads() {
    return Pool().Threads();
}

unsigned UsableProcessors() {
#if defined(__linux__)
    const size_t allowed = AllowedProcessors().size();
    if (allowed > 0) return static_cast<unsigned>(allowed);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace rp
