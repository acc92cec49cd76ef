// Triangulating 100,000 and 1,000,000 random points and 1,000,000 points of a
// gridded survey with jitter, each timed beside a peer Delaunay triangulation
// of the same points (when the peer library is installed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ModelTriangulation.h"

#ifdef KVR_BENCH_PEER
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

struct Set {
    std::vector<double> x, y, z;
};

// Survey-size coordinates: Easting about 500,000, Northing about 6,000,000.
Set randomSet(int64_t n) {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> u(0, 2000), h(50, 80);
    Set s;
    for (int64_t i = 0; i < n; ++i) {
        s.x.push_back(500000 + u(g));
        s.y.push_back(6000000 + u(g));
        s.z.push_back(h(g));
    }
    return s;
}

// A survey on a 1 m grid, row by row, each point off its node by up to 5 cm.
Set gridSet(int64_t n) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05), h(50, 80);
    const auto side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    Set s;
    for (int64_t i = 0; i < side && static_cast<int64_t>(s.x.size()) < n; ++i)
        for (int64_t j = 0; j < side && static_cast<int64_t>(s.x.size()) < n; ++j) {
            s.x.push_back(500000 + static_cast<double>(j) + jitter(g));
            s.y.push_back(6000000 + static_cast<double>(i) + jitter(g));
            s.z.push_back(h(g));
        }
    return s;
}

const Set& pointsFor(const std::string& kind, int64_t n) {
    static std::map<std::pair<std::string, int64_t>, Set> cache;
    auto key = std::make_pair(kind, n);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, kind == "grid" ? gridSet(n) : randomSet(n)).first;
    return it->second;
}

// Best time per iteration of each case, for the summary after the run.
std::map<std::string, double>& bestMs() {
    static std::map<std::string, double> best;
    return best;
}

void note(const std::string& name, std::chrono::steady_clock::time_point start) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto it = bestMs().find(name);
    if (it == bestMs().end() || ms < it->second) bestMs()[name] = ms;
}

kvr::TriangleModelArrays modelOf(const Set& s) {
    kvr::TriangleModelArrays m;
    const auto n = static_cast<int32_t>(s.x.size());
    m.X.redim(kvr::pageOf(n));
    m.Y.redim(kvr::pageOf(n));
    m.Z.redim(kvr::pageOf(n));
    for (int32_t i = 1; i <= n; ++i) {
        m.X[i] = s.x[static_cast<size_t>(i - 1)];
        m.Y[i] = s.y[static_cast<size_t>(i - 1)];
        m.Z[i] = s.z[static_cast<size_t>(i - 1)];
    }
    m.NumPts = n;
    return m;
}

void ours(benchmark::State& state, const std::string& kind, int64_t full) {
    const int64_t n = kvr::bench::size(full);
    kvr::TriangleModelArrays m = modelOf(pointsFor(kind, n));
    const std::string name = "Ours/" + kind + "/" + std::to_string(full);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = RenderEngine::triangulatePoints(m);
        note(name, start);
        if (outcome != RenderEngine::TriangulationOutcome::Triangulated) state.SkipWithError("not triangulated");
        benchmark::DoNotOptimize(m.NumTri);
    }
    state.counters["points"] = static_cast<double>(n);
    state.counters["triangles"] = m.NumTri;
}

#ifdef KVR_BENCH_PEER
void peer(benchmark::State& state, const std::string& kind, int64_t full) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using DT = CGAL::Delaunay_triangulation_2<K>;
    const int64_t n = kvr::bench::size(full);
    const Set& s = pointsFor(kind, n);
    std::vector<K::Point_2> pts;
    pts.reserve(static_cast<size_t>(n));
    for (size_t i = 0; i < s.x.size(); ++i) pts.emplace_back(s.x[i], s.y[i]);
    size_t faces = 0;
    const std::string name = "Peer/" + kind + "/" + std::to_string(full);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DT dt;
        dt.insert(pts.begin(), pts.end());
        faces = dt.number_of_faces();
        note(name, start);
        benchmark::DoNotOptimize(faces);
    }
    state.counters["points"] = static_cast<double>(n);
    state.counters["triangles"] = static_cast<double>(faces);
}
#endif

void registerAll() {
    struct Case {
        const char* kind;
        int64_t n;
    } cases[] = {{"random", 100000}, {"random", 1000000}, {"grid", 1000000}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind) + "/" + std::to_string(c.n);
        benchmark::RegisterBenchmark(("Ours/" + name).c_str(), ours, std::string(c.kind), c.n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kvr::bench::tiny() ? 0.01 : 2.0);
#ifdef KVR_BENCH_PEER
        benchmark::RegisterBenchmark(("Peer/" + name).c_str(), peer, std::string(c.kind), c.n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kvr::bench::tiny() ? 0.01 : 2.0);
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Summary: our best time beside the peer's, and their ratio.
    for (const auto& [name, ms] : bestMs()) {
        if (name.rfind("Ours/", 0) != 0) continue;
        const std::string rest = name.substr(5);
        const auto peer = bestMs().find("Peer/" + rest);
        if (peer == bestMs().end())
            std::printf("%-16s ours %9.1f ms\n", rest.c_str(), ms);
        else
            std::printf("%-16s ours %9.1f ms   peer %9.1f ms   ratio %.2f\n", rest.c_str(), ms, peer->second,
                        ms / peer->second);
    }
    benchmark::Shutdown();
    return 0;
}
