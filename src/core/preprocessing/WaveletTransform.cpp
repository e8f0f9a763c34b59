#include "core/preprocessing/WaveletTransform.h"

#include <algorithm>
#include <cmath>

#include "core/common/Error.h"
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
    if (order < 1 || order > 10) throw Error(kWaveletOrderMessage);
    return WaveletFilters()[static_cast<size_t>(order - 1)];
}

// The kernels work on blocks of outputs: one loop over the block whose body sums every tap
// of an output in registers (the tap loops are unrolled, the filter length being a template
// constant), which the compiler turns into vector code over neighbouring outputs. Every
// output sums its terms in the order of the formulas (from 0, tap by tap from the first), so
// the results are those of the straightforward loops bit for bit. Results are appended to the
// output vectors block by block (no zero-filled vector written twice).
constexpr size_t kBlock = 256;

// approx[i] = Σ_m e[2i+m]·h[m]; detail[i] = Σ_k (e[2i+2k]·h[F−1−2k] − e[2i+2k+1]·h[F−2−2k]),
// for m outputs read from e, appended to approx and detail. A block first splits its input
// into even and odd samples, so every pass reads contiguous values.
template <int F>
void AnalysisKernel(const double* e, const double* h, size_t m, TVector& approx, TVector& detail) {
    constexpr int H = F / 2;
    double hc[F];
    for (int i = 0; i < F; ++i) hc[i] = h[i];
    size_t i0 = 0;
    for (; i0 + kBlock <= m; i0 += kBlock) {
        const double* p = e + 2 * i0;
        double ev[kBlock + H], od[kBlock + H], sa[kBlock], sd[kBlock];
        for (size_t t = 0; t < kBlock + H - 1; ++t) {
            ev[t] = p[2 * t];
            od[t] = p[2 * t + 1];
        }
        for (size_t i = 0; i < kBlock; ++i) {
            double a = 0.0 + ev[i] * hc[0];
            a += od[i] * hc[1];
            for (int k = 1; k < H; ++k) {
                a += ev[i + k] * hc[2 * k];
                a += od[i + k] * hc[2 * k + 1];
            }
            double d = 0.0 + (ev[i] * hc[F - 1] - od[i] * hc[F - 2]);
            for (int k = 1; k < H; ++k)
                d += ev[i + k] * hc[F - 1 - 2 * k] - od[i + k] * hc[F - 2 - 2 * k];
            sa[i] = a;
            sd[i] = d;
        }
        approx.insert(approx.end(), sa, sa + kBlock);
        detail.insert(detail.end(), sd, sd + kBlock);
    }
    for (size_t i = i0; i < m; ++i) {
        const double* p = e + 2 * i;
        double sa = 0.0;
        for (int k = 0; k < F; ++k) sa += p[k] * hc[k];
        double sd = 0.0;
        for (int k = 0; k < H; ++k)
            sd += p[2 * k] * hc[F - 1 - 2 * k] - p[2 * k + 1] * hc[F - 2 - 2 * k];
        approx.push_back(sa);
        detail.push_back(sd);
    }
}

// Any other even filter length (filters outside the table): the formulas as they stand.
void AnalysisGeneric(size_t f, const double* e, const double* h, size_t m, TVector& approx,
                     TVector& detail) {
    for (size_t i = 0; i < m; ++i) {
        const double* p = e + 2 * i;
        double sa = 0, sd = 0;
        for (size_t k = 0; k < f; ++k) sa += p[k] * h[k];
        for (size_t k = 0; k < f / 2; ++k)
            sd += p[2 * k] * h[f - 1 - 2 * k] - p[2 * k + 1] * h[f - 2 - 2 * k];
        approx.push_back(sa);
        detail.push_back(sd);
    }
}

