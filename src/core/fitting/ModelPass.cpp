/*
 * Gathers the sums of a least-squares fit block by block, taking a line into a block where its
 * reach meets the block's range of abscissas. The constructor fixes the blocks and parts once;
 * SumSquares and Normal then build a new TPlan from the model's present parameters and hand it to
 * the part workers, which read it and write into a sum of their own. The dot-product kernels share
 * one order of summation, so the choice of kernel does not reorder the additions.
 * EvaluateWithinReach applies the same reach test without a plan or parts.
 */
#include "core/fitting/ModelPass.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "core/common/KernelPath.h"
#include "core/common/ParallelFor.h"
#include "core/fitting/DecomposeKernels.h"

namespace rp {

namespace {

// Block length and column stride at once: column s starts at J + s * kB even when the last block
// holds fewer points.
constexpr size_t kB = kReachBlock;

// [Position - left, Position + right] of a function's reach; the whole axis when it has
// none (a NaN bound also counts as none).
void ReachOf(const TKV_GetXY_Func& f, double tolerance, double& lo, double& hi) {
    // Preset to infinity, so a side that Reach leaves unset stays unbounded.
    double left = HUGE_VAL, right = HUGE_VAL;
    f.Reach(tolerance, left, right);
    const double p = f.Position();
    lo = std::isnan(left) ? -HUGE_VAL : p - left;
    hi = std::isnan(right) ? HUGE_VAL : p + right;
    // Catches a NaN made by the arithmetic itself, from a NaN position or infinity minus infinity.
    // The line is then worked everywhere instead of being dropped.
    if (std::isnan(lo)) lo = -HUGE_VAL;
    if (std::isnan(hi)) hi = HUGE_VAL;
}

// The range of x[begin .. end-1]; the whole axis when one of them is NaN.
void BlockRange(const double* x, size_t begin, size_t end, double& lo, double& hi) {
    // Starts inverted, so the first point sets both ends.
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (size_t i = begin; i < end; ++i) {
        // std::min and std::max would pass over a NaN in this argument position, and a line could
        // then be skipped at that point. Widening the range sends the whole block to each line
        // instead.
        if (std::isnan(x[i])) {
            lo = -HUGE_VAL;
            hi = HUGE_VAL;
            return;
        }
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
    }
}

// Closed intervals, so touching ends meet: a reach [2, 5] meets a block [5, 9] but not [5.1, 9].
// The negated form also answers true for a NaN bound, which costs time but loses no contribution.
bool Meets(double lo, double hi, double blockLo, double blockHi) {
    return !(blockHi < lo || blockLo > hi);
}

// Horner's scheme from the highest coefficient down: a = {1, 2, 3} at x = 2 goes 3, 8, 17. No
// coefficients give 0.
double Background(const std::vector<double>& a, double x) {
    double b = 0;
    for (size_t c = a.size(); c-- > 0;) b = b * x + a[c];
    return b;
}

// Dot products in one order on every processor: four sums, of the points i = 0, 1, 2 and 3
// modulo 4 (the lanes of an AVX2 register, or two SSE2 registers), added as (s0 + s1) + (s2 +
// s3); products by plain multiplication and addition (no fused multiply-add).
//
// Gram: g[a * count + c] = col(a) . col(c) for c <= a of `count` columns of m values, the
// column k at J + slot[k] * kB; four columns against one at a time, so it is read once.

inline double Lanes(const double* l) {
    // The pairing is part of the result, because rounding can make another order of the same four
    // numbers differ in the last bits. A kernel that ended differently would break the agreement
    // between processors.
    return (l[0] + l[1]) + (l[2] + l[3]);
}

// The last m % 4 products into lanes 0, 1, 2.
inline void Tail(const double* a, const double* b, size_t i, size_t m, double* lane) {
    // i must be a multiple of 4, so that product i + r still belongs to lane r. With m = 10 the
    // body ends at 8 and products 8 and 9 go to lanes 0 and 1.
    for (size_t r = 0; i + r < m; ++r) lane[r] += a[i + r] * b[i + r];
}

// Fills the lower triangle with its diagonal; entries of g above the diagonal are not written, so
// a reader must keep to c <= a.
void GramPlain(const double* J, const size_t* slot, size_t count, size_t m, double* g) {
    // Rounds m down to a multiple of 4, for example 10 to 8; Tail takes the rest.
    const size_t body = m & ~size_t{3};
    for (size_t a = 0; a < count; ++a) {
        const double* ja = J + slot[a] * kB;
        for (size_t c = 0; c <= a; ++c) {
            const double* jc = J + slot[c] * kB;
            double lane[4] = {0, 0, 0, 0};
#if RP_SHAPE_SIMD
            // lo carries lanes 0 and 1, hi lanes 2 and 3, so storing them side by side gives the
            // lane array that the scalar loop below builds.
            __m128d lo = _mm_setzero_pd(), hi = _mm_setzero_pd();
            for (size_t i = 0; i < body; i += 4) {
                lo = _mm_add_pd(lo, _mm_mul_pd(_mm_loadu_pd(ja + i), _mm_loadu_pd(jc + i)));
                hi = _mm_add_pd(hi, _mm_mul_pd(_mm_loadu_pd(ja + i + 2), _mm_loadu_pd(jc + i + 2)));
            }
            _mm_storeu_pd(lane, lo);
            _mm_storeu_pd(lane + 2, hi);
#else
            for (size_t i = 0; i < body; i += 4)
                for (int r = 0; r < 4; ++r) lane[r] += ja[i + r] * jc[i + r];
#endif
            Tail(ja, jc, body, m, lane);
            g[a * count + c] = Lanes(lane);
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells Gram whether GramAvx2 exists in this build.
#define RP_PASS_AVX2 1
// The attribute lets this one function use AVX2 instructions whatever the rest of the build
// targets, so it may run only after a check of the processor, as Gram makes.
__attribute__((target("avx2"))) void GramAvx2(const double* J, const size_t* slot, size_t count,
                                              size_t m, double* g) {
    const size_t body = m & ~size_t{3};
    for (size_t a = 0; a < count; ++a) {
        const double* ja = J + slot[a] * kB;
        size_t c = 0;
        // Takes columns in fours while c + 3 <= a. For a = 6 that is one group, 0 to 3, and
        // columns 4, 5 and 6 go to the single loop below. The test is written with additions
        // because the unsigned a + 1 - 4 would wrap for small a.
        for (; c + 4 <= a + 1; c += 4) {
            const double* jc[4] = {J + slot[c] * kB, J + slot[c + 1] * kB, J + slot[c + 2] * kB,
                                   J + slot[c + 3] * kB};
            // One register per dot product, holding its four lanes. Summing across the four
            // products instead would change the order of addition and with it the rounding.
            __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
            for (size_t i = 0; i < body; i += 4) {
                const __m256d v = _mm256_loadu_pd(ja + i);
                s0 = _mm256_add_pd(s0, _mm256_mul_pd(v, _mm256_loadu_pd(jc[0] + i)));
                s1 = _mm256_add_pd(s1, _mm256_mul_pd(v, _mm256_loadu_pd(jc[1] + i)));
                s2 = _mm256_add_pd(s2, _mm256_mul_pd(v, _mm256_loadu_pd(jc[2] + i)));
                s3 = _mm256_add_pd(s3, _mm256_mul_pd(v, _mm256_loadu_pd(jc[3] + i)));
            }
            double lane[4][4];
            _mm256_storeu_pd(lane[0], s0);
            _mm256_storeu_pd(lane[1], s1);
            _mm256_storeu_pd(lane[2], s2);
            _mm256_storeu_pd(lane[3], s3);
            for (int k = 0; k < 4; ++k) {
                Tail(ja, jc[k], body, m, lane[k]);
                g[a * count + c + static_cast<size_t>(k)] = Lanes(lane[k]);
            }
        }
        for (; c <= a; ++c) {
            const double* jc = J + slot[c] * kB;
            __m256d s = _mm256_setzero_pd();
            for (size_t i = 0; i < body; i += 4)
                s = _mm256_add_pd(s,
                                  _mm256_mul_pd(_mm256_loadu_pd(ja + i), _mm256_loadu_pd(jc + i)));
            double lane[4];
            _mm256_storeu_pd(lane, s);
            Tail(ja, jc, body, m, lane);
            g[a * count + c] = Lanes(lane);
        }
    }
}
#else
#define RP_PASS_AVX2 0
#endif

// Both kernels keep the same lane order, so a change to one must be made in the other too.
void Gram(const double* J, const size_t* slot, size_t count, size_t m, double* g) {
#if RP_PASS_AVX2
    if (KernelPath() >= TKernelPath::Avx2) return GramAvx2(J, slot, count, m, g);
#endif
    GramPlain(J, slot, count, m, g);
}

// a . b in the order of Gram.
double Dot(const double* a, const double* b, size_t m) {
    const size_t body = m & ~size_t{3};
    double lane[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < body; i += 4)
        for (int r = 0; r < 4; ++r) lane[r] += a[i + r] * b[i + r];
    Tail(a, b, body, m, lane);
    return Lanes(lane);
}

// Each of `slots` columns of kB values times w[0 .. m-1].
void Scale(double* __restrict J, size_t slots, const double* __restrict w, size_t m) {
    // Touches the first m values of a column. In a short last block the rest still holds values of
    // an earlier block, which the later sums, also limited to m, do not read.
    for (size_t s = 0; s < slots; ++s)
        for (size_t i = 0; i < m; ++i) J[s * kB + i] *= w[i];
}

// Asks once, at the function's own position, and the answer then stands for the whole axis. The
// buffer has at least one element, so its pointer is usable even for a function without
// parameters.
bool HasAnalyticDerivatives(const TKV_GetXY_Func& f) {
    std::vector<double> d(static_cast<size_t>(std::max(1, f.ParamCount())));
    return f.ParamDerivatives(f.Position(), d.data());
}

}  // namespace

// What one pass needs of the model at its present parameters.
struct TModelPass::TPlan {
    size_t P = 0;
    struct TTerm {
        TKV_GetXY_Func* F = nullptr;
        double VLo = 0, VHi = 0, CLo = 0, CHi = 0;  // value and curvature reach
        bool Analytic = true;
        std::vector<int> Params;   // the parameters the fit moves: free, then derived
        std::vector<long> Target;  // their column, or -1 - k for derived parameter k
    };
    std::vector<TTerm> Terms;
    std::vector<std::vector<double>> Gradient;  // d derived k / d global g
    std::vector<size_t> BackgroundColumn, GlobalColumn;
    bool Serial = false;
};

// Block ranges are taken from x here and not again, so x must keep its values and, like the model,
// y and w, outlive the pass. Parameters may change between calls, since Plan reads them afresh.
TModelPass::TModelPass(const TSumModel& m, const double* x, const double* y, const double* w,
                       size_t n)
    : FM(m), FX(x), FY(y), FW(w) {
    for (size_t b = 0; b < n; b += kB) {
        TBlock k{b, std::min(n, b + kB), 0, 0};
        BlockRange(x, k.Begin, k.End, k.Lo, k.Hi);
        FBlocks.push_back(k);
    }
    // The second limit splits short data with many parameters: 64 parameters reach 2^21 at 32768
    // points, half of kPassPartsFrom.
    const size_t parts =
        n >= kPassPartsFrom || n * m.ParamCount() >= kPassWorkFrom ? kPassParts : 1;
    // Integer division makes the parts join without gap or overlap, as one part's Last is the next
    // one's First. 20 blocks in 16 parts begin at 0, 1, 2, 3, 5 and so on; with fewer blocks than
    // parts some parts are empty and add zero.
    for (size_t k = 0; k < parts; ++k)
        FParts.push_back({FBlocks.size() * k / parts, FBlocks.size() * (k + 1) / parts});
}

// Walks the parameters in theta's order: the free ones term by term, then the background
// coefficients, then the globals. The counter j must advance in just this order, or sums land in
// the wrong columns. Derived parameters take no column. The plan goes stale as soon as a parameter
// changes.
TModelPass::TPlan TModelPass::Plan(const std::vector<size_t>& column, double curvatureReach) const {
    TPlan plan;
    plan.P = FM.ParamCount();
    auto col = [&](size_t j) { return column.empty() ? j : column[j]; };
    size_t j = 0;
    for (const TFitTerm& t : FM.Terms) {
        TPlan::TTerm pt;
        pt.F = t.Func;
        ReachOf(*t.Func, kValueReach, pt.VLo, pt.VHi);
        // The larger tolerance wins, so the curvature test is not asked for a finer reach than the
        // value test. PartNormal tests the value reach first, and a line it skips there has no
        // curvature share either.
        ReachOf(*t.Func, std::max(curvatureReach, kValueReach), pt.CLo, pt.CHi);
        pt.Analytic = HasAnalyticDerivatives(*t.Func);
        for (int i : t.Free) {
            pt.Params.push_back(i);
            pt.Target.push_back(static_cast<long>(col(j++)));
        }
        plan.Terms.push_back(std::move(pt));
    }
    for (size_t c = 0; c < FM.Background.size(); ++c) plan.BackgroundColumn.push_back(col(j++));
    for (size_t g = 0; g < FM.Globals.size(); ++g) plan.GlobalColumn.push_back(col(j++));
    std::vector<double> d(FM.Globals.size());
    for (size_t k = 0; k < FM.Derived.size(); ++k) {
        const TDerivedParam& dp = FM.Derived[k];
        // Cleared for each derived parameter, so a partial derivative that Value does not write
        // counts as 0 and not as the previous parameter's. Without a Value the whole gradient
        // stays 0.
        std::fill(d.begin(), d.end(), 0.0);
        if (dp.Value) dp.Value(FM.Globals.data(), d.data());
        plan.Gradient.push_back(d);
        TPlan::TTerm& pt = plan.Terms.at(dp.Term);
        pt.Params.push_back(dp.Param);
        // The shift by one keeps derived parameter 0 apart from column 0: k = 0, 1, 2 become -1,
        // -2, -3, and PartNormal gets k back by the same formula.
        pt.Target.push_back(-1 - static_cast<long>(k));
    }
    // One such term makes the whole plan serial, because the parts share the function objects.
    // SumSquares follows the flag too, though it takes no differences.
    for (const TPlan::TTerm& pt : plan.Terms) plan.Serial = plan.Serial || !pt.Analytic;
    return plan;
}

double TModelPass::PartSquares(const TPlan& plan, const TPart& part) const {
    double f[kB];
    double s = 0;
    for (size_t b = part.First; b < part.Last; ++b) {
        const TBlock& k = FBlocks[b];
        const size_t m = k.End - k.Begin;
        const double* x = FX + k.Begin;
        for (size_t i = 0; i < m; ++i) f[i] = Background(FM.Background, x[i]);
        for (const TPlan::TTerm& t : plan.Terms)
            if (Meets(t.VLo, t.VHi, k.Lo, k.Hi)) AccumulateLine(*t.F, x, f, m);
        // A null FW is passed on as null; shifted by k.Begin it would no longer show that there
        // are no weights.
        s += SquaredResidual(FY + k.Begin, f, FW ? FW + k.Begin : nullptr, m);
    }
    return s;
}

// Needs y: unlike Normal, this path has no branch for a null FY.
double TModelPass::SumSquares() const {
    const TPlan plan = Plan({}, kValueReach);
    std::vector<double> part(FParts.size());
    auto work = [&](size_t k) { part[k] = PartSquares(plan, FParts[k]); };
    if (plan.Serial)
        for (size_t k = 0; k < FParts.size(); ++k) work(k);
    else
        ParallelFor(FParts.size(), work);
    double s = 0;
    for (double v : part) s += v;
    return s;
}

// Adds its blocks' shares to ne, which the caller must have Reset to plan.P. A slot is a Jacobian
// column of the present block, and slotColumn gives its column in theta. With two background
// coefficients and one global, slots 0 to 2 are fixed; the first line that reaches the block and
// has three free parameters takes 3 to 5. A line that misses the block takes none, so the Gram
// matrix stays small.
void TModelPass::PartNormal(const TPlan& plan, const TPart& part, TNormalEquations& ne) const {
    const size_t p = plan.P, backgrounds = plan.BackgroundColumn.size();
    const size_t globals = plan.GlobalColumn.size(), fixedSlots = backgrounds + globals;
    double f[kB], r[kB], sw[kB];
    // The block's Jacobian of the model times sqrt(w), kB values a slot: the background and
    // the globals first, then the free parameters of the lines that reach the block. D: one
    // line's derivatives by all its parameters.
    std::vector<double> J(p * kB), D, d;
    std::vector<size_t> slotColumn(plan.BackgroundColumn);
    slotColumn.insert(slotColumn.end(), plan.GlobalColumn.begin(), plan.GlobalColumn.end());
    std::vector<char> curved(fixedSlots, 1);
    std::vector<size_t> curvedSlots;
    std::vector<double> gram;
    for (size_t b = part.First; b < part.Last; ++b) {
        const TBlock& k = FBlocks[b];
        const size_t m = k.End - k.Begin;
        const double* x = FX + k.Begin;
        // Drops the line slots of the previous block. slotColumn and curved must stay equally
        // long, since both are indexed by slot.
        slotColumn.resize(fixedSlots);
        curved.resize(fixedSlots);
        for (size_t i = 0; i < m; ++i) {
            f[i] = Background(FM.Background, x[i]);
            // The root, because the weight enters through products of two scaled values: w = 4
            // gives 2, a residual of 3 becomes 6, and its square 36 is 4 * 9.
            sw[i] = FW ? std::sqrt(FW[k.Begin + i]) : 1.0;
            double power = 1;
            for (size_t c = 0; c < backgrounds; ++c, power *= x[i]) J[c * kB + i] = power;
        }
        // The globals' slots are added to by several lines and so must start at 0; the other slots
        // are overwritten.
        std::fill(J.begin() + static_cast<std::ptrdiff_t>(backgrounds * kB),
                  J.begin() + static_cast<std::ptrdiff_t>(fixedSlots * kB), 0.0);
        for (const TPlan::TTerm& t : plan.Terms) {
            if (!Meets(t.VLo, t.VHi, k.Lo, k.Hi)) continue;
            TKV_GetXY_Func& fn = *t.F;
            D.resize(static_cast<size_t>(std::max(1, fn.ParamCount())) * kB);
            // The fallback adds the line to f itself, so a false return must leave f unchanged, or
            // the line would count twice.
            if (!fn.AccumulateWithDerivatives(x, m, f, D.data(), kB)) {
                AccumulateLine(fn, x, f, m);
                if (t.Analytic) {
                    d.resize(D.size() / kB);
                    for (size_t i = 0; i < m; ++i) {
                        fn.ParamDerivatives(x[i], d.data());
                        for (size_t c = 0; c < d.size(); ++c) D[c * kB + i] = d[c];
                    }
                } else {
                    // Differences are taken for the parameters the fit moves. Other columns of D
                    // may hold leftovers, but the loop below reads the same list of parameters.
                    for (int pi : t.Params)
                        CentralDifference(fn, pi, x, m, D.data() + static_cast<size_t>(pi) * kB);
                }
            }
            const char inCurvature = Meets(t.CLo, t.CHi, k.Lo, k.Hi) ? 1 : 0;
            for (size_t c = 0; c < t.Params.size(); ++c) {
                const double* dc = D.data() + static_cast<size_t>(t.Params[c]) * kB;
                if (t.Target[c] >= 0) {
                    // A free parameter: a slot of its own.
                    std::copy(dc, dc + m, J.data() + slotColumn.size() * kB);
                    // Claims the slot just filled. The copy used slotColumn.size() as its index,
                    // so the push must come after it.
                    slotColumn.push_back(static_cast<size_t>(t.Target[c]));
                    curved.push_back(inCurvature);
                } else {
                    // A derived one: the chain rule into the globals' slots.
                    const std::vector<double>& g =
                        plan.Gradient[static_cast<size_t>(-1 - t.Target[c])];
                    // For a derived parameter 2 * g0 + g1 the gradient is (2, 1), so a derivative
                    // of 0.5 adds 1 to the first global's slot and 0.5 to the second's.
                    for (size_t e = 0; e < globals; ++e) {
                        double* je = J.data() + (backgrounds + e) * kB;
                        for (size_t i = 0; i < m; ++i) je[i] += dc[i] * g[e];
                    }
                }
            }
        }
        const size_t slots = slotColumn.size();
        // Done once, after the derived parameters have been summed into the globals' slots.
        // Without weights sw is 1 and the step is skipped.
        if (FW) Scale(J.data(), slots, sw, m);
        if (FY) {
            for (size_t i = 0; i < m; ++i) r[i] = sw[i] * (FY[k.Begin + i] - f[i]);
            ne.SumSquares += Dot(r, r, m);
            // r = sqrt(w) (y - model): d r / d theta = -(the slots).
            for (size_t s = 0; s < slots; ++s) ne.G[slotColumn[s]] -= Dot(J.data() + s * kB, r, m);
        }
        // J^T J over the curved slots.
        curvedSlots.clear();
        // A slot beyond its curvature reach has already given its share to G and is left out of
        // J^T J alone.
        for (size_t a = 0; a < slots; ++a)
            if (curved[a]) curvedSlots.push_back(a);
        const size_t count = curvedSlots.size();
        gram.resize(count * count);
        Gram(J.data(), curvedSlots.data(), count, m, gram.data());
        for (size_t a = 0; a < count; ++a) {
            const size_t ca = slotColumn[curvedSlots[a]];
            for (size_t c = 0; c <= a; ++c) {
                const size_t cc = slotColumn[curvedSlots[c]];
                // The caller's column order may turn a pair round, so the larger index becomes the
                // row: columns 2 and 5 go to A[5 * p + 2], whichever slot came first.
                ne.A[std::max(ca, cc) * p + std::min(ca, cc)] += gram[a * count + c];
            }
        }
    }
}

void TModelPass::Normal(TNormalEquations& ne, const std::vector<size_t>& column,
                        double curvatureReach) const {
    const TPlan plan = Plan(column, curvatureReach);
    ne.Reset(plan.P);
    if (FParts.size() == 1) {
        PartNormal(plan, FParts[0], ne);
        return;
    }
    // Parts running at once must not add into one matrix, so each has its own. A single part
    // writes straight into ne.
    std::vector<TNormalEquations> part(FParts.size());
    auto work = [&](size_t k) {
        part[k].Reset(plan.P);
        PartNormal(plan, FParts[k], part[k]);
    };
    if (plan.Serial)
        for (size_t k = 0; k < FParts.size(); ++k) work(k);
    else
        ParallelFor(FParts.size(), work);
    for (const TNormalEquations& e : part) {
        for (size_t i = 0; i < ne.A.size(); ++i) ne.A[i] += e.A[i];
        for (size_t i = 0; i < ne.G.size(); ++i) ne.G[i] += e.G[i];
        ne.SumSquares += e.SumSquares;
    }
}

void CentralDifference(TKV_GetXY_Func& f, int param, const double* x, size_t n, double* d) {
    std::vector<double> up(n), down(n);
    // The step grows with the value but has a floor: 200 gives 2e-4, while 0.01 and 0 both give
    // 1e-6.
    const double v = f.GetParam(param), h = 1e-6 * std::max(1.0, std::fabs(v));
    f.SetParam(param, v + h);
    f.EvaluateBatch(x, up.data(), n);
    f.SetParam(param, v - h);
    f.EvaluateBatch(x, down.data(), n);
    // Sets the saved value instead of adding h back, which could round to a neighbouring number.
    f.SetParam(param, v);
    for (size_t i = 0; i < n; ++i) d[i] = (up[i] - down[i]) / (2 * h);
}

// Reaches are worked out once for the call and tested against each block. y is overwritten, so its
// old contents do not matter, but it must not overlap x, which the lines read after the background
// is stored.
void EvaluateWithinReach(const TSumModel& m, const double* x, double* y, size_t n) {
    std::vector<std::pair<double, double>> reach;
    for (const TFitTerm& t : m.Terms) {
        double lo = 0, hi = 0;
        ReachOf(*t.Func, kValueReach, lo, hi);
        reach.emplace_back(lo, hi);
    }
    for (size_t b = 0; b < n; b += kB) {
        const size_t e = std::min(n, b + kB);
        double lo = 0, hi = 0;
        BlockRange(x, b, e, lo, hi);
        for (size_t i = b; i < e; ++i) y[i] = Background(m.Background, x[i]);
        for (size_t k = 0; k < m.Terms.size(); ++k)
            if (Meets(reach[k].first, reach[k].second, lo, hi))
                AccumulateLine(*m.Terms[k].Func, x + b, y + b, e - b);
    }
}

}  // namespace rp
