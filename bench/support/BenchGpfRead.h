#pragma once
// What the benchmarks that read coordinate files share: a private temporary
// folder for their files, and one timed read of a file per iteration (the
// arrays are freed outside the timing). Include only where the survey-file
// library is linked.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CoordinateFileReader.h"

namespace kvr::bench {

inline const std::filesystem::path& folder() {
    static std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvrbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

inline void readGpfEachIteration(benchmark::State& state, const std::string& file, int32_t expectedPoints) {
    struct Arrays {
        kvr::PagedArray<std::string> labels;
        kvr::PagedArray<double> X, Y, Z;
        DirectXHelper::PointNoteTable notes;
        kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    };
    for (auto _ : state) {
        auto a = std::make_unique<Arrays>();
        int32_t n = 0, noteCount = 0, columns = 0;
        bool ok = false, ce = false;
        BIGGPFIN::ReadGPFFile(file, a->labels, a->X, a->Y, a->Z, n, true, a->notes, noteCount, columns, a->records,
                              nullptr, ok, ce);
        if (!ok || n != expectedPoints) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(a->X.data());
        state.PauseTiming();  // freeing the arrays is not reading
        a.reset();
        state.ResumeTiming();
    }
}

}  // namespace kvr::bench
