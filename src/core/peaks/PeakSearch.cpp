#include "core/peaks/PeakSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

namespace {

constexpr double kFwhmPerSigma = 2.3548200450309493;  // 2 sqrt(2 ln 2)
constexpr double kScaleRatio = 1.189207115002721;     // 2^(1/4): the tracking step
constexpr double kDetectionWidths = 1.5;              // detection scale / typical sigma
constexpr double kLocationWidths = 2.0;               // location scale / a peak's own sigma
constexpr double kWideLobe = 1.5;                     // own sigma / typical sigma of a wide lobe
constexpr int kNoiseBlock = 101;
constexpr int kWidthPeaks = 5;  // the strongest maxima that give the typical width
// The maxima at 4 or 16 times the width found stand this many times higher: the lines are
// broader, and the width found was the noise's.
constexpr double kBroaderGain = 3;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    return v[mid];
}

// The noise sigma of every point: 1.4826 x the median absolute deviation of the second
// differences (divided by sqrt 6, their spread for white noise) in blocks, interpolated
// linearly between the blocks' centres.
std::vector<double> PointNoise(const std::vector<double>& y) {
    const int n = static_cast<int>(y.size());
    std::vector<double> e(static_cast<size_t>(n));
    for (int i = 1; i + 1 < n; ++i)
        e[static_cast<size_t>(i)] =
            (y[size_t(i - 1)] - 2 * y[size_t(i)] + y[size_t(i + 1)]) / std::sqrt(6.0);
    e.front() = e[1];
    e.back() = e[size_t(n - 2)];
    const int blocks = std::max(1, n / kNoiseBlock);
    std::vector<double> centre, sigma;
    for (int b = 0; b < blocks; ++b) {
        // (In 64 bits: b * n passes the int range from half a million points on.)
        const auto lo = static_cast<int>(int64_t{b} * n / blocks);
        const auto hi = static_cast<int>(int64_t{b + 1} * n / blocks);
        std::vector<double> part(e.begin() + lo, e.begin() + hi);
        const double med = Median(part);
        for (double& v : part) v = std::fabs(v - med);
        centre.push_back(0.5 * (lo + hi - 1));
        sigma.push_back(1.4826 * Median(part));
    }
    // A block without spread (a flat stretch, a profile without noise) takes a floor: a
    // quarter of the blocks' median sigma, and at least 1e-4 of the largest value.
    double top = 0;
    for (double v : y) top = std::max(top, std::fabs(v));
    const double floor = std::max(0.25 * Median(sigma), 1e-4 * std::max(top, 1e-300));
    for (double& s : sigma) s = std::max(s, floor);
    std::vector<double> out(static_cast<size_t>(n));
    size_t b = 0;
    for (int i = 0; i < n; ++i) {
        while (b + 1 < centre.size() && centre[b + 1] < i) ++b;
        if (b + 1 >= centre.size() || i <= centre[b]) {
            out[size_t(i)] = sigma[i <= centre[0] ? 0 : b];
        } else {
            const double t = (i - centre[b]) / (centre[b + 1] - centre[b]);
            out[size_t(i)] = sigma[b] + t * (sigma[b + 1] - sigma[b]);
        }
    }
    return out;
}

// The Ricker kernel of scale s points, (1 - j^2/s^2) exp(-j^2/(2 s^2)) for |j| <= 4s, less
// its mean so that a constant gives no response.
struct TKernel {
    double Scale = 0;
    std::vector<double> K;  // K[L + j], j = -L .. L
    int L = 0;
    double Norm = 0;
};

TKernel MakeKernel(double s, int maxHalf) {
    TKernel k;
    k.Scale = s;
    k.L = std::max(1, std::min(maxHalf, static_cast<int>(std::ceil(4 * s))));
    k.K.resize(size_t(2 * k.L + 1));
    double sum = 0;
    for (int j = -k.L; j <= k.L; ++j) {
        const double u = double(j) * j / (s * s);
        sum += k.K[size_t(j + k.L)] = (1 - u) * std::exp(-u / 2);
    }
    const double mean = sum / double(k.K.size());
    double norm = 0;
    for (double& v : k.K) {
        v -= mean;
        norm += v * v;
    }
    k.Norm = std::sqrt(norm);
    return k;
}

