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

#include "BenchSupport.h"
#include "ModelFileLoader.h"
#include "TriangleFile.h"
#include "MappedFile.h"

namespace fs = std::filesystem;

namespace {

// A square grid of side n: n*n points and 2(n-1)^2 triangles with their
// neighbours, written once per run into a temporary folder.
struct GridModel {
    fs::path dir;
    std::string gpf, tri;
    int64_t points = 0, triangles = 0;

    explicit GridModel(int32_t n) {
        char pattern[] = "/tmp/kvrbench-XXXXXX";
        dir = mkdtemp(pattern);
        gpf = (dir / "grid.gpf").string();
        tri = (dir / "grid.tri").string();
        points = static_cast<int64_t>(n) * n;

        std::string text = ";KVR GROUND PLOT FILE VERSION 2\r\n";
        text.reserve(static_cast<size_t>(points) * 48);
        char line[128];
        for (int32_t j = 0; j < n; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const int64_t p = static_cast<int64_t>(j) * n + i + 1;
                const int len = std::snprintf(line, sizeof line, "%lld,\"TP\",%.4f,%.4f,%.4f\r\n",
                                              static_cast<long long>(p), 500000.0 + i * 1.25, 6000000.0 + j * 1.25,
                                              100.0 + ((i * 7 + j * 13) % 1000) / 100.0);
                text.append(line, static_cast<size_t>(len));
            }
        std::FILE* f = std::fopen(gpf.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);

        const int32_t cells = n - 1;
        triangles = 2LL * cells * cells;
        kvr::PagedArray3<int32_t> EdTri(kvr::pageOf(triangles)), EdAdj(kvr::pageOf(triangles));
        kvr::PagedArray<int16_t> EdCon(kvr::pageOf(triangles)), EdLayers(kvr::pageOf(triangles));
        auto Ta = [&](int32_t i, int32_t j) { return 2 * (j * cells + i) + 1; };
        auto Tb = [&](int32_t i, int32_t j) { return 2 * (j * cells + i) + 2; };
        for (int32_t j = 0; j < cells; ++j)
            for (int32_t i = 0; i < cells; ++i) {
                const int32_t p00 = j * n + i + 1, p10 = p00 + 1, p01 = p00 + n, p11 = p01 + 1;
                const int32_t a = Ta(i, j), b = Tb(i, j);
                EdTri(a, 1) = p00, EdTri(a, 2) = p10, EdTri(a, 3) = p11;
                EdAdj(a, 1) = j > 0 ? Tb(i, j - 1) : 0;
                EdAdj(a, 2) = i < cells - 1 ? Tb(i + 1, j) : 0;
                EdAdj(a, 3) = b;
                EdTri(b, 1) = p00, EdTri(b, 2) = p11, EdTri(b, 3) = p01;
                EdAdj(b, 1) = a;
                EdAdj(b, 2) = j < cells - 1 ? Ta(i, j + 1) : 0;
                EdAdj(b, 3) = i > 0 ? Ta(i - 1, j) : 0;
                EdLayers[a] = EdLayers[b] = static_cast<int16_t>(1 + (i / 100) % 3);
                EdCon[a] = EdCon[b] = -1;
            }
        kvr::PagedArray<double> none;
        bool ok = false;
        DTM_BIGGPF::WriteTriangleFile(tri, none, none, none, static_cast<int32_t>(points), EdTri, EdAdj, EdLayers,
                                      EdCon, static_cast<int32_t>(triangles), nullptr, ok);
        if (!ok) std::abort();
    }
    ~GridModel() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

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
static long statusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t len = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, len) == 0) kb = std::atol(line + len);
    std::fclose(f);
    return kb;
}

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
