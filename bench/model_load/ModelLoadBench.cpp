// Opening a large model (.GPF with its .TRI) through the model loader, beside
// a baseline that only reads the same two files and parses their numbers with
// std::from_chars into plain vectors.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchGridFiles.h"
#include "BenchProcStatus.h"
#include "BenchSupport.h"
#include "ModelFileLoader.h"
#include "TriangleFile.h"
#include "MappedFile.h"

namespace fs = std::filesystem;

namespace {

using kvr::bench::GridModel;

GridModel& model() {
    static GridModel m(static_cast<int32_t>(kvr::bench::size(1000, 30)));
    return m;
}

void BM_ReadModelFile(benchmark::State& state) {
    GridModel& m = model();
    for (auto _ : state) {
        kvr::TriangleModelArrays arrays;
        kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
        DirectXHelper::PointNoteTable notes;
        int32_t noteCount = 0, noteColumns = 1;
        int16_t highest = 0;
        kvr::ui::StatusLine status;
        kvr::ui::KVR_Progometer progress;
        std::string name = m.gpf;
        RenderEngine::ReadModelFile(true, true, true, name, arrays, highest, true, records, notes, noteCount,
                                    noteColumns, status, progress);
        if (arrays.NumPts != m.points || arrays.NumTri != m.triangles) state.SkipWithError("model not read");
        benchmark::DoNotOptimize(arrays.EdTri(1, 1));
    }
    state.counters["points"] = static_cast<double>(m.points);
    state.counters["triangles"] = static_cast<double>(m.triangles);
}

// The triangle file alone, into the paged arrays.
void BM_ReadTriangleFile(benchmark::State& state) {
    GridModel& m = model();
    for (auto _ : state) {
        kvr::TriangleModelArrays arrays;
        int16_t highest = 0;
        BIGGPFIN::ReadTriangleFile(m.tri, 0, arrays.EdTri, arrays.EdAdj, arrays.EdCon, arrays.NumTri, true, highest,
                                   nullptr, static_cast<int32_t>(m.points));
        if (arrays.NumTri != m.triangles) state.SkipWithError("triangles not read");
    }
}

// Numbers of a field: skip blanks and quotes, then from_chars.
const char* skipTo(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == ',')) ++p;
    return p;
}

void BM_FromCharsBaseline(benchmark::State& state) {
    GridModel& m = model();
    for (auto _ : state) {
        std::vector<double> X, Y, Z;
        std::vector<int32_t> tri;
        std::vector<double> surface;
        X.reserve(static_cast<size_t>(m.points));
        Y.reserve(static_cast<size_t>(m.points));
        Z.reserve(static_cast<size_t>(m.points));
        tri.reserve(static_cast<size_t>(m.triangles) * 6);
        surface.reserve(static_cast<size_t>(m.triangles));

        const kvr::files::MappedFile gFile(m.gpf);
        const std::string_view g = gFile.bytes();
        const char* p = g.data();
        const char* end = p + g.size();
        while (p < end && *p != '\n') ++p;  // header
        ++p;
        while (p < end) {
            while (p < end && *p != ',') ++p;  // label
            ++p;
            while (p < end && *p != ',') ++p;  // code
            ++p;
            double v[3];
            for (double& d : v) {
                p = std::from_chars(p, end, d).ptr;
                ++p;
            }
            X.push_back(v[0]);
            Y.push_back(v[1]);
            Z.push_back(v[2]);
            while (p < end && (*p == '\r' || *p == '\n')) ++p;
        }

        const kvr::files::MappedFile tFile(m.tri);
        const std::string_view t = tFile.bytes();
        p = t.data();
        end = p + t.size();
        while (p < end && *p != '\n') ++p;  // header
        ++p;
        while (p < end) {
            for (int c = 0; c < 6; ++c) {
                int32_t v = 0;
                p = std::from_chars(skipTo(p, end), end, v).ptr;
                tri.push_back(v);
            }
            double s = 0;
            p = std::from_chars(skipTo(p, end), end, s).ptr;
            surface.push_back(s);
            while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
        }
        if (static_cast<int64_t>(X.size()) != m.points || static_cast<int64_t>(surface.size()) != m.triangles)
            state.SkipWithError("baseline misread");
        benchmark::DoNotOptimize(tri.data());
    }
}

}  // namespace

BENCHMARK(BM_FromCharsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTriangleFile)->Unit(benchmark::kMillisecond);
// The memory a load takes at its peak, beside the bytes of the arrays it fills:
// the load runs once in a child process of its own, which reports its peak
// resident size above what it started with, and the bytes of its arrays.
using kvr::bench::statusKb;

// KVR_BENCH_MODEL_FILE names another file to load instead, with its triangle
// file when there is one (else it is triangulated): a size or a kind of input
// the generated grid does not cover.
static void reportLoadMemory() {
    const char* given = std::getenv("KVR_BENCH_MODEL_FILE");
    const std::string file = given ? std::string(given) : model().gpf;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        const long before = statusKb("VmRSS:");
        double held = 0;
        {
            kvr::TriangleModelArrays arrays;
            kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
            DirectXHelper::PointNoteTable notes;
            int32_t noteCount = 0, noteColumns = 1;
            int16_t highest = 0;
            kvr::ui::StatusLine status;
            kvr::ui::KVR_Progometer progress;
            std::string name = file;
            const auto start = std::chrono::steady_clock::now();
            const bool loaded = RenderEngine::ReadModelFile(true, true, true, name, arrays, highest, true, records,
                                                            notes, noteCount, noteColumns, status, progress);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("load of %s: %s in %.1f s\n", file.c_str(), loaded ? "opened" : "not opened", seconds);
            const double numbers = 3.0 * sizeof(double) * static_cast<double>(arrays.X.capacity()) +
                                   2.0 * 3 * sizeof(int32_t) * static_cast<double>(arrays.EdTri.capacity()) +
                                   2.0 * sizeof(int16_t) * static_cast<double>(arrays.EdCon.capacity());
            held = numbers + sizeof(DirectXHelper::ModelPointRecord) * static_cast<double>(records.capacity());
            const double peak = static_cast<double>(statusKb("VmHWM:") - before) * 1024.0;
            const double kept = static_cast<double>(statusKb("VmRSS:") - before) * 1024.0;
            std::printf("load memory: %d points, %d triangles; numbers held %.1f MB, with point records %.1f MB; "
                        "peak %.1f MB (%.2f x the numbers), kept %.1f MB (%.2f x)\n",
                        arrays.NumPts, arrays.NumTri, numbers / 1e6, held / 1e6, peak / 1e6, peak / numbers, kept / 1e6,
                        kept / numbers);
        }
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    reportLoadMemory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