// One scale of the transform: the response at every point (the profile mirrored at its ends)
// and its signal-to-noise ratio.
struct TResponse {
    TKernel Kernel;
    std::vector<double> R, Snr;
};

class TTransform {
  public:
    TTransform(const std::vector<double>& y, const std::vector<double>& noise)
        : FY(y), FNoise(noise), FN(static_cast<int>(y.size())) {}

    int Points() const { return FN; }
    // The largest useful scale: a kernel within the mirrored profile.
    double MaxScale() const { return std::max(1.0, (FN - 1) / 8.0); }

    // The response at every point (kept for the scales asked again).
    const TResponse& At(double s) {
        s = std::clamp(s, 1.0, MaxScale());
        if (const TResponse* r = Cached(s)) return *r;
        TResponse r;
        r.Kernel = MakeKernel(s, FN - 1);
        r.R.resize(size_t(FN));
        r.Snr.resize(size_t(FN));
        for (int i = 0; i < FN; ++i) {
            const double acc = Convolve(r.Kernel, i);
            r.R[size_t(i)] = acc;
            r.Snr[size_t(i)] = acc / (FNoise[size_t(i)] * r.Kernel.Norm);
        }
        FCache.push_back(std::move(r));
        return FCache.back();
    }

    // The same numbers as At(s).R at the points lo … hi alone, for the few points a peak is
    // followed over at a scale of its own (nothing is kept: a long profile's peaks would
    // otherwise each leave a whole transform behind).
    std::vector<double> Near(double s, int lo, int hi) {
        s = std::clamp(s, 1.0, MaxScale());
        lo = std::max(lo, 0);
        hi = std::min(hi, FN - 1);
        std::vector<double> out(hi >= lo ? size_t(hi - lo + 1) : 0);
        if (const TResponse* r = Cached(s)) {
            std::copy(r->R.begin() + lo, r->R.begin() + lo + static_cast<int>(out.size()),
                      out.begin());
            return out;
        }
        const TKernel k = MakeKernel(s, FN - 1);
        for (int i = lo; i <= hi; ++i) out[size_t(i - lo)] = Convolve(k, i);
        return out;
    }

  private:
    const TResponse* Cached(double s) const {
        for (const TResponse& r : FCache)
            if (std::fabs(r.Kernel.Scale - s) < 1e-9 * s) return &r;
        return nullptr;
    }
    double Convolve(const TKernel& k, int i) const {
        double acc = 0;
        for (int j = -k.L; j <= k.L; ++j) acc += k.K[size_t(j + k.L)] * Y(i + j);
        return acc;
    }
    double Y(int i) const {
        while (i < 0 || i >= FN) i = i < 0 ? -i : 2 * (FN - 1) - i;
        return FY[size_t(i)];
    }
    const std::vector<double>& FY;
    const std::vector<double>& FNoise;
    int FN;
    std::deque<TResponse> FCache;  // references stay valid as it grows
};

bool IsMaximum(const std::vector<double>& r, int i) {
    return r[size_t(i)] > 0 && r[size_t(i)] > r[size_t(i - 1)] && r[size_t(i)] >= r[size_t(i + 1)];
}

// Half the distance between the zero crossings of the response around its maximum at i
// (interpolated linearly; the profile's end where the response does not cross before it), or
// the longer of the two sides: a neighbour's negative lobe shortens the side it stands on.
double LobeHalfWidth(const std::vector<double>& r, int i, bool longer = false) {
    const int n = static_cast<int>(r.size());
    int a = i, b = i;
    while (a > 0 && r[size_t(a)] > 0) --a;
    while (b < n - 1 && r[size_t(b)] > 0) ++b;
    double za = a, zb = b;
    if (r[size_t(a)] <= 0 && a < i) za = a + r[size_t(a)] / (r[size_t(a)] - r[size_t(a + 1)]);
    if (r[size_t(b)] <= 0 && b > i) zb = b - r[size_t(b)] / (r[size_t(b)] - r[size_t(b - 1)]);
    return longer ? std::max(i - za, zb - i) : 0.5 * (zb - za);
}

// The sigma of a Gaussian whose response at scale s has zero crossings d from its centre.
double SigmaFromLobe(double d, double s) {
    return std::sqrt(std::max(d * d - s * s, 0.25));
}

