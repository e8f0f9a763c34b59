#pragma once
// The hot loops of the fitting targets, behind a few small functions: the sum of lines of the
// decomposition (AccumulateLine, or AccumulateLineWithinReach for a line taken only where it
// is not negligible), its weighted sum of squared residuals (SquaredResidual) and the misfit
// of one shape against a profile in the single-maximum fits (SquaredMisfit). The targets call
// nothing else per point, so faster kernels change only this file.
//
// The code path is chosen at run time from the processor (core/common/KernelPath.h):
// - Avx2: four points at a time with the processor's exact division and square root and the
//   shapes' own operations in their order (no fused multiply-add), so every line value equals
//   the shape's own evaluation bit for bit. The sums of squares are taken in eight
//   interleaved partial sums instead of one running sum: they agree with the plain sums to
//   rounding (relative 1e-15 on profiles of a million points). SquaredMisfit evaluates and
//   sums in one pass and leaves `work` alone.
// - Avx512: as Avx2, except that the sum of symmetric lines takes the reciprocal (and the
//   reciprocal square root) from the processor's 14-bit estimate refined by two Newton steps,
//   eight points at a time: those values agree with the shapes' own evaluation to a few units
//   in the last place (relative error below 1e-15), not bit for bit.
// - Plain: the lines' own AccumulateBatch / EvaluateBatch and one running sum.
// Shapes without a kernel (Gauss, Pearson VII, compound profiles) take the plain evaluation
// on every path.
//
// A misfit over kMisfitPartsFrom points or more (a profile of a million points, fitted
// thousands of times) is summed in kMisfitParts fixed parts on the calling thread and the
// helper threads of core/common/ParallelFor.h, the parts added in their order: its value
// does not depend on how many threads there are.
#include <cstddef>

#include "core/common/KernelPath.h"
#include "core/model/UKV_GetXY_Func.h"

namespace rp {

// y[i] += line(x[i]) for i < n.
void AccumulateLine(TKV_GetXY_Func& line, const double* x, double* y, size_t n);

// The same for a line evaluated only within its reach (TKV_GetXY_Func::Reach with
// `tolerance`): with x ascending, the points beyond it on either side are left out (found by
// bisection); with x in any other order every point is taken, as by AccumulateLine.
void AccumulateLineWithinReach(TKV_GetXY_Func& line, const double* x, double* y, size_t n,
                               bool ascending, double tolerance);

// Sum over i < n of w[i] * (y[i] - model[i])^2 (w null: every weight 1).
double SquaredResidual(const double* y, const double* model, const double* w, size_t n);

inline constexpr size_t kMisfitPartsFrom = 131072;
inline constexpr size_t kMisfitParts = 16;

// Sum over i < n of w[i] * (line(x[i]) - y[i])^2 (w null: every weight 1); `work` is scratch
// of n doubles that may receive the line's values.
double SquaredMisfit(TKV_GetXY_Func& line, const double* x, const double* y, const double* w,
                     double* work, size_t n);

}  // namespace rp
