// XY arrays at 10^3..10^5 points (and 10^6 ascending) in every order. Goal: O(n log n) in
// every order, 10^5 x 10^5 under 0.1 s:
// - BM_AddXY: n additions in ascending, descending or random order, then one read (the
//   points that belong before the end wait and are merged in one pass);
// - BM_Deviation: Deviation of an ascending array against one of the same size that is in
//   order, reversed (ScaleX(-1), so its abscissas descend) or shuffled (Assign): n YAtX
//   look-ups by binary search, on the abscissas or on their running maximum;
// - BM_YAtXAfterChange: a look-up after every change of an ordinate of a shuffled array (the
//   running maximum of the abscissas stays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "core/model/UKV_GetXY.h"

namespace {

enum TOrder { kAscending = 0, kDescending = 1, kRandom = 2 };
const char* const kOrderNames[] = {"ascending", "descending", "random"};

// Abscissas 10 + i * 0.001 for i = 0..n-1, in the given order.
std::vector<double> Abscissas(int n, int order) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = 10 + i * 0.001;
    if (order == kDescending) std::reverse(x.begin(), x.end());
    if (order == kRandom) std::shuffle(x.begin(), x.end(), std::mt19937(42));
    return x;
}

double Ordinate(double x, double phase) {
    return 1000 + 500 * std::sin(x * 10 + phase);
}

void BM_AddXY(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const std::vector<double> x = Abscissas(n, order);
    for (auto _ : state) {
        rp::TKV_GetXYBuffer a;
        for (double v : x) a.AddXY(v, Ordinate(v, 0));
        benchmark::DoNotOptimize(a.GetX(n / 2));
    }
    state.SetLabel(kOrderNames[order]);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddXY)
    ->ArgNames({"order", "points"})
    ->ArgsProduct({{kAscending, kDescending, kRandom}, {1000, 10000, 100000}})
    ->Args({kAscending, 1000000})
    ->Unit(benchmark::kMillisecond);

// `other` holds the same abscissas as an ascending array, in the given order of storage.
void OutOfOrder(rp::TKV_GetXYBuffer& other, int n, int order) {
    if (order == kDescending) {
        for (double v : Abscissas(n, kAscending)) other.AddXY(-v, Ordinate(v, 0.1));
        other.ScaleX(-1);  // abscissas 10.. descending from the last point
        return;
    }
    std::vector<double> x = Abscissas(n, order), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = Ordinate(x[i], 0.1);
    other.OwnSeries().Assign(std::move(x), std::move(y));
}

void BM_Deviation(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    rp::TKV_GetXYBuffer a, other;
    for (double v : Abscissas(n, kAscending)) a.AddXY(v, Ordinate(v, 0));
    OutOfOrder(other, n, order);
    for (auto _ : state) benchmark::DoNotOptimize(a.Deviation(other));
    state.SetLabel(kOrderNames[order]);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Deviation)
    ->ArgNames({"order", "points"})
    ->ArgsProduct({{kAscending, kDescending, kRandom}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

void BM_YAtXAfterChange(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer other;
    OutOfOrder(other, n, kRandom);
    int i = 0;
    for (auto _ : state) {
        other.SetY(i % n, i);
        benchmark::DoNotOptimize(other.YAtX(10 + (i % n) * 0.001));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_YAtXAfterChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
