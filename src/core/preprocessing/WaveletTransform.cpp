#include "core/preprocessing/WaveletTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/preprocessing/ArrayIO.h"

namespace rp {

const char* const kWaveletOrderMessage = "Недопустимый порядок вейвлета";
const char* const kWaveletShortSignalMessage = "Длина сигнала не может быть меньше длины фильтра";
const char* const kWaveletLengthMessage =
    "Длина восстановленного сигнала не соответствует исходному";

namespace {

// Daubechies scaling filters db1 … db10 normalised to sum 1, in Daubechies' order (the
// minimum-phase factor first). Computed by spectral factorisation of the half-band
// polynomial in 60-digit arithmetic and rounded to 21 digits.
const std::vector<TVector>& NormalisedTable() {
    static const std::vector<TVector> table = {
        {0.5, 0.5},
        {0.341506350946109661691, 0.591506350946109661691, 0.158493649053890338309,
         -0.0915063509461096616909},
        {0.235233603892081840377, 0.57055845791572181288, 0.325182500263116264253,
         -0.0954672077841636807533, -0.0604161041551981046301, 0.0249087498684418678733},
        {0.162901714025649174137, 0.505472857545914431441, 0.446100069123379811586,
         -0.0197875131178223215477, -0.132253583684519868026, 0.0218081502370886263289,
         0.0232518005354908823027, -0.00749349466518073622256},
        {0.113209491291779178824, 0.426971771352514166224, 0.512163472129598536617,
         0.0978834806739046740286, -0.171328357691467443224, -0.0228005659417736487424,
         0.0548513293210668235221, -0.00441340005417912727215, -0.00889593505097709573975,
         0.0023587139695339357624},
        {0.0788712160014507083607, 0.349751907037617831056, 0.531131879940868984548,
         0.222915661465017756274, -0.159993299446061394942, -0.0917590320301475761332,
         0.0689440464873722988053, 0.0194616048541646641434, -0.0223318741650945346284,
         0.000391625576148577887706, 0.00337803118146393785689, -0.000761766902801253227606},
        {0.0550497153728118488913, 0.280395641812762562712, 0.515574245818098668122,
         0.332186241105539674237, -0.101756911231346242487, -0.158417505640332839377,
         0.0504232325046940869026, 0.0570017225798715763166, -0.0268912262948454387632,
         -0.0117199707821032885719, 0.00887489618968076391986, 0.000303757497701069354265,
         -0.00127395235909368658542, 0.00025011342656124532863},
        {0.0384778110540762365861, 0.221233623576124919862, 0.477743075213873695581,
         0.413908266211195892908, -0.0111928676668802177411, -0.20082931639048905042,
         0.000334097046220118780474, 0.0910381784236577454313, -0.012281950522848409256,
         -0.0311751033251394281356, 0.00988607964835075897813, 0.00618442240981592236745,
         -0.00344385962844180908391, -0.000277002274479389322377, 0.000477614855649626154902,
         -0.0000830686306866126906162},
        {0.0269251747946628001469, 0.172417151906977942011, 0.427674532179707566295,
         0.464772857183147340123, 0.0941847747531837790833, -0.207375880900938492344,
         -0.0684767745123830986038, 0.105034171139506192155, 0.0217263377306145436162,
         -0.0478236320600970260942, 0.000177446406616518914313, 0.0158120829262558630125,
         -0.00333981011313857748224, -0.00302748028754506593317, 0.00130648364024724569789,
         0.000162907335676092213045, -0.00017816487951077766751, 0.0000278227570171548578273},
        {0.0188585787961206888853,    0.133061091396920894917,      0.372787535743233384889,
         0.486814055366819945683,     0.198818870884508689511,      -0.176668100897056300249,
         -0.138554939360483152856,    0.0900637242666966663428,     0.0658014935505350073237,
         -0.0504832855983897170697,   -0.020829624043800806981,     0.023484907048698560846,
         0.00255021848390723873267,   -0.00758950116792824939384,   0.000986662682481602594134,
         0.00140884329509733810573,   -0.000484973919928205481485,  -0.0000823545030453889775516,
         0.0000661771834255533831844, -0.00000937920781375020416856},
    };
    return table;
}

}  // namespace

const std::vector<TVector>& WaveletFilters() {
    static const std::vector<TVector> filters = [] {
        std::vector<TVector> f = NormalisedTable();
        const double root2 = std::sqrt(2.0);
        for (TVector& row : f)
            for (double& c : row) c *= root2;
        return f;
    }();
    return filters;
}

namespace {

const TVector& FilterOfOrder(int order) {
    if (order < 1 || order > 10) throw Error(Tr(kWaveletOrderMessage));
    return WaveletFilters()[static_cast<size_t>(order - 1)];
}

// The kernels work on blocks of outputs: one loop over the block whose body sums every tap
// of an output in registers (the tap loops are unrolled, the filter length being a template
// constant), which the compiler turns into vector code over neighbouring outputs. Every
// output sums its terms in the order of the formulas (from 0, tap by tap from the first), so
// the results are those of the straightforward loops bit for bit. Outputs are written in
// place; the smoothing computes no details at all (they would be zeroed), and reads the
// profile's ordinates where they are.
constexpr size_t kBlock = 256;

// approx[i] = Σ_m e[2i+m]·h[m]; detail[i] = Σ_k (e[2i+2k]·h[F−1−2k] − e[2i+2k+1]·h[F−2−2k]),
// for i < m, read from e (no details without WithDetail). A block first splits its input
// into even and odd samples, so every pass reads contiguous values.
template <int F, bool WithDetail>
void AnalysisKernel(const double* e, const double* h, size_t m, double* approx, double* detail) {
    constexpr int H = F / 2;
    double hc[F];
    for (int i = 0; i < F; ++i) hc[i] = h[i];
    size_t i0 = 0;
    for (; i0 + kBlock <= m; i0 += kBlock) {
        const double* p = e + 2 * i0;
        double ev[kBlock + H], od[kBlock + H];
        for (size_t t = 0; t < kBlock + H - 1; ++t) {
            ev[t] = p[2 * t];
            od[t] = p[2 * t + 1];
        }
        double* sa = approx + i0;
        for (size_t i = 0; i < kBlock; ++i) {
            double a = 0.0 + ev[i] * hc[0];
            a += od[i] * hc[1];
            for (int k = 1; k < H; ++k) {
                a += ev[i + k] * hc[2 * k];
                a += od[i + k] * hc[2 * k + 1];
            }
            sa[i] = a;
        }
        if (WithDetail) {
            double* sd = detail + i0;
            for (size_t i = 0; i < kBlock; ++i) {
                double d = 0.0 + (ev[i] * hc[F - 1] - od[i] * hc[F - 2]);
                for (int k = 1; k < H; ++k)
                    d += ev[i + k] * hc[F - 1 - 2 * k] - od[i + k] * hc[F - 2 - 2 * k];
                sd[i] = d;
            }
        }
    }
    for (size_t i = i0; i < m; ++i) {
        const double* p = e + 2 * i;
        double sa = 0.0;
        for (int k = 0; k < F; ++k) sa += p[k] * hc[k];
        approx[i] = sa;
        if (WithDetail) {
            double sd = 0.0;
            for (int k = 0; k < H; ++k)
                sd += p[2 * k] * hc[F - 1 - 2 * k] - p[2 * k + 1] * hc[F - 2 - 2 * k];
            detail[i] = sd;
        }
    }
}

// Any other even filter length (filters outside the table): the formulas as they stand.
void AnalysisGeneric(size_t f, const double* e, const double* h, size_t m, double* approx,
                     double* detail) {
    for (size_t i = 0; i < m; ++i) {
        const double* p = e + 2 * i;
        double sa = 0, sd = 0;
        for (size_t k = 0; k < f; ++k) sa += p[k] * h[k];
        approx[i] = sa;
        if (detail) {
            for (size_t k = 0; k < f / 2; ++k)
                sd += p[2 * k] * h[f - 1 - 2 * k] - p[2 * k + 1] * h[f - 2 - 2 * k];
            detail[i] = sd;
        }
    }
}

template <int F>
void AnalysisOf(const double* e, const double* h, size_t m, double* approx, double* detail) {
    if (detail)
        AnalysisKernel<F, true>(e, h, m, approx, detail);
    else
        AnalysisKernel<F, false>(e, h, m, approx, nullptr);
}

// m outputs from e; detail none: the approximation alone.
void Analysis(size_t f, const double* e, const double* h, size_t m, double* approx,
              double* detail) {
    switch (f) {
        case 2:
            return AnalysisOf<2>(e, h, m, approx, detail);
        case 4:
            return AnalysisOf<4>(e, h, m, approx, detail);
        case 6:
            return AnalysisOf<6>(e, h, m, approx, detail);
        case 8:
            return AnalysisOf<8>(e, h, m, approx, detail);
        case 10:
            return AnalysisOf<10>(e, h, m, approx, detail);
        case 12:
            return AnalysisOf<12>(e, h, m, approx, detail);
        case 14:
            return AnalysisOf<14>(e, h, m, approx, detail);
        case 16:
            return AnalysisOf<16>(e, h, m, approx, detail);
        case 18:
            return AnalysisOf<18>(e, h, m, approx, detail);
        case 20:
            return AnalysisOf<20>(e, h, m, approx, detail);
        default:
            return AnalysisGeneric(f, e, h, m, approx, detail);
    }
}

// The signal of one analysis level: n samples at `data`, and, for the smoothing's first
// level, one 0 after them.
struct TSignal {
    const double* data;
    size_t n;
    bool zeroAfter = false;
    size_t Length() const { return n + (zeroAfter ? 1 : 0); }
    double At(size_t p) const { return p < n ? data[p] : 0.0; }
};

// The outputs of one analysis level: an odd-length input is padded with the mean of its last
// and first samples, the signal is continued periodically, and approx (and detail, unless
// none) get half the (even) length each. Outputs whose window lies inside the samples read
// them in place; the last few read the extended signal, built only for that tail.
void AnalysisLevel(const TSignal& x, const TVector& h, double* approx, double* detail) {
    const size_t l = x.Length();
    const size_t f = h.size();
    const size_t l2 = l % 2 ? l + 1 : l;
    const size_t m = l2 / 2;
    const size_t inside = std::min(m, x.n >= f ? (x.n - f) / 2 + 1 : 0);
    Analysis(f, x.data, h.data(), inside, approx, detail);
    const size_t start = 2 * inside;
    TVector tail(l2 + f - 2 - start);
    for (size_t t = 0; t < tail.size(); ++t) {
        const size_t p = start + t;
        tail[t] = p < l ? x.At(p) : (p < l2 ? (x.At(l - 1) + x.At(0)) / 2 : x.At(p - l2));
    }
    Analysis(f, tail.data(), h.data(), m - inside, approx + inside,
             detail ? detail + inside : nullptr);
}

size_t AnalysisLength(size_t l) {
    return (l + 1) / 2;
}

// The outputs y[2i] and y[2i+1] from a + i and d + i (filter coefficients hc).
template <int F, bool WithDetail>
inline void SynthesisPair(const double* a, const double* d, const double* hc, double& even,
                          double& odd) {
    double e = 0.0, o = 0.0;
    for (int j = 0; j < F / 2; ++j) {
        if (WithDetail) {
            e += a[j] * hc[F - 2 - 2 * j] + d[j] * hc[2 * j + 1];
            o += a[j] * hc[F - 1 - 2 * j] - d[j] * hc[2 * j];
        } else {
            e += a[j] * hc[F - 2 - 2 * j];
            o += a[j] * hc[F - 1 - 2 * j];
        }
    }
    even = e;
    odd = o;
}

// y[2i] = Σ_j (A[i+j]·h[F−2−2j] + D[i+j]·h[2j+1]); y[2i+1] = Σ_j (A[i+j]·h[F−1−2j] −
// D[i+j]·h[2j]), for n pairs read from a and d, written to y. Without details the D terms
// (all zero) are left out.
template <int F, bool WithDetail>
void SynthesisKernel(const double* a, const double* d, const double* h, size_t n, double* y) {
    double hc[F];
    for (int i = 0; i < F; ++i) hc[i] = h[i];
    size_t i0 = 0;
    for (; i0 + kBlock <= n; i0 += kBlock) {
        const double* pa = a + i0;
        const double* pd = WithDetail ? d + i0 : nullptr;
        double s0[kBlock], s1[kBlock];
        for (size_t i = 0; i < kBlock; ++i)
            SynthesisPair<F, WithDetail>(pa + i, WithDetail ? pd + i : nullptr, hc, s0[i], s1[i]);
        double* out = y + 2 * i0;
        for (size_t i = 0; i < kBlock; ++i) {
            out[2 * i] = s0[i];
            out[2 * i + 1] = s1[i];
        }
    }
    for (size_t i = i0; i < n; ++i)
        SynthesisPair<F, WithDetail>(a + i, WithDetail ? d + i : nullptr, hc, y[2 * i],
                                     y[2 * i + 1]);
}

template <bool WithDetail>
void SynthesisGeneric(int f, const double* a, const double* d, const double* h, size_t n,
                      double* y) {
    const int half = f / 2;
    for (size_t i = 0; i < n; ++i) {
        double s0 = 0, s1 = 0;
        for (int j = 0; j < half; ++j) {
            if (WithDetail) {
                s0 += a[i + j] * h[f - 2 - 2 * j] + d[i + j] * h[2 * j + 1];
                s1 += a[i + j] * h[f - 1 - 2 * j] - d[i + j] * h[2 * j];
            } else {
                s0 += a[i + j] * h[f - 2 - 2 * j];
                s1 += a[i + j] * h[f - 1 - 2 * j];
            }
        }
        y[2 * i] = s0;
        y[2 * i + 1] = s1;
    }
}

template <bool WithDetail>
void Synthesis(int f, const double* a, const double* d, const double* h, size_t n, double* y) {
    switch (f) {
        case 2:
            return SynthesisKernel<2, WithDetail>(a, d, h, n, y);
        case 4:
            return SynthesisKernel<4, WithDetail>(a, d, h, n, y);
        case 6:
            return SynthesisKernel<6, WithDetail>(a, d, h, n, y);
        case 8:
            return SynthesisKernel<8, WithDetail>(a, d, h, n, y);
        case 10:
            return SynthesisKernel<10, WithDetail>(a, d, h, n, y);
        case 12:
            return SynthesisKernel<12, WithDetail>(a, d, h, n, y);
        case 14:
            return SynthesisKernel<14, WithDetail>(a, d, h, n, y);
        case 16:
            return SynthesisKernel<16, WithDetail>(a, d, h, n, y);
        case 18:
            return SynthesisKernel<18, WithDetail>(a, d, h, n, y);
        case 20:
            return SynthesisKernel<20, WithDetail>(a, d, h, n, y);
        default:
            return SynthesisGeneric<WithDetail>(f, a, d, h, n, y);
    }
}

void PeriodicExtendInto(const TVector& v, size_t n, size_t c, TVector& w) {
    w.assign(n + c, 0.0);
    const size_t b = std::min(v.size(), n);
    for (size_t i = 0; i < b; ++i) w[c + i] = v[i];
    // Ascending copy: each source index n + i lies beyond every index written so far.
    for (size_t i = 0; i < c; ++i) w[i] = w[n + i];
}

// Pairs [begin, end) of one synthesis level into out (pair `begin` first): the extended vectors
// are a and d shifted by c with their last c samples in front, so pairs from c on read a and d
// in place and only the first c read the wrapped samples (wa, wd: 2c values each).
void SynthesisPairs(int f, const double* wa, const double* wd, const double* a, const double* d,
                    const double* h, size_t c, size_t begin, size_t end, double* out) {
    const size_t first = begin;
    const bool withDetail = d != nullptr;
    auto run = [&](const double* pa, const double* pd, size_t pairs, double* out) {
        if (withDetail)
            Synthesis<true>(f, pa, pd, h, pairs, out);
        else
            Synthesis<false>(f, pa, nullptr, h, pairs, out);
    };
    if (begin < c) {
        const size_t stop = std::min(end, c);
        run(wa + begin, withDetail ? wd + begin : nullptr, stop - begin, out);
        begin = stop;
    }
    if (begin < end)
        run(a + begin - c, withDetail ? d + begin - c : nullptr, end - begin,
            out + 2 * (begin - first));
}

// One synthesis level from a and d (d none: all zero) of n samples each, its first `count`
// outputs (at most 2n) into y.
void SynthesisLevel(const TVector& h, const double* a, const double* d, size_t n, double* y,
                    size_t count) {
    const size_t c = h.size() / 2 - 1;
    const int fi = static_cast<int>(h.size());
    if (n < c) {
        // Shorter than the filter's reach: the vectors extended periodically in full.
        TVector A, D, full(2 * n);
        PeriodicExtendInto(TVector(a, a + n), n, c, A);
        if (d) {
            PeriodicExtendInto(TVector(d, d + n), n, c, D);
            Synthesis<true>(fi, A.data(), D.data(), h.data(), n, full.data());
        } else {
            Synthesis<false>(fi, A.data(), nullptr, h.data(), n, full.data());
        }
        std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(count), y);
        return;
    }
    TVector wa(2 * c), wd(d ? 2 * c : 0);
    for (size_t p = 0; p < 2 * c; ++p) {
        wa[p] = p < c ? a[n - c + p] : a[p - c];
        if (d) wd[p] = p < c ? d[n - c + p] : d[p - c];
    }
    const size_t pairs = count / 2;
    SynthesisPairs(fi, wa.data(), wd.data(), a, d, h.data(), c, 0, pairs, y);
    if (count % 2) {  // the even output of one more pair
        double last[2];
        SynthesisPairs(fi, wa.data(), wd.data(), a, d, h.data(), c, pairs, pairs + 1, last);
        y[count - 1] = last[0];
    }
}

TVector SynthesisImpl(const TVector& h, const TVector& a, const TVector& d, bool dropLast,
                      bool withDetail) {
    const size_t n = std::max(a.size(), d.size());
    if (a.size() != n || (withDetail && d.size() != n)) {
        // Vectors of two lengths: the shorter one zero-padded, as the formulas read it.
        TVector A(a), D(withDetail ? d : TVector());
        A.resize(n, 0.0);
        if (withDetail) D.resize(n, 0.0);
        return SynthesisImpl(h, A, D, dropLast, withDetail);
    }
    TVector y(2 * n);
    SynthesisLevel(h, a.data(), withDetail ? d.data() : nullptr, n, y.data(), y.size());
    if (dropLast && !y.empty()) y.pop_back();
    return y;
}

// Whether the synthesis of the level below `level` drops its last output (the sample that
// padded an odd-length input).
bool DropsLast(const TDecomposition& d, size_t level) {
    return level > 0 ? (d.Details[level - 1].size() % 2 == 1) : (d.SignalLength % 2 != 0);
}

TVector ReconstructImpl(const TDecomposition& d, bool withDetail) {
    const TVector& h = FilterOfOrder(d.Order);
    TVector y = d.Approx;
    for (size_t level = d.Details.size(); level-- > 0;)
        y = SynthesisImpl(h, y, d.Details[level], DropsLast(d, level), withDetail);
    if (y.size() != static_cast<size_t>(std::max(d.SignalLength, 0)) || d.SignalLength < 0)
        throw Error(Tr(kWaveletLengthMessage));
    return y;
}

}  // namespace

