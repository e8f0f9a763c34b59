// Radial-distribution stages on a 20 000-point amorphous profile (2θ = 5 … 145°, step 0.007°).
// Each benchmark times one stage; the stages before it run outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/radial/RadialStages.h"

namespace {

// Dividing the 140° span by 19999 intervals gives the step of about 0.007°.
constexpr int kProfilePoints = 20000;
// The chain before a stage is rebuilt for every iteration outside the timing, so a fixed
// count keeps the run short even for the stages that take microseconds.
constexpr int kIterations = 30;

// Clearing first keeps a reused object from appending to old points, and Start() is called only
// once the whole profile is in place.
void Load(rp::TKV_Radial& rad, int n) {
    rad.Work().Clear();
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly at 145°; n must be at least 2, since n = 1
        // would give 0/0.
        double t = 5 + 140.0 * i / (n - 1);
        rad.Work().AddXY(t, 1000 + 800 * std::exp(-std::pow((t - 40) / 4, 2)) + 2 * t);
    }
    rad.Start();
}

// Runs the chain up to (not including) `stage`.
void Prepare(rp::TKV_Radial& rad, int n, rp::TRadialStep stage) {
    using S = rp::TRadialStep;
    Load(rad, n);
    // Both absorption variants are alternatives for the same first step, so they need only the
    // loaded profile.
    if (stage == S::Absorption || stage == S::AbsorptionPolarisation) return;
    rad.Absorption(3293, 0.5, false);
    if (stage == S::Normalise) return;
    rad.Normalise();
    if (stage == S::StructureFactor) return;
    rad.StructureFactor();
    if (stage == S::Integrate) return;
    // Reached for RadialDistribution and PairFunction alike: each starts from the undamped
    // integral, and neither runs before the other.
    rad.Integrate(false);
}

// Performs the one stage being timed and relies on Prepare having run the earlier ones. The
// damping flag matters only from Integrate onwards; the earlier cases ignore it.
void Run(rp::TKV_Radial& rad, rp::TRadialStep stage, bool damping) {
    using S = rp::TRadialStep;
    switch (stage) {
        case S::Absorption:
        case S::AbsorptionPolarisation:
            rad.Absorption(3293, 0.5, stage == S::AbsorptionPolarisation);
            break;
        case S::Normalise:
            rad.Normalise();
            break;
        case S::StructureFactor:
            rad.StructureFactor();
            break;
        case S::Integrate:
            rad.Integrate(damping);
            break;
        case S::RadialDistribution:
            rad.RadialDistribution(0.063, damping);
            break;
        case S::PairFunction:
            rad.PairFunction(0.063, 2.1, damping);
            break;
    }
}

// A new object is prepared in each iteration, so a stage gets the same input every time instead of
// its own earlier output.
void BM_Stage(benchmark::State& state, rp::TRadialStep stage, bool damping) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        rp::TKV_Radial rad;
        Prepare(rad, n, stage);
        state.ResumeTiming();
        Run(rad, stage, damping);
        benchmark::DoNotOptimize(rad.Work().Count());
    }
    // Items are profile points: 30 iterations of 20000 points count as 600000.
    state.SetItemsProcessed(state.iterations() * n);
}

using S = rp::TRadialStep;
// The values after the name are bound to the stage and damping parameters of BM_Stage.
BENCHMARK_CAPTURE(BM_Stage, absorption, S::Absorption, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, absorption_polarisation, S::AbsorptionPolarisation, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, normalise, S::Normalise, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, structure_factor, S::StructureFactor, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, integrate, S::Integrate, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
// Prepare builds the same input as for the integrate case, so the difference between the two times
// is the cost of damping.
BENCHMARK_CAPTURE(BM_Stage, integrate_damping, S::Integrate, true)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, radial_distribution, S::RadialDistribution, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, pair_function, S::PairFunction, false)
    ->Arg(kProfilePoints)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

}  // namespace
