#pragma once
// The code path of the vector kernels (fitting targets, median smoothing), chosen once at run
// time from the processor: the best it offers, within a limit that tests and benchmarks set
// to compare the routes on any machine.
//
//     if (rp::KernelPath() >= rp::TKernelPath::Avx2) { ... AVX2 code ... }
//     rp::LimitKernelPath(rp::TKernelPath::Plain);   // force the plain code (tests)
//
// A process started with RPROFILE_KERNEL_PATH=avx2 (or plain) begins with that limit.
namespace rp {

enum class TKernelPath { Plain = 0, Avx2 = 1, Avx512 = 2 };

// The path the kernels take now: the best the processor offers, within the limit below.
TKernelPath KernelPath();
// "plain", "avx2", "avx512".
const char* KernelPathName(TKernelPath path);
// Caps the path: LimitKernelPath(TKernelPath::Plain) forces the plain code; Avx512 restores
// the processor's choice.
void LimitKernelPath(TKernelPath limit);

}  // namespace rp