TVector PeriodicExtend(const TVector& v, int n, int c) {
    TVector w;
    PeriodicExtendInto(v, static_cast<size_t>(std::max(n, 0)), static_cast<size_t>(std::max(c, 0)),
                       w);
    return w;
}

void AnalysisStep(const TVector& x, const TVector& h, TVector& approx, TVector& detail) {
    const size_t l = x.size();
    if ((l % 2 ? l + 1 : l) < h.size()) throw Error(Tr(kWaveletShortSignalMessage));
    approx.assign(AnalysisLength(l), 0.0);
    detail.assign(AnalysisLength(l), 0.0);
    AnalysisLevel({x.data(), l}, h, approx.data(), detail.data());
}

TVector SynthesisStep(const TVector& h, const TVector& a, const TVector& d, bool dropLast) {
    return SynthesisImpl(h, a, d, dropLast, true);
}

TDecomposition Decompose(const TVector& signal, int order, int levels) {
    const TVector& h = FilterOfOrder(order);
    TDecomposition d;
    d.Order = static_cast<int>(h.size() / 2);
    d.SignalLength = static_cast<int>(signal.size());
    if (levels <= 0) {
        d.Approx = signal;
        return d;
    }
    // The first level reads the signal itself; each further level reads the approximation.
    // Levels are added one by one: a count the signal cannot support fails at the first
    // level that is too short, before anything large is allocated for it.
    d.Details.emplace_back();
    AnalysisStep(signal, h, d.Approx, d.Details.back());
    TVector approx;
    for (int level = 1; level < levels; ++level) {
        d.Details.emplace_back();
        AnalysisStep(d.Approx, h, approx, d.Details.back());
        d.Approx.swap(approx);
    }
    return d;
}

