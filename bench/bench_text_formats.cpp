// Reading and writing text profile files of 1 000 000 points. The readers should cost little
// more than their two unavoidable parts, measured beside them: reading the file's bytes and
// parsing the numbers (std::from_chars over the whole text).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"

namespace {

// Times the path between an XY array and a profile file, and parts of it, for several formats
// chosen by extension. FillScan makes the same synthetic points for every format. FileOf saves
// them once, and the read, parse and load measurements share that file, while saving and
// formatting build their own array before timing starts. Each measurement reports points as items,
// so the rates compare directly.
constexpr int kPoints = 1'000'000;

void FillScan(rp::TKV_GetXY& a, int n) {
    for (int i = 0; i < n; ++i) {
        double x = 5 + 0.0001 * i;
        // Peaks 4000 high stand at x = 10.5, 17.5 and so on, where fmod gives 3.5, and fall to
        // half 0.1 to either side. The last term is a ripple of 0 to 4.44: i = 55000 gives x =
        // 10.5, i % 13 = 10 and y = 150 + 4000 + 3.7 = 4153.7.
        a.AddXY(x, 150 + 4000 / (1 + std::pow(std::fmod(x, 7.0) - 3.5, 2) * 100) + (i % 13) * 0.37);
    }
}

// One file of each format, written once.
const std::string& FileOf(const std::string& ext) {
    // Lives for the whole process, and map nodes do not move, so the returned references stay
    // valid when other extensions are added.
    static std::map<std::string, std::string> files;
    auto it = files.find(ext);
    if (it != files.end()) return it->second;
    std::string path =
        (std::filesystem::temp_directory_path() / ("rp_bench_profile" + ext)).string();
    rp::TKV_GetXYBuffer a;
    a.Name = "KV_XY";
    FillScan(a, kPoints);
    rp::SaveByExtension(a, path);
    return files[ext] = path;
}

void BM_ReadFileBytes(benchmark::State& state, const char* ext) {
    const std::string& path = FileOf(ext);
    for (auto _ : state) benchmark::DoNotOptimize(rp::ReadWholeFile(path).size());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The bytes are read once; only the number parsing is timed.
void BM_ParseNumbersOnly(benchmark::State& state, const char* ext) {
    std::string bytes = rp::ReadWholeFile(FileOf(ext));
    size_t firstBreak = bytes.find('\n');
    for (auto _ : state) {
        // The header line of a .tf1 is not part of the numbers, so parsing starts after its line
        // break.
        const char* p = bytes.data() + (std::string(ext) == ".tf1" ? firstBreak + 1 : 0);
        const char* e = bytes.data() + bytes.size();
        double sum = 0;
        while (p < e) {
            while (p < e && static_cast<unsigned char>(*p) <= ' ') ++p;
            if (p == e) break;
            double v = 0;
            // Only numbers and blanks may follow: where no number matches, ptr comes back equal to
            // p and the loop would not advance.
            auto r = std::from_chars(p, e, v);
            sum += v;
            p = r.ptr;
        }
        // Using the sum keeps the compiler from dropping the parsing.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Into a fresh array each time, as a command or a window reads a file.
void BM_Load(benchmark::State& state, const char* ext) {
    const std::string& path = FileOf(ext);
    int count = 0;
    for (auto _ : state) {
        rp::TKV_GetXYBuffer a;
        rp::LoadByExtension(a, path);
        count = a.Count();
        benchmark::DoNotOptimize(count);
    }
    // Checks the count of the last run, so a reader that loses points cannot pass as a fast one.
    if (count != kPoints) state.SkipWithError("wrong point count");
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Save(benchmark::State& state, const char* ext) {
    rp::TKV_GetXYBuffer a;
    a.Name = "KV_XY";
    FillScan(a, kPoints);
    // A name apart from FileOf's, so that removing this file leaves the shared one in place. Every
    // run after the first writes over an existing file.
    std::string path =
        (std::filesystem::temp_directory_path() / (std::string("rp_bench_save") + ext)).string();
    for (auto _ : state) rp::SaveByExtension(a, path);
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The bytes of a format alone (no file).
void BM_Format(benchmark::State& state, const char* ext) {
    rp::TKV_GetXYBuffer a;
    a.Name = "KV_XY";
    FillScan(a, kPoints);
    for (auto _ : state) benchmark::DoNotOptimize(rp::FormatBytesByExtension(a, ext).size());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK_CAPTURE(BM_ReadFileBytes, txt, ".txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseNumbersOnly, txt, ".txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, txt, ".txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, txt, ".txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, txt, ".txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, tf1, ".tf1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, frm, ".frm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFileBytes, tf1, ".tf1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseNumbersOnly, tf1, ".tf1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, tf1, ".tf1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, tf1, ".tf1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, tx5, ".tx5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, tx5, ".tx5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, frm, ".frm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, frm, ".frm")->Unit(benchmark::kMillisecond);

}  // namespace