// The response at scale s of a unit Gaussian of sigma `sp` centred on a point.
double UnitResponse(const TKernel& k, double sp) {
    double acc = 0;
    for (int j = -k.L; j <= k.L; ++j)
        acc += k.K[size_t(j + k.L)] * std::exp(-0.5 * j * j / (sp * sp));
    return acc;
}

// The strongest maxima of a response that reach minSnr (their SNR and index), at most
// kWidthPeaks, the strongest first.
std::vector<std::pair<double, int>> Strongest(const TResponse& r, double minSnr) {
    std::vector<std::pair<double, int>> top;
    for (int i = 1; i + 1 < static_cast<int>(r.R.size()); ++i)
        if (IsMaximum(r.R, i) && r.Snr[size_t(i)] >= minSnr) top.push_back({r.Snr[size_t(i)], i});
    std::sort(top.rbegin(), top.rend());
    if (top.size() > size_t(kWidthPeaks)) top.resize(size_t(kWidthPeaks));
    return top;
}

// The typical sigma of the peaks (points): the median over the strongest maxima at scale s.
double TypicalSigma(TTransform& t, double s, double minSnr) {
    const TResponse& r = t.At(s);
    const std::vector<std::pair<double, int>> top = Strongest(r, minSnr);
    if (top.empty()) return 0;
    std::vector<double> sigmas;
    sigmas.reserve(top.size());
    for (const auto& m : top)
        sigmas.push_back(SigmaFromLobe(LobeHalfWidth(r.R, m.second), r.Kernel.Scale));
    return std::max(1.0, Median(sigmas));
}

// The typical sigma from s = 2 points, then once more at that width.
double TypicalSigmaFrom(TTransform& t, double s, double minSnr) {
    const double sigma = TypicalSigma(t, s, minSnr);
    return sigma > 0 ? TypicalSigma(t, sigma, minSnr) : 0;
}

// How high the strongest maxima at scale s stand: the median SNR of the kWidthPeaks strongest,
// one that is not there counting as 0 (a lone broad hump is no population of lines).
double Standing(TTransform& t, double s, double minSnr) {
    std::vector<double> snr(size_t(kWidthPeaks), 0.0);
    const std::vector<std::pair<double, int>> top = Strongest(t.At(s), minSnr);
    for (size_t k = 0; k < top.size(); ++k) snr[k] = top[k].first;
    return Median(snr);
}

// Lines of many tens of points answer a kernel of 2 points more weakly than the noise does, so
// the width found from there can be the noise's own. The scale of 4 or 16 times the sigma
// found (`sigma`, 0 for none) whose maxima stand kBroaderGain times higher than there, or 0.
double BroaderScale(TTransform& t, double sigma, double minSnr) {
    const double base = std::max(sigma, 2.0);
    const double here = Standing(t, base, minSnr);
    for (const double f : {4.0, 16.0}) {
        const double s = f * base;
        if (s > t.MaxScale()) break;
        if (Standing(t, s, minSnr) > kBroaderGain * here) return s;
    }
    return 0;
}

// Follows the maximum at i from scale `from` to scale `to`: at each step of 2^(1/4) the
// nearest maximum within half a scale; stops where none is left.
int Track(TTransform& t, int i, double from, double to) {
    double s = from;
    while (std::fabs(std::log(s / to)) > 1e-9) {
        s = s > to ? std::max(to, s / kScaleRatio) : std::min(to, s * kScaleRatio);
        const int w = std::max(1, static_cast<int>(std::ceil(s / 2)));
        const int lo = std::max(1, i - w), hi = std::min(t.Points() - 2, i + w);
        const std::vector<double> r = t.Near(s, lo - 1, hi + 1);  // r[0] at lo - 1
        int best = -1;
        for (int j = lo; j <= hi; ++j)
            if (IsMaximum(r, j - lo + 1) && (best < 0 || std::abs(j - i) < std::abs(best - i)))
                best = j;
        if (best < 0) break;
        i = best;
        if (s == t.MaxScale() || s == 1.0) break;
    }
    return i;
}

}  // namespace

