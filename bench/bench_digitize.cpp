// Digitizing a 4000 x 3000 picture: a chart-strip diffractogram (a dark curve three pixels
// thick over a grey grid on white) followed with and without "Все точки", scanned as a
// picture, and photometered over the full height as a plate; each run also stores the
// profile in an array, as the windows do. The worst case is a picture that matches
// everywhere with every point kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "core/digitizing/Digitizers.h"
#include "core/digitizing/StripScan.h"
#include "core/model/UKV_GetXY.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

const rp::RgbImage& Strip() {
    static const rp::RgbImage img = [] {
        rp::RgbImage p(kWidth, kHeight);
        const rp::TPixelColor grid = rp::PixelColor(190, 190, 190);
        for (int x = 0; x < kWidth; x += 100) p.FillRect(x, 0, x, kHeight - 1, grid);
        for (int y = 0; y < kHeight; y += 100) p.FillRect(0, y, kWidth - 1, y, grid);
        auto curve = [](int x) {
            double t = x / static_cast<double>(kWidth);
            double v = 0.05 + 0.02 * std::sin(t * 40);
            for (double c : {0.2, 0.35, 0.37, 0.6, 0.8})
                v += 0.8 * std::exp(-std::pow((t - c) / 0.004, 2));
            return static_cast<int>(kHeight - 80 - v * (kHeight - 200));
        };
        const rp::TPixelColor ink = rp::PixelColor(20, 20, 120);
        for (int x = 0; x < kWidth; ++x) {
            int a = curve(x), b = curve(std::min(x + 1, kWidth - 1));
            p.FillRect(x, std::min(a, b) - 1, x + 1, std::max(a, b) + 1, ink);
        }
        return p;
    }();
    return img;
}

rp::TGraphWinSettings InkSettings() {
    rp::TGraphWinSettings s;
    s.StartColor = rp::PixelColor(0, 0, 80);
    s.EndColor = rp::PixelColor(60, 60, 160);
    s.CBX = s.CBY = true;
    // Calibration references, and for the plate the band: rows 100 .. 2900.
    s.ntl = 0, s.lce = 10, s.ntr = kWidth - 1, s.rce = 100;
    s.ntv = 100, s.vce = 1000, s.ntn = 2900, s.nce = 0;
    return s;
}

void Run(benchmark::State& state, rp::TDigitizeMethod method, const rp::RgbImage& img,
         const rp::TGraphWinSettings& s) {
    const bool all = state.range(0) != 0;
    rp::TKV_GetXYBuffer profile("Оцифрованный массив");
    size_t points = 0;
    for (auto _ : state) {
        rp::TDigitizedProfile p = rp::Digitize(method, img, s, all);
        points = p.Count();
        rp::StoreProfile(std::move(p), profile);
        benchmark::DoNotOptimize(profile.Count());
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * int64_t(img.Width()) * img.Height());
}

void BM_FollowCurve(benchmark::State& state) {
    Run(state, rp::TDigitizeMethod::Strip, Strip(), InkSettings());
}
BENCHMARK(BM_FollowCurve)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScanPicture(benchmark::State& state) {
    Run(state, rp::TDigitizeMethod::Picture, Strip(), InkSettings());
}
BENCHMARK(BM_ScanPicture)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlatePhotometry(benchmark::State& state) {
    Run(state, rp::TDigitizeMethod::Plate, Strip(), InkSettings());
}
BENCHMARK(BM_PlatePhotometry)->Arg(0)->Unit(benchmark::kMillisecond);

// Every pixel matches and every point is kept: about 11.8 million points.
void BM_ScanOnlyEverywhere(benchmark::State& state) {
    static const rp::RgbImage black(kWidth, kHeight, rp::kBlack);
    rp::TGraphWinSettings s;
    for (auto _ : state) benchmark::DoNotOptimize(rp::ScanColumns(black, s, true, true).Count());
}
BENCHMARK(BM_ScanOnlyEverywhere)->Unit(benchmark::kMillisecond);

void BM_FollowCurveEverywhere(benchmark::State& state) {
    static const rp::RgbImage black(kWidth, kHeight, rp::kBlack);
    rp::TGraphWinSettings s;
    Run(state, rp::TDigitizeMethod::Strip, black, s);
}
BENCHMARK(BM_FollowCurveEverywhere)->ArgName("all")->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
