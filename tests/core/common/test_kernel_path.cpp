/*
 * Checks that the kernel path is the best one the processor flags allow, capped by a limit that
 * stays set between calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "core/common/KernelPath.h"

namespace {

using rp::TKernelPath;

// A flag of the processor as the kernel of the system lists it.
bool CpuFlag(const std::string& flag) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The first line starting with "flags" decides; without one, or without the file, the
        // answer is false.
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string w;
        while (words >> w)
            if (w == flag) return true;
        return false;
    }
    return false;
}

}  // namespace

TEST(KernelPath, PathFollowsTheProcessorWithinTheLimit) {
    rp::LimitKernelPath(TKernelPath::Plain);
    EXPECT_EQ(rp::KernelPath(), TKernelPath::Plain);
    EXPECT_STREQ(rp::KernelPathName(rp::KernelPath()), "plain");
    rp::LimitKernelPath(TKernelPath::Avx512);
#if defined(__x86_64__) && defined(__linux__)
    const TKernelPath expected = CpuFlag("avx512f") ? TKernelPath::Avx512
                                 : CpuFlag("avx2")  ? TKernelPath::Avx2
                                                    : TKernelPath::Plain;
    EXPECT_EQ(rp::KernelPath(), expected) << rp::KernelPathName(rp::KernelPath());
    rp::LimitKernelPath(TKernelPath::Avx2);
    // Taking the minimum relies on the enumerators rising from Plain through Avx2 to Avx512.
    EXPECT_EQ(rp::KernelPath(), std::min(expected, TKernelPath::Avx2));
    // Lifts the cap again, so it does not carry over to later tests in the process.
    rp::LimitKernelPath(TKernelPath::Avx512);
#endif
}
