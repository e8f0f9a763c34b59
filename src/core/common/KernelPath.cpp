/*
 * Combines the processor's best path, detected once, with a process-wide limit that can be changed
 * at any time.
 */
#include "core/common/KernelPath.h"

#include <algorithm>
#include <atomic>

namespace rp {

namespace {

std::atomic<int> gLimit{static_cast<int>(TKernelPath::Avx512)};

// The static is initialised once, even with concurrent callers; other compilers and processors get
// the plain path.
TKernelPath CpuPath() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const TKernelPath path = __builtin_cpu_supports("avx512f") ? TKernelPath::Avx512
                                    : __builtin_cpu_supports("avx2")  ? TKernelPath::Avx2
                                                                      : TKernelPath::Plain;
    return path;
#else
    return TKernelPath::Plain;
#endif
}

}  // namespace

TKernelPath KernelPath() {
    // Taking the minimum relies on the enum rising from Plain to Avx512, so a limit above the
    // processor's path changes nothing.
    return std::min(CpuPath(), static_cast<TKernelPath>(gLimit.load(std::memory_order_relaxed)));
}

const char* KernelPathName(TKernelPath path) {
    switch (path) {
        case TKernelPath::Avx2:
            return "avx2";
        case TKernelPath::Avx512:
            return "avx512";
        default:
            return "plain";
    }
}

void LimitKernelPath(TKernelPath limit) {
    gLimit.store(static_cast<int>(limit), std::memory_order_relaxed);
}

}  // namespace rp
