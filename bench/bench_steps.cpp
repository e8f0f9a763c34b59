// Processing steps on large profiles: every step works on plain vectors inside its run and
// costs time linear in the points (items/s stays about flat from 1 000 000 to 3 000 000
// points; 100 000 points still fit in the caches). Median smoothing of windows up to 25
// points runs a selection network on four windows at a time (goal: width 11 on 10^6 points
// at least 5 times faster than scipy.ndimage.median_filter, bench/compare.py); wider
// windows slide a running order structure instead of sorting every window. Wavelet smoothing
// computes the approximations alone (goal: at most the time of PyWavelets' downcoef + upcoef,
// the same work, bench/compare.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"

namespace {

// A diffraction-like profile: sloping background, a few peaks and noise, 2θ from 10° upwards.
void FillProfile(rp::TKV_GetXYBuffer& a, int n) {
    std::mt19937 g(42);
    std::normal_distribution<double> noise(0, 3);
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    const double step = 100.0 / n;
    for (int i = 0; i < n; ++i) {
        double xi = 10 + i * step;
        double v = 50 + 0.3 * xi;
        for (double c : {28.4, 47.3, 56.1, 69.1, 76.4})
            v += 800 * std::exp(-std::pow((xi - c) / 0.08, 2));
        x[static_cast<size_t>(i)] = xi;
        y[static_cast<size_t>(i)] = v + noise(g);
    }
    a.OwnSeries().Assign(std::move(x), std::move(y));
}

void RunStep(benchmark::State& state, rp::TKV_Calc& step) {
    const int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer src, dst;
    FillProfile(src, n);
    step.SetSource(&src);
    step.SetDistance(&dst);
    for (auto _ : state) {
        step.Execute();
        benchmark::DoNotOptimize(dst.GetY(n / 2));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SmoothLine(benchmark::State& state) {
    rp::TKV_SmoothLine step;
    step.SetWidthOfBase(static_cast<int>(state.range(1)));
    RunStep(state, step);
}
BENCHMARK(BM_SmoothLine)->Args({100000, 11})->Args({1000000, 5})->Args({1000000, 11});

void BM_SmoothKub(benchmark::State& state) {
    rp::TKV_SmoothKub step;
    step.SetWidthOfBase(5);
    RunStep(state, step);
}
BENCHMARK(BM_SmoothKub)->Arg(100000)->Arg(1000000)->Arg(3000000);

void BM_SmoothMed(benchmark::State& state) {
    rp::TKV_SmoothMed step;
    step.SetWidthOfBase(static_cast<int>(state.range(1)));
    RunStep(state, step);
}
BENCHMARK(BM_SmoothMed)
    ->Args({100000, 11})
    ->Args({1000000, 11})
    ->Args({3000000, 11})
    ->Args({1000000, 101})
    ->Args({1000000, 1001});

void BM_SmoothALL(benchmark::State& state) {
    rp::TKV_SmoothALL step;
    step.SetWidthOfBase(11);
    step.SetSmoothMode(static_cast<int>(state.range(1)));
    RunStep(state, step);
}
BENCHMARK(BM_SmoothALL)->Args({1000000, 0})->Args({1000000, 1})->Args({1000000, 2});

void BM_DelFon(benchmark::State& state) {
    rp::TKV_DelFon step;
    rp::TKV_GetXYBuffer fon;
    const int n = static_cast<int>(state.range(0));
    step.SetLeftPoint(n / 10);
    step.SetRightPoint(n - n / 10);
    step.SetFon(&fon);
    RunStep(state, step);
}
BENCHMARK(BM_DelFon)->Arg(100000)->Arg(1000000);

void BM_Dublet(benchmark::State& state) {
    rp::TKV_Dublet step;
    step.SetLalfa1(1.54051);
    step.SetLalfa2(1.54433);
    step.Setmode_dublet(static_cast<int>(state.range(1)));
    RunStep(state, step);
}
BENCHMARK(BM_Dublet)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 1});

// Wavelet smoothing of a profile (read the array, N + 1 samples, decompose, rebuild from the
// approximation, write the array).
void BM_WaveletSmoothing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer src, dst;
    FillProfile(src, n);
    for (auto _ : state) {
        rp::TDecomposition d = rp::WaveletSmoothing(src, dst, 3, 5);
        benchmark::DoNotOptimize(d.Approx.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WaveletSmoothing)->Arg(100000)->Arg(1000000);

// The transform alone on the same ordinates: Decompose + Reconstruct with the details kept,
// the work of a full decomposition and reconstruction.
void BM_WaveletDecomposeReconstruct(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer src;
    FillProfile(src, n);
    rp::TVector signal = src.YVector();
    for (auto _ : state) {
        rp::TDecomposition d = rp::Decompose(signal, 3, 5);
        rp::TVector y = rp::Reconstruct(d);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WaveletDecomposeReconstruct)->Arg(1000000);

// Side-by-side comparison (bench/compare.py): with RPROFILE_BENCH_SIGNAL naming a file of raw
// little-endian doubles, the File* measurements run on exactly those ordinates (abscissas from
// 10 with step 1e-4), with the order and levels of RPROFILE_BENCH_ORDER and
// RPROFILE_BENCH_LEVELS (3 and 5) and the smoothing windows of RPROFILE_BENCH_WIDTH points
// (11). Each run writes into a fresh result array, as a command or a window's step does.
std::vector<double> ReadSignalFile(const char* path) {
    std::vector<double> v;
    if (FILE* f = std::fopen(path, "rb")) {
        double buf[4096];
        size_t got;
        while ((got = std::fread(buf, sizeof(double), 4096, f)) > 0)
            v.insert(v.end(), buf, buf + got);
        std::fclose(f);
    }
    return v;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

// The profile of the signal file, made once.
std::vector<double> FileAbscissas(size_t n) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = 10 + static_cast<double>(i) * 1e-4;
    return x;
}
rp::TKV_GetXYBuffer& FileProfile(const std::vector<double>& signal) {
    static rp::TKV_GetXYBuffer src(FileAbscissas(signal.size()), signal);
    return src;
}

// A step from the signal's profile into a fresh array per run.
template <class Step>
void RegisterFileStep(const char* name, const std::vector<double>& signal, int width) {
    benchmark::RegisterBenchmark(name, [&signal, width](benchmark::State& state) {
        rp::TKV_GetXYBuffer& src = FileProfile(signal);
        for (auto _ : state) {
            rp::TKV_GetXYBuffer dst;
            Step step;
            step.SetWidthOfBase(width);
            step.SetSource(&src);
            step.SetDistance(&dst);
            step.Execute();
            benchmark::DoNotOptimize(dst.GetY(1));
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(signal.size()));
    })->Unit(benchmark::kMillisecond);
}

const bool kFileBenchmarks = [] {
    const char* path = std::getenv("RPROFILE_BENCH_SIGNAL");
    if (!path) return false;
    static std::vector<double> signal = ReadSignalFile(path);
    static int order = EnvInt("RPROFILE_BENCH_ORDER", 3),
               levels = EnvInt("RPROFILE_BENCH_LEVELS", 5);
    benchmark::RegisterBenchmark("FileWaveletSmoothing", [](benchmark::State& state) {
        const rp::TKV_GetXYBuffer& src = FileProfile(signal);
        for (auto _ : state) {
            rp::TKV_GetXYBuffer dst;
            rp::TDecomposition d = rp::WaveletSmoothing(src, dst, order, levels);
            benchmark::DoNotOptimize(d.Approx.data());
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(signal.size()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FileDecomposeReconstruct", [](benchmark::State& state) {
        for (auto _ : state) {
            rp::TDecomposition d = rp::Decompose(signal, order, levels);
            rp::TVector y = rp::Reconstruct(d);
            benchmark::DoNotOptimize(y.data());
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(signal.size()));
    })->Unit(benchmark::kMillisecond);
    static int width = EnvInt("RPROFILE_BENCH_WIDTH", 11);
    RegisterFileStep<rp::TKV_SmoothMed>("FileMedianSmoothing", signal, width);
    RegisterFileStep<rp::TKV_SmoothLine>("FileMovingAverage", signal, width);
    RegisterFileStep<rp::TKV_SmoothKub>("FileCubicSmoothing", signal, 5);
    return true;
}();

}  // namespace
