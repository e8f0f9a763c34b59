// The data window over a full .da3 file (65535 records): the chart's points read again from
// the fields X and Y (after every post, insert or delete), and one screen of grid rows with
// the 2θ column's text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/DataWindowRules.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/max2data.h"
#include "core/model/UKV_GetXY.h"

namespace {

std::string MakeFile(const char* name, int n) {
    std::string path =
        (std::filesystem::temp_directory_path() / (std::string("rprofile-bench-") + name)).string();
    rp::TKV_GetXYBuffer xy;
    for (int i = 0; i < n; ++i) xy.AddXY(5 + i * 0.001, 1000 + 500 * std::sin(i * 0.01));
    rp::SaveToDA3(xy, path);
    return path;
}

void BM_ChartPointsFromDataSet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = MakeFile("chart.da3", n);
    rp::TKV_DDataSet ds;
    ds.FileName = path;
    ds.Open();
    rp::TKV_Series series;
    for (auto _ : state) {
        rp::FillSeriesFromDataSet(ds, "X", "Y", series);
        benchmark::DoNotOptimize(series.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
    ds.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_ChartPointsFromDataSet)->Arg(rp::kMaxBinaryRecords)->Unit(benchmark::kMillisecond);

// 30 rows of the four grid columns of a .da3 window, somewhere in the file.
void BM_GridScreenWithTwoThetaColumn(benchmark::State& state) {
    const std::string path = MakeFile("grid.da3", rp::kMaxBinaryRecords);
    rp::TKV_DDataSet ds;
    ds.FileName = path;
    auto wave2 = std::make_unique<rp::TField>("Wave2", rp::ftInteger, rp::fkCalculated);
    rp::TField* wave = nullptr;
    wave2->OnGetText = [&](rp::TField&, bool) { return rp::Wave2Text(wave->Value(), ','); };
    rp::TField& w2 = ds.AddField(std::move(wave2));
    wave = &ds.AddField(std::make_unique<rp::TField>("WAVE", rp::ftInteger));
    rp::TField& intens = ds.AddField(std::make_unique<rp::TField>("INTENS", rp::ftInteger));
    rp::TField& mult = ds.AddField(std::make_unique<rp::TField>("MULT", rp::ftInteger));
    ds.Open();
    int top = 0;
    for (auto _ : state) {
        top = (top + 7919) % (rp::kMaxBinaryRecords - 30);
        for (int r = top; r < top + 30; ++r)
            for (rp::TField* f : {&w2, wave, &intens, &mult})
                benchmark::DoNotOptimize(ds.RowText(r, *f));
    }
    state.SetItemsProcessed(state.iterations() * 30);
    ds.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_GridScreenWithTwoThetaColumn)->Unit(benchmark::kMicrosecond);

}  // namespace
