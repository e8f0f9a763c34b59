// Reading 10^6 points of text, against what it cannot do without:
//
//   BM_TextRead_FromCharsPass/own_txt   the file's bytes read and every number parsed by a
//                                       bare std::from_chars pass (the floor)
//   BM_TextRead_Loader/<file>           rp::LoadProfileFile: the points in vectors, in order
//   BM_TextRead_Array/<file>            rp::LoadByExtension into an XY array (what a window
//                                       and the CLI do)
//
// Files: own_txt (this program's .txt, "X 12.5, blank, Y 12.3"), own_txt_descending and
// own_tf1_descending (the same points from the last to the first, in .txt and in text format
// 1, whose free-format reader is another), comma_semicolon_csv ("20,00000;1234,567": a decimal
// comma and semicolons). The goals: Array/own_txt within 1.2x of FromCharsPass/own_txt, and
// Array/comma_semicolon_csv within 1.5x of Array/own_txt (bench/compare_text_read.py also
// times numpy.loadtxt on the same file).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/formats/ProfileFormats.h"

namespace {

constexpr int kPoints = 1'000'000;

void FillScan(rp::TKV_GetXYBuffer& a, int n) {
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double xi = 5 + 0.0001 * i;
        x[static_cast<size_t>(i)] = xi;
        y[static_cast<size_t>(i)] =
            150 + 4000 / (1 + std::pow(std::fmod(xi, 7.0) - 3.5, 2) * 100) + (i % 13) * 0.37;
    }
    a.OwnSeries().Assign(x, y);
}

std::string PathOf(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("rp_bench_read_" + name)).string();
}

// The files, written once: the program's .txt (ascending or descending) and the same points
// with decimal commas between semicolons.
const std::string& FileOf(const std::string& name) {
    static std::map<std::string, std::string> files;
    auto it = files.find(name);
    if (it != files.end()) return it->second;
    rp::TKV_GetXYBuffer a;
    a.Name = "KV_XY";
    FillScan(a, kPoints);
    const bool tf1 = name == "own_tf1_descending";
    std::string text = tf1 ? rp::FormatTF1(a) : rp::FormatTXT(a);
    std::string path;
    if (name == "own_txt") {
        path = PathOf("own.txt");
    } else if (name == "own_txt_descending" || tf1) {
        // The lines of the points in the opposite order (a .tf1 keeps its header first).
        const size_t first = tf1 ? text.find('\n') + 1 : 0;
        std::vector<std::string_view> lines;
        for (size_t at = first; at < text.size();) {
            size_t end = text.find('\n', at) + 1;
            lines.emplace_back(text.data() + at, end - at);
            at = end;
        }
        std::string down = text.substr(0, first);
        down.reserve(text.size());
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) down += *l;
        text.swap(down);
        path = PathOf(tf1 ? "down.tf1" : "down.txt");
    } else {
        for (char& c : text) c = c == '.' ? ',' : c;
        for (size_t at = 12; at < text.size(); at += 27) text[at] = ';';  // the blank after X
        path = PathOf("comma.csv");
    }
    rp::SaveFileAtomically(path, text);
    return files[name] = path;
}

// Reads the bytes and parses every number with std::from_chars: what any reader must do.
void BM_TextRead_FromCharsPass(benchmark::State& state, const char* name) {
    const std::string& path = FileOf(name);
    std::string bytes;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        bytes.resize(static_cast<size_t>(std::filesystem::file_size(path)));
        size_t have = 0;
        while (have < bytes.size()) {
            ssize_t got = ::read(fd, &bytes[have], bytes.size() - have);
            if (got <= 0) break;
            have += static_cast<size_t>(got);
        }
        ::close(fd);
        const char* p = bytes.data();
        const char* e = p + have;
        double sum = 0;
        while (p < e) {
            while (p < e && static_cast<unsigned char>(*p) <= ' ') ++p;
            if (p == e) break;
            double v = 0;
            p = std::from_chars(p, e, v).ptr;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TextRead_Loader(benchmark::State& state, const char* name) {
    const std::string& path = FileOf(name);
    size_t n = 0;
    for (auto _ : state) {
        rp::TLoadedProfile p = rp::LoadProfileFile(path);
        n = p.Count();
        benchmark::DoNotOptimize(p.X.data());
    }
    if (n != kPoints) state.SkipWithError("wrong point count");
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TextRead_Array(benchmark::State& state, const char* name) {
    const std::string& path = FileOf(name);
    rp::TKV_GetXYBuffer a;
    for (auto _ : state) {
        rp::LoadByExtension(a, path);
        benchmark::DoNotOptimize(a.Count());
    }
    if (a.Count() != kPoints) state.SkipWithError("wrong point count");
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK_CAPTURE(BM_TextRead_FromCharsPass, own_txt, "own_txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Loader, own_txt, "own_txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Array, own_txt, "own_txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Array, own_txt_descending, "own_txt_descending")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Array, own_tf1_descending, "own_tf1_descending")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Loader, comma_semicolon_csv, "comma_semicolon_csv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead_Array, comma_semicolon_csv, "comma_semicolon_csv")
    ->Unit(benchmark::kMillisecond);

}  // namespace
