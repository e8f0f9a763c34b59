#include "core/preprocessing/MedianNetwork.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/common/KernelPath.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RP_MEDIAN_NETWORK 1
#else
#define RP_MEDIAN_NETWORK 0
#endif

namespace rp {

#if RP_MEDIAN_NETWORK

namespace {

constexpr int kMaxWires = 2 * kNetworkMedianMaxHalf + 1;
constexpr int kMaxExchanges = 256;

// Exchanges (lo, hi): the smaller value goes to wire lo, the larger to wire hi; `keep` says
// which of the two results the middle wire needs (1 the smaller, 2 the larger, 3 both).
struct TNetwork {
    int count = 0;
    int lo[kMaxExchanges] = {};
    int hi[kMaxExchanges] = {};
    int keep[kMaxExchanges] = {};
};

constexpr TNetwork MedianNetworkFor(int k) {
    // Batcher's odd-even merge sort of k wires (the network for the next power of two
    // without the exchanges that reach past the last wire).
    TNetwork all{};
    for (int p = 1; p < k; p *= 2)
        for (int s = p; s >= 1; s /= 2)
            for (int j = s % p; j + s < k; j += 2 * s)
                for (int i = 0; i < s && i + j + s < k; ++i)
                    if ((i + j) / (2 * p) == (i + j + s) / (2 * p)) {
                        all.lo[all.count] = i + j;
                        all.hi[all.count] = i + j + s;
                        ++all.count;
                    }
    // From the end: the exchanges whose results the middle wire depends on.
    bool live[kMaxWires] = {};
    live[k / 2] = true;
    int keep[kMaxExchanges] = {};
    for (int c = all.count - 1; c >= 0; --c) {
        const int a = all.lo[c], b = all.hi[c];
        keep[c] = (live[a] ? 1 : 0) | (live[b] ? 2 : 0);
        if (keep[c]) live[a] = live[b] = true;
    }
    TNetwork net{};
    for (int c = 0; c < all.count; ++c)
        if (keep[c]) {
            net.lo[net.count] = all.lo[c];
            net.hi[net.count] = all.hi[c];
            net.keep[net.count] = keep[c];
            ++net.count;
        }
    return net;
}

template <int K>
struct TNet {
    static constexpr TNetwork net = MedianNetworkFor(K);
};

template <int A, int B, int Keep>
__attribute__((target("avx2"))) inline void Exchange4(__m256d* w) {
    const __m256d a = w[A], b = w[B];
    if (Keep & 1) w[A] = _mm256_min_pd(a, b);
    if (Keep & 2) w[B] = _mm256_max_pd(a, b);
}

template <int A, int B, int Keep>
inline void Exchange1(double* w) {
    const double a = w[A], b = w[B];
    if (Keep & 1) w[A] = std::min(a, b);
    if (Keep & 2) w[B] = std::max(a, b);
}

template <int K, size_t... C>
__attribute__((target("avx2"))) inline void Run4(__m256d* w, std::index_sequence<C...>) {
    (Exchange4<TNet<K>::net.lo[C], TNet<K>::net.hi[C], TNet<K>::net.keep[C]>(w), ...);
}

template <int K, size_t... C>
inline void Run1(double* w, std::index_sequence<C...>) {
    (Exchange1<TNet<K>::net.lo[C], TNet<K>::net.hi[C], TNet<K>::net.keep[C]>(w), ...);
}

// Medians of the windows centred at e = h+1 .. last, four at a time, the rest one by one.
template <int K>
__attribute__((target("avx2"))) void MedianOf(const double* y, size_t last, double* out) {
    constexpr size_t h = K / 2;
    using Seq = std::make_index_sequence<static_cast<size_t>(TNet<K>::net.count)>;
    size_t e = h + 1;
    for (; e + 3 <= last; e += 4) {
        __m256d w[K];
        for (size_t t = 0; t < static_cast<size_t>(K); ++t) w[t] = _mm256_loadu_pd(y + e - h + t);
        Run4<K>(w, Seq{});
        _mm256_storeu_pd(out + e, w[h]);
    }
    for (; e <= last; ++e) {
        double w[K];
        for (size_t t = 0; t < static_cast<size_t>(K); ++t) w[t] = y[e - h + t];
        Run1<K>(w, Seq{});
        out[e] = w[h];
    }
}

template <size_t... H>
bool Dispatch(int h, const double* y, size_t last, double* out, std::index_sequence<H...>) {
    return ((h == static_cast<int>(H) + 1 &&
             (MedianOf<2 * (static_cast<int>(H) + 1) + 1>(y, last, out), true)) ||
            ...);
}

}  // namespace

bool NetworkMedian(const std::vector<double>& y, int h, std::vector<double>& out) {
    if (h < 1 || h > kNetworkMedianMaxHalf || KernelPath() < TKernelPath::Avx2) return false;
    const long long n = static_cast<long long>(y.size());
    if (n - 1 - h < h + 1 || out.size() < y.size()) return true;  // no window to smooth
    return Dispatch(h, y.data(), static_cast<size_t>(n - 1 - h), out.data(),
                    std::make_index_sequence<kNetworkMedianMaxHalf>{});
}

#else

bool NetworkMedian(const std::vector<double>&, int, std::vector<double>&) {
    return false;
}

#endif

}  // namespace rp