TVector Reconstruct(const TDecomposition& d) {
    return ReconstructImpl(d, true);
}

TVector ReconstructApprox(TDecomposition& d) {
    for (TVector& detail : d.Details) std::fill(detail.begin(), detail.end(), 0.0);
    // The details are all zero now: their terms add nothing and are skipped.
    return ReconstructImpl(d, false);
}

TDecomposition WaveletSmoothing(const TKV_GetXY& source, TKV_GetXY& result, int order, int levels) {
    const TVector& h = FilterOfOrder(order);
    const int count = source.Count();
    std::vector<double> x, store;
    const double* y = ReadPointsInPlace(source, count, x, store);
    const size_t n = x.size();
    // The decomposition of the ordinates followed by one 0 (N + 1 samples), the approximation
    // alone: each level's length is known beforehand, so a count the signal cannot support
    // fails before anything is computed. The details, zero, only keep their lengths.
    TDecomposition d;
    d.Order = static_cast<int>(h.size() / 2);
    d.SignalLength = static_cast<int>(n + 1);
    std::vector<size_t> lengths = {n + 1};  // of the approximations, the signal first
    for (int level = 0; level < levels; ++level) {
        const size_t l = lengths.back();
        if ((l % 2 ? l + 1 : l) < h.size()) throw Error(Tr(kWaveletShortSignalMessage));
        lengths.push_back(AnalysisLength(l));
    }
    // The approximations of the levels in scratch memory (written before they are read).
    std::vector<std::unique_ptr<double[]>> approx(lengths.size());
    TSignal level{y, n, true};
    for (size_t k = 1; k < lengths.size(); ++k) {
        approx[k].reset(new double[lengths[k]]);
        AnalysisLevel(level, h, approx[k].get(), nullptr);
        level = TSignal{approx[k].get(), lengths[k]};
    }
    for (size_t k = 1; k < lengths.size(); ++k) d.Details.emplace_back(lengths[k]);
    if (lengths.size() > 1) {
        d.Approx.assign(approx.back().get(), approx.back().get() + lengths.back());
    } else {  // no levels: the approximation is the signal itself
        d.Approx.assign(y, y + n);
        d.Approx.push_back(0.0);
    }
    // The rebuild from the coarsest approximation; the last level gives the N samples kept
    // (the one after them, and the padding sample of an odd length, are not computed).
    TVector rebuilt(lengths.size() > 1 ? n : 0);
    for (size_t k = lengths.size() - 1; k > 0; --k) {
        if (k > 1) {
            std::unique_ptr<double[]> out(new double[lengths[k - 1]]);
            SynthesisLevel(h, approx[k].get(), nullptr, lengths[k], out.get(), lengths[k - 1]);
            approx[k - 1] = std::move(out);
        } else {
            SynthesisLevel(h, approx[k].get(), nullptr, lengths[k], rebuilt.data(), n);
        }
        approx[k].reset();
    }
    if (lengths.size() == 1) rebuilt.assign(y, y + n);
    ReplacePoints(result, x, rebuilt);
    return d;
}

std::string WaveletProtocolLine(int order, int levels) {
    return Tr("Вайвлет преобразование (порядок %1, уровней %2)", order, levels);
}

}  // namespace rp
