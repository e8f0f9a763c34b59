// Target evaluations of the decomposition of overlapping maxima, and whole calculations.
//
// The goal: twelve "Коши^1.5" lines on 5 000 points sustain at least 5 000 target evaluations
// per second on one core (items_per_second of BM_DecomposeTarget/12/5000). A target
// evaluation loads the trial vector into all lines and evaluates every line at every point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/common/Format.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeKernels.h"
#include "core/fitting/SingleMaxFit.h"

namespace {

// M lines spread over [20, 100] and the profile they make on n points (plus a background).
rp::TFitModel Lines(int m, const char* shape = "koshi15") {
    rp::TFitModel model;
    for (int k = 1; k <= m; ++k)
        model.Lines.push_back(
            rp::ModelLine(shape, {20 + 80.0 * k / (m + 1), 100.0 + 37 * k, 0.2 + 0.03 * k}));
    return model;
}

void Profile(rp::TKV_GetXY& xy, int m, int n, const char* shape = "koshi15") {
    rp::TDecomposeFit f;
    f.SetModel(Lines(m, shape));
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n), 20.0);
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = 20 + 80.0 * i / (n - 1);
    for (int k = 1; k <= m; ++k) f.Line(k).AccumulateBatch(x, y);
    for (int i = 0; i < n; ++i) xy.AddXY(x[static_cast<size_t>(i)], y[static_cast<size_t>(i)]);
}

void Target(benchmark::State& state, const char* shape) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    // The kernel path: 0 plain, 1 at most AVX2, 2 the processor's best.
    rp::LimitKernelPath(static_cast<rp::TKernelPath>(state.range(2)));
    state.SetLabel(rp::KernelPathName(rp::KernelPath()));
    rp::TKV_GetXYBuffer xy;
    Profile(xy, m, n, shape);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetModel(Lines(m, shape));
    f.PrepareData();
    std::vector<double> p(static_cast<size_t>(3 * m), 1.0);
    size_t i = 0;
    for (auto _ : state) {
        p[i % p.size()] = 1.0 + 1e-4 * static_cast<double>(i % 7);  // a new trial vector
        benchmark::DoNotOptimize(f.Target(p));
        ++i;
    }
    rp::LimitKernelPath(rp::TKernelPath::Avx512);
    state.SetItemsProcessed(state.iterations());
    state.counters["shape_evals_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * m * n, benchmark::Counter::kIsRate);
}
void BM_DecomposeTarget(benchmark::State& state) {
    Target(state, "koshi15");
}
// Gaussian lines: each is evaluated only within its reach (about 6 half-widths a side).
void BM_DecomposeTargetGauss(benchmark::State& state) {
    Target(state, "gauss");
}
BENCHMARK(BM_DecomposeTargetGauss)->ArgNames({"lines", "points", "path"})->Args({12, 5000, 2});
BENCHMARK(BM_DecomposeTarget)
    ->ArgNames({"lines", "points", "path"})
    ->Args({12, 5000, 2})
    ->Args({12, 5000, 1})
    ->Args({12, 5000, 0})
    ->Args({1, 5000, 2})
    ->Args({12, 4001, 2})
    ->Args({4, 840, 2});

// A whole "Расчет" with each minimiser and a fixed number of target evaluations.
void BM_DecomposeCalculate(benchmark::State& state) {
    static const char* methods[] = {"opti", "opti46", "opti108"};
    const std::string method = methods[state.range(0)];
    const int m = 12, n = 5000, evals = 2000;
    rp::TKV_GetXYBuffer xy;
    Profile(xy, m, n);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    rp::TDecomposeOptions o;
    o.Method = method;
    o.Iterations = evals;
    o.MinStep = 0;  // the evaluation limit ends every run
    o.Error = 0;
    o.StartStep = 0.001;
    long long total = 0;
    const rp::TFitModel start = Lines(m);
    for (auto _ : state) {
        f.Fit(start, o);
        total += f.FindMinimiser(method)->IterCount();
    }
    state.SetLabel(method);
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_DecomposeCalculate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The graph of a decomposition: twelve curves of ten points per interval, model, residual.
void BM_DecomposeGraph(benchmark::State& state) {
    const int m = 12, n = 4001;
    rp::TKV_GetXYBuffer xy;
    Profile(xy, m, n);
    rp::TDecomposeFit f;
    f.SetData(&xy);
    f.SetModel(Lines(m));
    rp::TKV_GetXYBuffer model, residual, lines[12];
    std::vector<rp::TKV_GetXY*> ptrs;
    for (rp::TKV_GetXYBuffer& l : lines) ptrs.push_back(&l);
    for (auto _ : state) f.UpdateGraph(model, residual, ptrs);
    state.SetItemsProcessed(state.iterations() * m * 10 * (n - 1));
}
BENCHMARK(BM_DecomposeGraph)->Unit(benchmark::kMillisecond);

// An asymmetric maximum of n points on [41.3, 45.3] with a background and a little
// deterministic noise.
void SingleMaximum(rp::TKV_GetXYBuffer& xy, int n) {
    rp::TKV_GetXY_Koshi2_A peak;
    peak.SetWidth_Left(0.2);
    peak.SetWidth_Right(0.3);
    peak.SetPosition(43.3);
    peak.SetMultiplier(900);
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 41.3 + 4.0 * i / n;
        y[static_cast<size_t>(i)] =
            peak.GetY_for_X(x[static_cast<size_t>(i)]) + 20 + 2 * std::sin(i * 12.9898);
    }
    xy.OwnSeries().Assign(std::move(x), std::move(y));
}

