// Appending to the growable list (amortised constant time per item) and
// reading a delimited point file into the cell table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "CList.h"
#include "FileParser.h"

namespace {

void BM_CListAdd(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0));
    for (auto _ : state) {
        CList list;
        for (int64_t i = 0; i < n; ++i) list.Add(static_cast<double>(i));
        benchmark::DoNotOptimize(list.length());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CListAdd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FileParserGetFile(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "kvr_bench_points.csv";
    {
        std::ofstream out(path, std::ios::binary);
        char line[128];
        for (int64_t i = 1; i <= n; ++i) {
            const int len = std::snprintf(line, sizeof line, "P%lld,\"TREE\",%.4f,%.4f,%.4f\r\n",
                                          static_cast<long long>(i), 500000.0 + i * 0.1, 6000000.0 + i * 0.05,
                                          100.0 + (i % 97) * 0.01);
            out.write(line, len);
        }
    }
    for (auto _ : state) {
        FileParser table;
        benchmark::DoNotOptimize(table.getFile(path.string(), 0, 0, 0));
        benchmark::DoNotOptimize(table.getValue(3, static_cast<int32_t>(n)));
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_FileParserGetFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
