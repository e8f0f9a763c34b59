// Fourier coefficients of a single maximum (the `fourier` command's computation) on a line of
// 10³ … 10⁶ points with 12 and 50 harmonics, and the Warren–Averbach separation of two orders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/peaks/FourierPeak.h"
#include "core/peaks/LineProfile.h"

namespace {

constexpr double kLambda = 1.54051;

// A pseudo-Voigt line at 2θ = 40° on a flat background over 30 … 50°.
void Line(int n, double centre, std::vector<double>& x, std::vector<double>& y) {
    x.resize(size_t(n));
    y.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = centre - 10 + 20.0 * i / (n - 1), u = (t - centre) / 0.15;
        x[size_t(i)] = t;
        y[size_t(i)] = 20 + 1000 * (0.5 * std::exp(-0.6931 * u * u) + 0.5 / (1 + u * u));
    }
}

void BM_FourierCoefficients(benchmark::State& state) {
    std::vector<double> x, y;
    Line(int(state.range(0)), 40, x, y);
    const int count = int(state.range(1));
    for (auto _ : state) {
        auto rows = rp::FourierCoefficients(x, y, 40, kLambda, count);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_FourierCoefficients)
    ->Args({1000, 12})
    ->Args({100000, 50})
    ->Args({1000000, 12})
    ->Args({1000000, 50})
    ->Unit(benchmark::kMillisecond);

void BM_WarrenAverbach(benchmark::State& state) {
    rp::TLineProfile first, second;
    Line(int(state.range(0)), 38.5, first.X, first.Y);
    Line(int(state.range(0)), 82.4, second.X, second.Y);
    first.Background = second.Background = rp::TBackgroundMode::Linear;
    rp::TWarrenAverbachOptions o;
    o.Count = 50;
    for (auto _ : state) {
        auto w = rp::WarrenAverbach(first, second, {1, 1, 1}, kLambda, o);
        benchmark::DoNotOptimize(w.Size.data());
    }
}
BENCHMARK(BM_WarrenAverbach)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
