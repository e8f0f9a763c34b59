// Evaluation speed of the profile functions. The decomposition of overlapping maxima
// evaluates a sum of up to twelve lines at every point of the profile for each target value;
// twelve "Коши^1.5" lines on 5 000 points must sustain at least 5 000 target evaluations per
// second on one core. BM_Target12Koshi15_Batch measures that target (items = targets); the
// point-by-point variant shows what the batch form saves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/model/UKV_GetXY_Func.h"

namespace {

constexpr size_t kPoints = 5000;
constexpr int kLines = 12;

struct Problem {
    std::vector<double> x, y, model;
    std::vector<std::unique_ptr<rp::TKV_GetXY_Func>> lines;
    double denominator = 1;

    explicit Problem(int kind) : x(kPoints), y(kPoints), model(kPoints) {
        for (size_t i = 0; i < kPoints; ++i) x[i] = 20 + i * 0.02;  // 20..120 degrees
        for (int k = 0; k < kLines; ++k) {
            lines.push_back(rp::CreateProfileFunction(kind));
            rp::TKV_GetXY_Func& f = *lines.back();
            f.SetParam(2, 0.3 + 0.05 * k);
            if (kind > 256) f.SetParam(3, 0.4 + 0.03 * k);
            f.SetPosition(25 + 7.5 * k);
            f.SetMultiplier(100 + 40 * k);
        }
        for (size_t i = 0; i < kPoints; ++i) {
            double s = 5;
            for (auto& f : lines) s += f->GetY_for_X(x[i]) * 1.02;
            y[i] = s;
            denominator += s * s;
        }
    }

    // Relative squared misfit of the sum of the lines.
    double TargetBatch() {
        std::fill(model.begin(), model.end(), 0.0);
        for (auto& f : lines) f->AccumulateBatch(x.data(), model.data(), kPoints);
        double num = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            double d = model[i] - y[i];
            num += d * d;
        }
        return num / denominator;
    }

    double TargetPointByPoint() {
        double num = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            double s = 0;
            for (auto& f : lines) s += f->GetY_for_X(x[i]);
            double d = s - y[i];
            num += d * d;
        }
        return num / denominator;
    }
};

void BM_Target12Koshi15_Batch(benchmark::State& state) {
    Problem p(rp::pkKoshi15);
    for (auto _ : state) {
        p.lines[0]->SetPosition(p.lines[0]->Position() + 1e-12);  // a new trial vector
        benchmark::DoNotOptimize(p.TargetBatch());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["targets/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Target12Koshi15_Batch)->Unit(benchmark::kMicrosecond);

void BM_Target12Koshi15_PointByPoint(benchmark::State& state) {
    Problem p(rp::pkKoshi15);
    for (auto _ : state) benchmark::DoNotOptimize(p.TargetPointByPoint());
    state.SetItemsProcessed(state.iterations());
    state.counters["targets/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Target12Koshi15_PointByPoint)->Unit(benchmark::kMicrosecond);

// Batch evaluation of one line over 5 000 points, by kind (items = points).
void BM_EvaluateBatch(benchmark::State& state) {
    int kind = static_cast<int>(state.range(0));
    Problem p(kind);
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        p.lines[3]->EvaluateBatch(p.x.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
    state.SetLabel(rp::KindName(kind));
}
BENCHMARK(BM_EvaluateBatch)
    ->Arg(rp::pkGauss)
    ->Arg(rp::pkKoshi)
    ->Arg(rp::pkKoshi15)
    ->Arg(rp::pkKoshi2)
    ->Arg(rp::pkPirson)
    ->Arg(rp::pkKoshi15_A)
    ->Arg(rp::pkPirson_A)
    ->Unit(benchmark::kMicrosecond);

// A compound profile of the twelve lines (each evaluated through the chunked batch).
void BM_CompoundProfileBatch(benchmark::State& state) {
    Problem p(rp::pkKoshi15);
    rp::TKV_GetXY_Profile_Main prof;
    for (auto& f : p.lines) prof.AddComponent(f.get());
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        prof.EvaluateBatch(p.x.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompoundProfileBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
