// The preview readers of the older open form on a large model: the extents
// scan of a coordinate file beside splitting its lines with the foundation's
// field splitter alone, and the ground-model load beside the survey-file
// readers reading the same two files.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "BenchGridFiles.h"
#include "BenchSupport.h"
#include "CoordinateFileReader.h"
#include "KVRCoords.h"
#include "KVRDTM.h"
#include "LIB_STRG.h"
#include "TextScan.h"
#include "TriangleFile.h"

namespace {

using kvr::bench::GridModel;

// 1001 x 1001 points (just over 1,000,000) and 2,000,000 triangles.
GridModel& model() {
    static GridModel m(static_cast<int32_t>(kvr::bench::size(1001, 30)));
    return m;
}

void BM_OpenExtents(benchmark::State& state) {
    GridModel& m = model();
    for (auto _ : state) {
        FileDialogsOlder::KVRCoords coords;
        if (!coords.openExtents(m.gpf) || coords.CoordCount() != m.points) state.SkipWithError("not scanned");
        benchmark::DoNotOptimize(coords.CoordCount());
    }
    state.counters["points"] = static_cast<double>(m.points);
}

// The same file read whole and every line split at its commas.
void BM_SplitLinesWithFieldSplitter(benchmark::State& state) {
    GridModel& m = model();
    std::vector<std::string> fields;
    for (auto _ : state) {
        std::string bytes;
        if (kvr::io::readWholeFile(m.gpf, bytes) != 0) state.SkipWithError("not read");
        kvr::files::LineScanner lines(bytes);
        std::string_view line;
        int64_t n = 0;
        while (lines.next(line)) {
            int16_t count = 0;
            LIB_STRG::splitFields(line, ",", true, false, fields, count);
            n += count;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_LoadDTM(benchmark::State& state) {
    GridModel& m = model();
    for (auto _ : state) {
        auto model = std::make_unique<FileDialogsOlder::KVRDTM>();
        model->InitDTM();
        if (!model->LoadDTM(m.tri) || model->triangleCount() != m.triangles) state.SkipWithError("not loaded");
        state.PauseTiming();  // freeing the model is not loading
        model.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(m.triangles);
}

// The coordinate-file and triangle-file readers on the same two files.
void BM_SurveyFileReaders(benchmark::State& state) {
    GridModel& m = model();
    struct Arrays {
        kvr::PagedArray<std::string> labels;
        kvr::PagedArray<double> X, Y, Z;
        DirectXHelper::PointNoteTable notes;
        kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
        kvr::PagedArray3<int32_t> tri, adj;
        kvr::PagedArray<int16_t> con;
    };
    for (auto _ : state) {
        auto a = std::make_unique<Arrays>();
        int32_t n = 0, noteCount = 0, columns = 1, nt = 0;
        int16_t highest = 255;
        bool ok = false, ce = false;
        BIGGPFIN::ReadGPFFile(m.gpf, a->labels, a->X, a->Y, a->Z, n, false, a->notes, noteCount, columns, a->records,
                              nullptr, ok, ce);
        BIGGPFIN::ReadTriangleFile(m.tri, 0, a->tri, a->adj, a->con, nt, true, highest, nullptr, n);
        if (!ok || nt != m.triangles) state.SkipWithError("not read");
        state.PauseTiming();
        a.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_OpenExtents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLinesWithFieldSplitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDTM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurveyFileReaders)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
