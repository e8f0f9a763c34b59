// The main of the benchmark programs: the process keeps freed memory as the program's own
// processes do (core/common/ProcessMemory.h), then Google Benchmark runs as usual.
#include <benchmark/benchmark.h>

#include "core/common/ProcessMemory.h"

int main(int argc, char** argv) {
    rp::KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
