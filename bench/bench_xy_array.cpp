// Searching and comparing XY arrays: IndexOfX takes a binary search while the abscissas are
// ascending, so Deviation of two large arrays is O(n log n) instead of O(n^2).
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/model/UKV_GetXY.h"

namespace {

void Fill(rp::TKV_GetXY& a, int n, double phase) {
    for (int i = 0; i < n; ++i) a.AddXY(10 + i * 0.001, 1000 + 500 * std::sin(i * 0.01 + phase));
}

void BM_Deviation(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer a, b;
    Fill(a, n, 0);
    Fill(b, n, 0.1);
    for (auto _ : state) benchmark::DoNotOptimize(a.Deviation(b));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Deviation)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddXYAscending(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        rp::TKV_GetXYBuffer a;
        Fill(a, n, 0);
        benchmark::DoNotOptimize(a.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddXYAscending)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