// One target evaluation of each single-maximum fit (rows 4..7) on 10^6 points, by kernel
// path (0 plain, 1 at most AVX2).
void BM_SingleMaxTarget(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    rp::LimitKernelPath(static_cast<rp::TKernelPath>(state.range(1)));
    const int n = static_cast<int>(state.range(2));
    rp::TKV_GetXYBuffer xy;
    SingleMaximum(xy, n);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    fit.CalcMaxSt.Execute();
    fit.CalcMaxPar.Min_Y = 0.65 * fit.CalcMaxSt.YMax();
    fit.CalcMaxPar.Execute();
    fit.PrepareData();
    std::vector<double> p(which >= 2 ? 4 : 3, 1.0);
    size_t i = 0;
    for (auto _ : state) {
        p[i % p.size()] = 1.0 + 1e-4 * static_cast<double>(i % 7);
        benchmark::DoNotOptimize(fit.Target(which, p));
        ++i;
    }
    state.SetLabel(rp::KernelPathName(rp::KernelPath()));
    rp::LimitKernelPath(rp::TKernelPath::Avx512);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SingleMaxTarget)
    ->ArgNames({"fit", "path", "points"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}, {1000000}})
    ->Args({1, 1, 20000})
    ->Unit(benchmark::kMicrosecond);

// The whole refresh (three estimators, four fits) on a maximum of 10^6 points: the work of
// `fit-single` after reading its file. Goal: well under 1 s.
void BM_SingleMaxRefreshMillion(benchmark::State& state) {
    rp::TKV_GetXYBuffer xy;
    SingleMaximum(xy, 1000000);
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    for (auto _ : state) {
        rp::TStringGrid t = rp::SingleMaxTable();
        std::vector<std::string> memo;
        benchmark::DoNotOptimize(fit.Refresh(t, memo, 1.54051, '.'));
    }
}
BENCHMARK(BM_SingleMaxRefreshMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

// The refresh of the single-maximum window on one maximum of 400 points.
void BM_SingleMaxRefresh(benchmark::State& state) {
    rp::TKV_GetXY_Koshi15_A peak;
    peak.SetWidth_Left(0.2);
    peak.SetWidth_Right(0.3);
    peak.SetPosition(43.3);
    peak.SetMultiplier(900);
    rp::TKV_GetXYBuffer xy;
    for (int i = 0; i < 400; ++i) {
        const double x = 41.3 + 0.01 * i;
        xy.AddXY(x, peak.GetY_for_X(x) + 20);
    }
    rp::TSingleMaxFit fit;
    fit.SetSource(&xy);
    for (auto _ : state) {
        rp::TStringGrid t = rp::SingleMaxTable();
        std::vector<std::string> memo;
        benchmark::DoNotOptimize(fit.Refresh(t, memo, 1.54051, '.'));
    }
}
BENCHMARK(BM_SingleMaxRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

// Levenberg-Marquardt on the SiC + Zn pattern between 34.5 and 45 degrees: six Cauchy lines
// and a linear background from the start of the side-by-side comparison with the peer
// program (bench/compare_fityk_lm.sh).
void BM_DecomposeLevenbergMarquardt(benchmark::State& state) {
    rp::TKV_GetXYBuffer xy;
    std::ifstream in(RPROFILE_BENCH_DATA "/fitting/SiC_Zn_34.5_45.dat");
    for (double x, y; in >> x >> y;) xy.AddXY(x, y);
    const double start[6][3] = {{35.65, 100, 0.5}, {36.35, 200, 0.3}, {38.95, 180, 0.25},
                                {42.9, 60, 1.0},   {43.2, 800, 0.25}, {43.32, 300, 0.25}};
    rp::TDecomposeFit f;
    f.SetData(&xy);
    rp::TDecomposeOptions o;
    o.Method = "lm";
    rp::TFitModel model;
    for (const auto& l : start) model.Lines.push_back(rp::ModelLine("koshi", {l[0], l[1], l[2]}));
    model.Background = rp::ModelBackground(rp::bgLinear, {40, 0});
    long long evaluations = 0;
    double wssr = 0;
    for (auto _ : state) {
        const rp::TDecomposeResult r = f.Fit(model, o);
        evaluations += r.Stats.Evaluations;
        wssr = r.Stats.WSSR;
    }
    state.SetItemsProcessed(evaluations);
    state.counters["wssr"] = wssr;
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecomposeLevenbergMarquardt)->Unit(benchmark::kMillisecond);