void Analysis(size_t f, const double* e, const double* h, size_t m, TVector& approx,
              TVector& detail) {
    switch (f) {
        case 2:
            AnalysisKernel<2>(e, h, m, approx, detail);
            break;
        case 4:
            AnalysisKernel<4>(e, h, m, approx, detail);
            break;
        case 6:
            AnalysisKernel<6>(e, h, m, approx, detail);
            break;
        case 8:
            AnalysisKernel<8>(e, h, m, approx, detail);
            break;
        case 10:
            AnalysisKernel<10>(e, h, m, approx, detail);
            break;
        case 12:
            AnalysisKernel<12>(e, h, m, approx, detail);
            break;
        case 14:
            AnalysisKernel<14>(e, h, m, approx, detail);
            break;
        case 16:
            AnalysisKernel<16>(e, h, m, approx, detail);
            break;
        case 18:
            AnalysisKernel<18>(e, h, m, approx, detail);
            break;
        case 20:
            AnalysisKernel<20>(e, h, m, approx, detail);
            break;
        default:
            AnalysisGeneric(f, e, h, m, approx, detail);
            break;
    }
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
// D[i+j]·h[2j]), for n outputs read from a and d, appended to y. Without details the D terms
// (all zero) are left out.
template <int F, bool WithDetail>
void SynthesisKernel(const double* a, const double* d, const double* h, size_t n, TVector& y) {
    double hc[F];
    for (int i = 0; i < F; ++i) hc[i] = h[i];
    size_t i0 = 0;
    for (; i0 + kBlock <= n; i0 += kBlock) {
        const double* pa = a + i0;
        const double* pd = WithDetail ? d + i0 : nullptr;
        double s0[kBlock], s1[kBlock], out[2 * kBlock];
        for (size_t i = 0; i < kBlock; ++i)
            SynthesisPair<F, WithDetail>(pa + i, WithDetail ? pd + i : nullptr, hc, s0[i], s1[i]);
        for (size_t i = 0; i < kBlock; ++i) {
            out[2 * i] = s0[i];
            out[2 * i + 1] = s1[i];
        }
        y.insert(y.end(), out, out + 2 * kBlock);
    }
    for (size_t i = i0; i < n; ++i) {
        double s0 = 0.0, s1 = 0.0;
        SynthesisPair<F, WithDetail>(a + i, WithDetail ? d + i : nullptr, hc, s0, s1);
        y.push_back(s0);
        y.push_back(s1);
    }
}

template <bool WithDetail>
void SynthesisGeneric(int f, const double* a, const double* d, const double* h, size_t n,
                      TVector& y) {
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
        y.push_back(s0);
        y.push_back(s1);
    }
}

template <bool WithDetail>
void Synthesis(int f, const double* a, const double* d, const double* h, size_t n, TVector& y) {
    switch (f) {
        case 2:
            SynthesisKernel<2, WithDetail>(a, d, h, n, y);
            break;
        case 4:
            SynthesisKernel<4, WithDetail>(a, d, h, n, y);
            break;
        case 6:
            SynthesisKernel<6, WithDetail>(a, d, h, n, y);
            break;
        case 8:
            SynthesisKernel<8, WithDetail>(a, d, h, n, y);
            break;
        case 10:
            SynthesisKernel<10, WithDetail>(a, d, h, n, y);
            break;
        case 12:
            SynthesisKernel<12, WithDetail>(a, d, h, n, y);
            break;
        case 14:
            SynthesisKernel<14, WithDetail>(a, d, h, n, y);
            break;
        case 16:
            SynthesisKernel<16, WithDetail>(a, d, h, n, y);
            break;
        case 18:
            SynthesisKernel<18, WithDetail>(a, d, h, n, y);
            break;
        case 20:
            SynthesisKernel<20, WithDetail>(a, d, h, n, y);
            break;
        default:
            SynthesisGeneric<WithDetail>(f, a, d, h, n, y);
            break;
    }
}

void PeriodicExtendInto(const TVector& v, size_t n, size_t c, TVector& w) {
    w.assign(n + c, 0.0);
    const size_t b = std::min(v.size(), n);
    for (size_t i = 0; i < b; ++i) w[c + i] = v[i];
    // Ascending copy: each source index n + i lies beyond every index written so far.
    for (size_t i = 0; i < c; ++i) w[i] = w[n + i];
}

