// Frames of the chart widget (800 x 500) over large series: a redraw at an unchanged view
// (a hover or a read-out repaints it) and a redraw after the bottom axis moved (zoom, pan),
// for a line, for point marks and for a line with marks. Goal: a frame at 10^6 points costs
// at most three times a frame at 10^4 (BM_ChartFrame/points:1000000 against points:10000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/common/ProcessMemory.h"
#include "core/model/Series.h"
#include "gui/widgets/KVChart.h"

namespace {

// A powder-pattern-like profile of n points over 10..110 degrees: background, peaks, noise.
void FillProfile(rp::TKV_Series& s, int n) {
    std::mt19937 g(42);
    std::normal_distribution<double> noise(0, 3);
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double xi = 10 + 100.0 * i / n;
        double v = 50 + 0.3 * xi;
        for (double c : {28.4, 47.3, 56.1, 69.1, 76.4})
            v += 800 * std::exp(-std::pow((xi - c) / 0.3, 2));
        x[static_cast<size_t>(i)] = xi;
        y[static_cast<size_t>(i)] = v + noise(g);
    }
    s.Assign(std::move(x), std::move(y));
}

const rp::SeriesStyle kStyles[] = {rp::SeriesStyle::Line, rp::SeriesStyle::Points,
                                   rp::SeriesStyle::LinePoints};
const char* const kStyleNames[] = {"line", "points", "line+points"};

struct ShownChart {
    rpgui::TKVChart chart;
    rp::TKV_Series series{"Данные"};
    ShownChart(int n, int style) {
        series.Style = kStyles[style];
        series.PointSize = 2;
        FillProfile(series, n);
        chart.AddSeries(&series);
        chart.resize(800, 500);
        chart.show();
        chart.Repaint();
        QCoreApplication::processEvents();
    }
};

void BM_ChartFrame(benchmark::State& state) {
    ShownChart c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) c.chart.Repaint();
    state.SetLabel(kStyleNames[state.range(1)]);
}

// The view alternates between two ranges of the bottom axis: every frame a new view.
void BM_ChartZoomFrame(benchmark::State& state) {
    ShownChart c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        c.chart.SetBottomRange(wide ? 10 : 40, wide ? 110 : 60);
        c.chart.Repaint();
    }
    state.SetLabel(kStyleNames[state.range(1)]);
}

BENCHMARK(BM_ChartFrame)
    ->ArgNames({"points", "style"})
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartZoomFrame)
    ->ArgNames({"points", "style"})
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    rp::KeepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