TPeakSearchResult FindPeaks(const std::vector<double>& xIn, const std::vector<double>& yIn,
                            const TPeakSearchOptions& options) {
    if (!(options.MinSnr > 0)) throw Error(Tr("Отношение сигнал/шум должно быть больше нуля"));
    const size_t count = std::min(xIn.size(), yIn.size());
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(xIn[i]) || !std::isfinite(yIn[i]))
            throw Error(Tr("Точка %1 профиля не является числом", i + 1));
        if (xIn[i] >= options.From && xIn[i] <= options.To) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return xIn[a] < xIn[b]; });
    if (order.size() < 8)
        throw Error(Tr("Для поиска максимумов нужно не меньше 8 точек в диапазоне (есть %1)",
                       order.size()));
    std::vector<double> x, y;
    for (size_t i : order) {
        x.push_back(xIn[i]);
        y.push_back(yIn[i]);
    }
    const int n = static_cast<int>(x.size());

    TPeakSearchResult result;
    result.Points = n;
    std::vector<double> steps;
    for (int i = 1; i < n; ++i) steps.push_back(x[size_t(i)] - x[size_t(i - 1)]);
    const double h = Median(steps);
    result.Step = h;
    if (!(h > 0)) throw Error(Tr("Абсциссы профиля в диапазоне совпадают"));
    const std::vector<double> noise = PointNoise(y);
    result.Noise = Median(noise);

    TTransform t(y, noise);
    double typical = options.Fwhm > 0 ? options.Fwhm / kFwhmPerSigma / h : 0;
    if (typical <= 0) {
        typical = TypicalSigmaFrom(t, 2.0, options.MinSnr);
        if (const double broader = BroaderScale(t, typical, options.MinSnr); broader > 0)
            typical = TypicalSigmaFrom(t, broader, options.MinSnr);
        if (typical <= 0) return result;  // nothing stands above the noise
    }
    result.TypicalFwhm = typical * kFwhmPerSigma * h;
    const TResponse& detect = t.At(kDetectionWidths * typical);
    const double sd = detect.Kernel.Scale;
    result.Scale = sd * h;

    struct TCandidate {
        int Index;
        double Snr, OwnSigma;
    };
    std::vector<TCandidate> candidates;
    for (int i = 1; i + 1 < n; ++i)
        if (IsMaximum(detect.R, i) && detect.Snr[size_t(i)] >= options.MinSnr)
            candidates.push_back(
                {i, detect.Snr[size_t(i)], SigmaFromLobe(LobeHalfWidth(detect.R, i), sd)});

    for (const TCandidate& c : candidates) {
        // A lobe much wider than the typical one is lines that do not separate (or a broad
        // one): located at the typical scale, where the stronger of them comes out. The
        // others at twice their own sigma, between the detection scale and twice the typical.
        const double scale =
            c.OwnSigma > kWideLobe * typical
                ? typical
                : std::clamp(kLocationWidths * c.OwnSigma, sd, kLocationWidths * typical);
        const double sl = std::clamp(scale, 1.0, t.MaxScale());
        const int j = Track(t, c.Index, sd, sl);
        // The vertex of the parabola through the three points of the response.
        double shift = 0;
        if (j > 0 && j + 1 < n) {
            const std::vector<double> r = t.Near(sl, j - 1, j + 1);
            const double den = r[0] - 2 * r[1] + r[2];
            if (den < 0) shift = std::clamp(0.5 * (r[0] - r[2]) / den, -0.5, 0.5);
        }
        const double localStep = shift >= 0 ? x[size_t(std::min(j + 1, n - 1))] - x[size_t(j)]
                                            : x[size_t(j)] - x[size_t(std::max(j - 1, 0))];
        TFoundPeak p;
        p.Position = x[size_t(j)] + shift * localStep;
        // Width and height from the detection scale, on the longer side of the lobe.
        const double sp = SigmaFromLobe(LobeHalfWidth(detect.R, c.Index, true), sd);
        p.Fwhm = kFwhmPerSigma * sp * h;
        p.Height = detect.R[size_t(c.Index)] / UnitResponse(detect.Kernel, sp);
        p.Snr = c.Snr;
        // Two maxima that came to the same place are one peak: the one that stood higher.
        bool merged = false;
        for (TFoundPeak& q : result.Peaks)
            if (std::fabs(q.Position - p.Position) < 1.5 * h) {
                if (p.Snr > q.Snr) q = p;
                merged = true;
                break;
            }
        if (!merged) result.Peaks.push_back(p);
    }
    std::sort(result.Peaks.begin(), result.Peaks.end(),
              [](const TFoundPeak& a, const TFoundPeak& b) { return a.Position < b.Position; });
    return result;
}

}  // namespace rp
