// Levenberg-Marquardt fits of sums of lines (core/fitting/SumModel.h), each run from its
// start to convergence:
// - BM_LmSmall: six Cauchy lines and a linear background on SiC + Zn between 34.5 and 45
//   degrees (526 points, 20 parameters, sigma = 1), the start of bench/compare_fityk_lm.sh.
// - BM_LmManyLines/lines/points/shape: lines pseudo-Voigt (shape 0) or Cauchy (1) lines
//   spread over 20 … 100 degrees on a linear background, started 0.02 degrees off, heights
//   0.9 and widths 1.15 times the truth. The goal: 100 lines on 10^4 points converge in well
//   under a second.
// - BM_LmMillion: five Gaussians and a linear background on 10^6 points (the profile of the
//   comparison's large fits).
// - BM_FitErrors/lines/points: the standard errors at the optimum of BM_LmManyLines.
// Counters: the weighted sum of squares reached and the iterations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/fitting/SumModel.h"

namespace {

struct TCase {
    std::vector<double> x, y;
    std::vector<std::unique_ptr<rp::TKV_GetXY_Func>> lines;
    rp::TSumModel model;
    std::vector<double> start;
};

std::unique_ptr<rp::TKV_GetXY_Func> Line(int kind, double p, double h, double w, double eta) {
    std::unique_ptr<rp::TKV_GetXY_Func> f = rp::CreateProfileFunction(kind);
    f->SetParam(2, w);
    f->SetPosition(p);
    f->SetMultiplier(h);
    if (kind == rp::pkPVoigt) f->SetParam(3, eta);
    return f;
}

void AddTerm(TCase& c, std::unique_ptr<rp::TKV_GetXY_Func> f) {
    std::vector<int> free(static_cast<size_t>(f->ParamCount()));
    for (size_t i = 0; i < free.size(); ++i) free[i] = static_cast<int>(i);
    c.model.Terms.push_back({f.get(), free});
    c.lines.push_back(std::move(f));
}

// A deterministic ripple in place of noise.
double Ripple(size_t i) {
    return std::sin(static_cast<double>(i) * 12.9898) * 3;
}

std::unique_ptr<TCase> ManyLines(int m, size_t n, int kind) {
    auto c = std::make_unique<TCase>();
    for (size_t i = 0; i < n; ++i) c->x.push_back(20 + 80.0 * static_cast<double>(i) / n);
    struct TTruth {
        double p, h, w;
    };
    std::vector<TTruth> truth;
    for (int k = 0; k < m; ++k)
        truth.push_back({20.4 + 79.2 * k / std::max(1, m - 1), 100.0 + 900.0 * ((k * 37) % 11) / 10,
                         0.15 + 0.15 * ((k * 17) % 7) / 6});
    for (const TTruth& t : truth) AddTerm(*c, Line(kind, t.p, t.h, t.w, 0.5));
    c->model.Background = {40, 0.2};
    c->y.resize(n);
    c->model.Evaluate(c->x.data(), c->y.data(), n);
    for (size_t i = 0; i < n; ++i) c->y[i] += Ripple(i);
    for (size_t k = 0; k < truth.size(); ++k) {
        rp::TKV_GetXY_Func& f = *c->lines[k];
        f.SetParam(2, truth[k].w * 1.15);
        f.SetPosition(truth[k].p + 0.02);
        f.SetMultiplier(truth[k].h * 0.9);
        if (kind == rp::pkPVoigt) f.SetParam(3, 0.4);
    }
    c->model.Background = {30, 0.1};
    c->start = c->model.Params();
    return c;
}

void Fit(benchmark::State& state, TCase& c) {
    rp::TFitStatistics s;
    for (auto _ : state) {
        c.model.SetParams(c.start);
        s = rp::FitLevenbergMarquardt(c.model, c.x, c.y, {}, rp::TLmOptions{});
    }
    state.counters["wssr"] = s.WSSR;
    state.counters["iterations"] = s.Iterations;
    state.counters["converged"] = s.Converged;
}

void BM_LmSmall(benchmark::State& state) {
    TCase c;
    std::ifstream in(std::string(RPROFILE_BENCH_DATA) + "/fitting/SiC_Zn_34.5_45.dat");
    for (double x, y; in >> x >> y;) {
        c.x.push_back(x);
        c.y.push_back(y);
    }
    const double start[6][3] = {{35.65, 100, 0.5}, {36.35, 200, 0.3}, {38.95, 180, 0.25},
                                {42.9, 60, 1.0},   {43.2, 800, 0.25}, {43.32, 300, 0.25}};
    for (const auto& l : start) AddTerm(c, Line(rp::pkKoshi, l[0], l[1], l[2], 0));
    c.model.Background = {40, 0};
    c.start = c.model.Params();
    Fit(state, c);
}
BENCHMARK(BM_LmSmall)->Unit(benchmark::kMicrosecond);

void BM_LmManyLines(benchmark::State& state) {
    const int kind = state.range(2) == 0 ? rp::pkPVoigt : rp::pkKoshi;
    auto c = ManyLines(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)), kind);
    Fit(state, *c);
}
BENCHMARK(BM_LmManyLines)
    ->ArgNames({"lines", "points", "shape"})
    ->Args({100, 10000, 0})
    ->Args({100, 10000, 1})
    ->Args({25, 10000, 0})
    ->Args({12, 5000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_LmMillion(benchmark::State& state) {
    TCase c;
    const size_t n = 1000000;
    for (size_t i = 0; i < n; ++i) c.x.push_back(10 + 100.0 * static_cast<double>(i) / n);
    for (double p : {28.4, 47.3, 56.1, 69.1, 76.4}) AddTerm(c, Line(rp::pkGauss, p, 800, 0.133, 0));
    c.model.Background = {50, 0.3};
    c.y.resize(n);
    c.model.Evaluate(c.x.data(), c.y.data(), n);
    for (size_t i = 0; i < n; ++i) c.y[i] += Ripple(i);
    for (auto& l : c.lines) {
        l->SetParam(2, 0.15);
        l->SetPosition(l->Position() + 0.01);
        l->SetMultiplier(700);
    }
    c.model.Background = {50, 0};
    c.start = c.model.Params();
    Fit(state, c);
}
BENCHMARK(BM_LmMillion)->Unit(benchmark::kMillisecond);

void BM_FitErrors(benchmark::State& state) {
    auto c = ManyLines(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)),
                       rp::pkPVoigt);
    const rp::TFitStatistics s = rp::FitLevenbergMarquardt(c->model, c->x, c->y, {}, {});
    for (auto _ : state) benchmark::DoNotOptimize(rp::FitErrors(c->model, c->x, {}, s.Chi2Red));
}
BENCHMARK(BM_FitErrors)
    ->ArgNames({"lines", "points"})
    ->Args({100, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
