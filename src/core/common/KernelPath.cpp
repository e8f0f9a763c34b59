#include "core/common/KernelPath.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace rp {

namespace {

// The limit a process starts with: RPROFILE_KERNEL_PATH=plain or avx2 caps it (a benchmark of
// a whole process on the route of an older processor), anything else leaves the processor's.
int StartLimit() {
    const char* v = std::getenv("RPROFILE_KERNEL_PATH");
    if (v && std::strcmp(v, "plain") == 0) return static_cast<int>(TKernelPath::Plain);
    if (v && std::strcmp(v, "avx2") == 0) return static_cast<int>(TKernelPath::Avx2);
    return static_cast<int>(TKernelPath::Avx512);
}

std::atomic<int> gLimit{StartLimit()};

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
