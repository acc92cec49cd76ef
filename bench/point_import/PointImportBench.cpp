// Reading delimited point text and RAW triangle files of a million points
// (a laser-scan sized point cloud) with the import readers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "DirectXModImport.h"

namespace {

// Adding the process id to the name keeps two runs at the same time from writing to the same file
// in the system temp directory.
std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()))).string();
}

void BM_TextPoints(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0));
    const std::string file = tempFile("kvr_points_");
    {
        std::ofstream out(file, std::ios::binary);
        char line[96];
        for (int64_t i = 1; i <= n; ++i) {
            const int len = std::snprintf(line, sizeof line, "P%lld,%.3f,%.3f,%.3f\r\n", static_cast<long long>(i),
                                          500000.0 + double(i % 1000) * 0.25, 6000000.0 + double(i / 1000) * 0.25,
                                          40.0 + double(i % 97) * 0.01);
            out.write(line, len);
        }
    }
    DirectXMod::TextPointSource source{1, 2, 3, file, ","};
    for (auto _ : state) {
        // The vectors are made inside the loop, so each pass starts empty and pays for growing
        // them.
        std::vector<double> X, Y, Z;
        int32_t count = 0;
        benchmark::DoNotOptimize(DirectXMod::importTextPoints("", X, Y, Z, count, source));
        // A reader that stops early marks the run as failed rather than reporting a time for a
        // shorter read.
        if (count != n) state.SkipWithError("wrong point count");
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(file);
}
BENCHMARK(BM_TextPoints)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RawTriangles(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0));
    const std::string file = tempFile("kvr_raw_");
    {
        std::ofstream out(file, std::ios::binary);
        char line[192];
        // Each line holds the three vertices of one triangle, at (e, nn), (e+1, nn) and (e, nn+1),
        // with fixed heights. For i = 2500 that is e = 500500 and nn = 6000002.
        for (int64_t i = 0; i < n; ++i) {
            const double e = 500000.0 + double(i % 1000), nn = 6000000.0 + double(i / 1000);
            const int len = std::snprintf(line, sizeof line, "%.3f %.3f 40.1 %.3f %.3f 40.2 %.3f %.3f 40.3\r\n", e, nn,
                                          e + 1, nn, e, nn + 1);
            out.write(line, len);
        }
    }
    for (auto _ : state) {
        DirectXMod::RawTriangles raw;
        benchmark::DoNotOptimize(DirectXMod::importRawTriangles(file, raw));
        if (raw.triangleCount != n) state.SkipWithError("wrong triangle count");
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove(file);
}
// 333,334 triangles of three vertices each make 1,000,002 points, about the million named for this
// benchmark.
BENCHMARK(BM_RawTriangles)->Arg(333334)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
