#pragma once
// One pass of a sum model (SumModel.h) over the points of a fit: the weighted sum of squares,
// or the normal equations J^T W J, J^T W r, each line taken only within its reach. The points
// go in blocks of kReachBlock (a line whose reach misses a block is skipped there) and, from
// kPassPartsFrom points or kPassWorkFrom points times parameters on, in kPassParts fixed parts
// on the threads of core/common/ParallelFor.h; the parts' sums are added in their order, so a
// pass gives the same bits however many threads work it. A model with a function that has no
// analytic derivatives is worked on the calling thread (its differences move the function).
//
//     rp::TModelPass pass(m, x, y, w, n);         // referenced, not copied
//     double wssr = pass.SumSquares();              // at the model's present parameters
//     rp::TNormalEquations ne;
//     pass.Normal(ne, {}, rp::kCurvatureReach);     // theta's order
#include <cstddef>
#include <vector>

#include "core/fitting/SumModel.h"
#include "core/lsq/LeastSquares.h"

namespace rp {

inline constexpr size_t kPassPartsFrom = 65536;
inline constexpr size_t kPassWorkFrom = size_t{1} << 21;
inline constexpr size_t kPassParts = 16;

class TModelPass {
  public:
    // y may be null (Normal then forms J^T W J alone); w null: every weight 1.
    TModelPass(const TSumModel& m, const double* x, const double* y, const double* w, size_t n);

    // sum w (y - model)^2.
    double SumSquares() const;
    // The normal equations of r = sqrt(w) (y - model): theta's parameter j in row and column
    // column[j] (empty: j), J^T W J from each line within curvatureReach of its height, J^T W r
    // and the sum of squares from each line within its value's reach. ne is Reset here.
    void Normal(TNormalEquations& ne, const std::vector<size_t>& column,
                double curvatureReach) const;

  private:
    struct TBlock {
        size_t Begin, End;
        double Lo, Hi;  // the abscissas' range (-inf, +inf when one is NaN)
    };
    struct TPart {
        size_t First, Last;  // blocks
    };
    struct TPlan;

    TPlan Plan(const std::vector<size_t>& column, double curvatureReach) const;
    double PartSquares(const TPlan& plan, const TPart& part) const;
    void PartNormal(const TPlan& plan, const TPart& part, TNormalEquations& ne) const;

    const TSumModel& FM;
    const double *FX, *FY, *FW;
    std::vector<TBlock> FBlocks;
    std::vector<TPart> FParts;
};

// d[i] = d f(x[i]) / d GetParam(param) by central differences of the function alone (step
// 1e-6 of the value, at least 1e-6), the function put back exactly as it was.
void CentralDifference(TKV_GetXY_Func& f, int param, const double* x, size_t n, double* d);

// y[i] = the model at x[i], each line within its reach, the points in blocks of kReachBlock.
void EvaluateWithinReach(const TSumModel& m, const double* x, double* y, size_t n);

}  // namespace rp
