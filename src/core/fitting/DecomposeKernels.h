#pragma once
// The hot loops of the fitting targets, behind three small functions: the sum of lines of the
// decomposition (AccumulateLine), its weighted sum of squared residuals (SquaredResidual) and
// the misfit of one shape against a profile in the single-maximum fits (SquaredMisfit). The
// targets call nothing else per point, so faster kernels change only this file.
//
// Fast sums of symmetric lines for the decomposition target.
//
// The target of a decomposition evaluates every line at every point of the profile, many
// thousands of times per calculation. The rational shapes need a division (and the
// intermediate Cauchy a square root as well) per point, and the divider of the processor is
// what limits their batch evaluation. On processors with AVX-512 these kernels compute the
// reciprocal (and the reciprocal square root) from the processor's 14-bit estimate refined by
// two Newton steps instead, eight points at a time: the values agree with the shapes' own
// evaluation to a few units in the last place (relative error below 1e-15), not bit for bit.
// Elsewhere, and for the shapes without a kernel (Gauss), the lines' own AccumulateBatch is
// used.
#include <cstddef>

#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// y[i] += line(x[i]) for i < n, by a fast kernel when one exists for the line's kind on this
// processor, otherwise by line.AccumulateBatch.
void AccumulateLine(TKV_GetXY_Func& line, const double* x, double* y, size_t n);

// Sum over i < n of w[i] * (y[i] - model[i])^2 (w null: every weight 1).
double SquaredResidual(const double* y, const double* model, const double* w, size_t n);

// Sum over i < n of w[i] * (line(x[i]) - y[i])^2 (w null: every weight 1); `work` is scratch
// of n doubles that receives the line's values.
double SquaredMisfit(TKV_GetXY_Func& line, const double* x, const double* y, const double* w,
                     double* work, size_t n);

// True when the fast kernels run on this processor (AVX-512).
bool FastLineKernels();
// Switches the fast kernels off (true) or back to the processor's choice (false); for tests
// that compare both routes.
void DisableFastLineKernels(bool off);

}  // namespace rp