TVector SynthesisImpl(const TVector& h, const TVector& a, const TVector& d, bool dropLast,
                      bool withDetail) {
    const size_t f = h.size();
    const size_t c = f / 2 - 1;
    const size_t n = std::max(a.size(), d.size());
    const int fi = static_cast<int>(f);
    TVector y;
    y.reserve(2 * n);
    if (a.size() == n && d.size() == n && n >= c) {
        // No zero padding: the extended vectors are a and d shifted by c, with their last c
        // samples in front. Outputs from c on read a and d in place; only the first c read
        // the wrapped samples, taken from a short buffer of 2c values.
        TVector wa(2 * c), wd(2 * c);
        for (size_t p = 0; p < 2 * c; ++p) {
            wa[p] = p < c ? a[n - c + p] : a[p - c];
            wd[p] = p < c ? d[n - c + p] : d[p - c];
        }
        if (withDetail) {
            Synthesis<true>(fi, wa.data(), wd.data(), h.data(), c, y);
            Synthesis<true>(fi, a.data(), d.data(), h.data(), n - c, y);
        } else {
            Synthesis<false>(fi, wa.data(), nullptr, h.data(), c, y);
            Synthesis<false>(fi, a.data(), nullptr, h.data(), n - c, y);
        }
    } else {
        TVector A, D;
        PeriodicExtendInto(a, n, c, A);
        PeriodicExtendInto(d, n, c, D);
        if (withDetail)
            Synthesis<true>(fi, A.data(), D.data(), h.data(), n, y);
        else
            Synthesis<false>(fi, A.data(), nullptr, h.data(), n, y);
    }
    if (dropLast && !y.empty()) y.pop_back();
    return y;
}

TVector ReconstructImpl(const TDecomposition& d, bool withDetail) {
    const TVector& h = FilterOfOrder(d.Order);
    TVector y = d.Approx;
    for (size_t level = d.Details.size(); level-- > 0;) {
        const bool dropLast =
            level > 0 ? (d.Details[level - 1].size() % 2 == 1) : (d.SignalLength % 2 != 0);
        y = SynthesisImpl(h, y, d.Details[level], dropLast, withDetail);
    }
    if (y.size() != static_cast<size_t>(std::max(d.SignalLength, 0)) || d.SignalLength < 0)
        throw Error(kWaveletLengthMessage);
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
    const size_t f = h.size();
    const size_t l2 = l % 2 ? l + 1 : l;
    if (l2 < f) throw Error(kWaveletShortSignalMessage);
    const size_t m = l2 / 2;
    approx.clear();
    detail.clear();
    approx.reserve(m);
    detail.reserve(m);
    // Outputs whose window lies inside x read it in place; the last few read the extended
    // signal (x, the padding sample of an odd length, then the first F − 2 samples of x),
    // built only for that tail.
    const size_t inside = std::min(m, l >= f ? (l - f) / 2 + 1 : 0);
    Analysis(f, x.data(), h.data(), inside, approx, detail);
    const size_t start = 2 * inside;
    TVector tail(l2 + f - 2 - start);
    for (size_t t = 0; t < tail.size(); ++t) {
        const size_t p = start + t;
        tail[t] = p < l ? x[p] : (p < l2 ? (x[l - 1] + x[0]) / 2 : x[p - l2]);
    }
    Analysis(f, tail.data(), h.data(), m - inside, approx, detail);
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
    std::vector<double> x, signal;
    const int count = source.Count();
    signal.reserve(static_cast<size_t>(std::max(count, 0)) + 1);
    ReadPoints(source, count, x, signal);
    const size_t n = x.size();
    signal.push_back(0.0);  // N + 1 samples: the ordinates and one 0
    TDecomposition d = Decompose(signal, order, levels);
    TVector y = ReconstructApprox(d);
    y.resize(n);  // the extra last sample is discarded
    ReplacePoints(result, x, y);
    return d;
}

}  // namespace rp
