// Record splitting and line reading, the inner loop of every text-file reader.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "LIB_STRG.h"
#include "RtFile.h"
#include "RtNumber.h"

namespace {

void BM_SplitCoordinateRecord(benchmark::State& state) {
    const std::string line = "PT12345, 500123.456, 6000123.789, 101.234, \"EDGE TREE\", \"a note, quoted\"";
    std::vector<std::string> fields(1);
    int16_t count = 0;
    for (auto _ : state) {
        LIB_STRG::splitFields(line, ",", true, true, fields, count);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitCoordinateRecord);

void BM_ReadAndSplitFile(benchmark::State& state) {
    const int64_t lines = kvr::bench::size(1000000);
    const std::string name = (std::filesystem::temp_directory_path() / ("kvr-bench-" + std::to_string(getpid()))).string();
    {
        kvr::rt::SeqFile out(name, kvr::rt::FileMode::Output);
        for (int64_t i = 1; i <= lines; ++i)
            out.print("P" + std::to_string(i) + "," + kvr::rt::formatFixed(500000 + i * 0.001, 3) + "," +
                      kvr::rt::formatFixed(6000000 + i * 0.002, 3) + ",100.000,CODE");
        out.close();
    }
    std::vector<std::string> fields(1);
    int16_t count = 0;
    std::string line;
    for (auto _ : state) {
        kvr::rt::SeqFile in(name, kvr::rt::FileMode::Input);
        double sum = 0;
        while (in.readLine(line)) {
            LIB_STRG::splitFields(line, ",", true, true, fields, count);
            sum += kvr::rt::Val(fields[2]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    std::filesystem::remove(name);
}
BENCHMARK(BM_ReadAndSplitFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
