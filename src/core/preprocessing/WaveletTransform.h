#pragma once
// Discrete orthogonal wavelet transform with Daubechies filters on vectors of doubles, and
// the wavelet smoothing of a profile: decompose the ordinates, zero every detail and rebuild
// from the coarsest approximation.
#include <string>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace rp {

using TVector = std::vector<double>;

struct TDecomposition {
    int Order = 0;                 // wavelet order N (1 … 10); the filter has 2N coefficients
    int SignalLength = 0;          // length of the decomposed signal
    TVector Approx;                // approximation of the coarsest level
    std::vector<TVector> Details;  // [0] the finest level, the last entry the coarsest
};

// Messages of the transform's failures (what() of the rp::Error it raises).
extern const char* const kWaveletOrderMessage;
extern const char* const kWaveletShortSignalMessage;
extern const char* const kWaveletLengthMessage;

// The ten scaling filters: entry N − 1 holds the 2N coefficients of the extremal-phase
// Daubechies filter with N vanishing moments (db1 = Haar … db10), in Daubechies' order, with
// sum √2 and sum of squares 1.
const std::vector<TVector>& WaveletFilters();

// `levels` analysis steps of `signal` with the filter of `order`.
TDecomposition Decompose(const TVector& signal, int order, int levels);
// Inverse transform from Approx and all Details.
TVector Reconstruct(const TDecomposition& d);
// Sets every detail coefficient of d to 0, then reconstructs.
TVector ReconstructApprox(TDecomposition& d);

// One analysis level: an odd-length input is padded with the mean of its last and first
// samples, the signal is continued periodically, and approx/detail get half the (even)
// length each.
void AnalysisStep(const TVector& x, const TVector& h, TVector& approx, TVector& detail);
// One synthesis level; dropLast removes the sample that padded an odd-length input.
TVector SynthesisStep(const TVector& h, const TVector& a, const TVector& d, bool dropLast);
// w of length n + c: v (zero-padded to n) placed from index c, then its last c samples copied
// to the front.
TVector PeriodicExtend(const TVector& v, int n, int c);

// Wavelet smoothing of a profile of N points: the ordinates followed by one 0 (N + 1 samples)
// are decomposed, every detail is zeroed, and `result` receives (GetX(j) of the source,
// rebuilt sample j) for j < N. Returns the decomposition (its details zeroed). On failure
// `result` is left as it was. (Only the approximations are computed, the same values bit for
// bit as Decompose and ReconstructApprox give.)
TDecomposition WaveletSmoothing(const TKV_GetXY& source, TKV_GetXY& result, int order, int levels);
// The protocol line of a wavelet smoothing: "Вайвлет преобразование (порядок 3, уровней 3)".
std::string WaveletProtocolLine(int order, int levels);

}  // namespace rp
