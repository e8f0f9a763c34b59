// Binary profile files: a round trip of a large profile through the .da3 save and loader, the
// record set's loader, reading rows for a grid, and an insertion at the start of a full file.
// A file counts its records in a 16-bit field, so 65535 points is the largest profile it holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "core/files/UKV_DDataSet.h"
#include "core/files/UKV_DRecordSet.h"
#include "core/files/max2data.h"
#include "core/model/UKV_GetXY.h"

namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("rprofile-bench-") + name))
        .string();
}

void Fill(rp::TKV_GetXY& a, int n) {
    for (int i = 0; i < n; ++i) a.AddXY(5 + i * 0.001, 1000 + 500 * std::sin(i * 0.01));
}

void BM_Da3SaveAndLoad(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer xy;
    Fill(xy, n);
    std::string path = TempPath("roundtrip.da3");
    for (auto _ : state) {
        rp::SaveToDA3(xy, path);
        rp::TKV_GetXYBuffer back;
        rp::LoadFromDA3(back, path);
        benchmark::DoNotOptimize(back.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Da3SaveAndLoad)->Arg(1000)->Arg(rp::kMaxBinaryRecords)->Unit(benchmark::kMillisecond);

void BM_Da3Save(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer xy;
    Fill(xy, n);
    std::string path = TempPath("save.da3");
    for (auto _ : state) rp::SaveToDA3(xy, path);
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_Da3Save)->Arg(rp::kMaxBinaryRecords)->Unit(benchmark::kMillisecond);

void BM_LoadThroughRecordSet(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    rp::TKV_GetXYBuffer xy;
    Fill(xy, n);
    std::string path = TempPath("recordset.da3");
    rp::SaveToDA3(xy, path);
    for (auto _ : state) {
        rp::TKV_GetXYBuffer back;
        rp::LoadBinaryProfile(back, path);
        benchmark::DoNotOptimize(back.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadThroughRecordSet)->Arg(rp::kMaxBinaryRecords)->Unit(benchmark::kMillisecond);

// A grid showing 40 rows somewhere in a 65535-record file: two fields of each row.
void BM_DataSetVisibleRows(benchmark::State& state) {
    rp::TKV_GetXYBuffer xy;
    Fill(xy, rp::kMaxBinaryRecords);
    std::string path = TempPath("rows.da3");
    rp::SaveToDA3(xy, path);
    rp::TKV_DDataSet ds;
    ds.FileName = path;
    ds.Open();
    rp::TField& x = ds.FieldByName("X");
    rp::TField& y = ds.FieldByName("Y");
    std::mt19937 rng(1);
    for (auto _ : state) {
        int top = static_cast<int>(rng() % (rp::kMaxBinaryRecords - 40));
        double sum = 0;
        for (int r = top; r < top + 40; ++r)
            sum += ds.RowValue(r, x).AsFloat() + ds.RowValue(r, y).AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 40);
    ds.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_DataSetVisibleRows)->Unit(benchmark::kMicrosecond);

// Inserting at the first record moves every record of the file one place on; deleting it
// moves them back.
void BM_RecordSetInsertDeleteAtStart(benchmark::State& state) {
    rp::TKV_GetXYBuffer xy;
    Fill(xy, rp::kMaxBinaryRecords - 1);
    std::string path = TempPath("insert.da3");
    rp::SaveToDA3(xy, path);
    rp::TKV_DRecordSet rs;
    rs.Open(path, 0);
    for (auto _ : state) {
        rs.GoTo(0);
        rs.InsertRecord();
        rs.GoTo(0);
        rs.DeleteRecord();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    rs.Close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RecordSetInsertDeleteAtStart)->Unit(benchmark::kMillisecond);

}  // namespace
