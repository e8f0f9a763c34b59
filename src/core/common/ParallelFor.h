#pragma once
// A small fork-join pool for the few kernels that split one long loop into parts (the misfit
// of a fit over a million points): ParallelFor(count, fn) calls fn(k) for k = 0 .. count-1,
// on the calling thread and on the pool's helper threads, and returns when every part is
// done. The helpers (at most kParallelHelpers, fewer on a small processor) start on first use
// and serve one loop at a time; a loop started while another runs is worked by its caller
// alone. A kernel that uses it says so, and makes its result independent of how the parts
// fell to threads (fixed parts, combined in their order).
//
//     double part[16];
//     rp::ParallelFor(16, [&](size_t k) { part[k] = Sum(begin[k], end[k]); });
#include <cstddef>
#include <functional>

namespace rp {

inline constexpr int kParallelHelpers = 7;

// fn must be safe to call for distinct k at once; an exception it throws is not allowed.
void ParallelFor(size_t count, const std::function<void(size_t)>& fn);

// How many threads work a loop at most (the caller and the helpers).
int ParallelThreads();

// The processors this process may run on: those of its affinity mask (narrowed by taskset or
// a container's cpuset), else all the machine reports; at least 1.
unsigned UsableProcessors();

}  // namespace rp
