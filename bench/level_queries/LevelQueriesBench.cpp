// Level queries on a network of 2,000,000 triangles, the network the
// triangulation makes of 1,000,000 random points, at random points and along
// survey-like paths:
// - as a model answers them (KVRModel::ModelHeight): the walk starts at the
//   triangle the model's start grid names for the point (LevelStartGrid, then
//   GetLevelAtPoint over the grid's plan grid of triangles), each query on
//   its own; also at points outside the model, where the walk gives way to a
//   search of the triangles the plan grid names near the point;
// - as a query with no start answers them: the walk from the newest triangle;
// - with the triangle found carried from one path point to the next;
// - by a brute-force scan of every triangle.
// The summary gives the median and spread of the nanoseconds per query over
// the runs (target for the model's call: at most 2,000 ns).
#include <benchmark/benchmark.h>
#include <numbers>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchStats.h"
#include "BenchSupport.h"
#include "LevelStartGrid.h"
#include "ModelTriangulation.h"
#include "DTM_TRIANGLE.h"
#include "RenderEngineModelArrays.h"
#include "TriangleModelArrays.h"

namespace {

constexpr double E0 = 500000, N0 = 6000000;

// The triangulated network of random points over a square of 1 point per
// square metre, every triangle taking part in level queries, and its start grid.
struct Network {
    double size = 0;
    kvr::TriangleModelArrays m;
    kvr::LevelStartGrid start;
};

const Network& network() {
    static const Network net = [] {
        Network g;
        const int64_t points = kvr::bench::size(1000000, 2000);
        g.size = std::sqrt(static_cast<double>(points));
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> u(0, g.size);
        auto& m = g.m;
        m.NumPts = static_cast<int32_t>(points);
        for (auto* a : {&m.X, &m.Y, &m.Z}) a->redim(kvr::pageOf(m.NumPts));
        for (int32_t p = 1; p <= m.NumPts; ++p) {
            m.X[p] = E0 + u(rng);
            m.Y[p] = N0 + u(rng);
            m.Z[p] = 80 + 6 * std::sin(m.X[p] * 0.013) + 4 * std::cos(m.Y[p] * 0.021);
        }
        RenderEngine::triangulatePoints(m);
        for (int32_t t = 1; t <= m.NumTri; ++t) m.EdCon[t] = -1;
        g.start.build(m.EdTri, m.NumTri, m.X, m.Y);
        return g;
    }();
    return net;
}

// Survey-like paths: each point 0.5 to 3 m from the one before, heading
// changing slowly, turning back at the edges of the model.
std::vector<std::pair<double, double>> path(int64_t count, unsigned seed) {
    const double size = network().size;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.5, 3.0), turn(-0.3, 0.3);
    std::vector<std::pair<double, double>> pts;
    pts.reserve(static_cast<size_t>(count));
    double x = size * 0.37, y = size * 0.61, heading = 0.4;
    for (int64_t k = 0; k < count; ++k) {
        heading += turn(rng);
        double nx = x + step(rng) * std::cos(heading), ny = y + step(rng) * std::sin(heading);
        if (nx < 1 || ny < 1 || nx > size - 1 || ny > size - 1) {
            heading += std::numbers::pi;
            nx = x, ny = y;
        }
        x = nx, y = ny;
        pts.emplace_back(E0 + x, N0 + y);
    }
    return pts;
}

// Every triangle tested in turn: the first one that holds the point.
double bruteForceLevel(const kvr::TriangleModelArrays& m, double x, double y) {
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        bool inside = true;
        for (int k = 1; k <= 3 && inside; ++k) {
            const int32_t a = m.EdTri(t, k), b = m.EdTri(t, k % 3 + 1);
            const double cross = (m.X[b] - m.X[a]) * (y - m.Y[a]) - (m.Y[b] - m.Y[a]) * (x - m.X[a]);
            inside = cross >= -1e-9;
        }
        if (inside) {
            double level = kvr::NoLevel;
            if (m.EdCon[t] != 0 && DTM_TRIANGLE::CalcLevelFromModel(t, m.X, m.Y, m.Z, m.EdTri, x, y, level))
                return level;
            return kvr::NoLevel;
        }
    }
    return kvr::NoLevel;
}

std::vector<std::pair<double, double>> randomPoints(int64_t count, unsigned seed) {
    const double size = network().size;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(1, size - 1);
    std::vector<std::pair<double, double>> pts;
    for (int64_t k = 0; k < count; ++k) pts.emplace_back(E0 + u(rng), N0 + u(rng));
    return pts;
}

// Points up to 20 m outside the model's west edge: each walk meets the
// boundary, and the search that follows finds no triangle.
std::vector<std::pair<double, double>> outsidePoints(int64_t count, unsigned seed) {
    const double size = network().size;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(1, size - 1), off(1, 20);
    std::vector<std::pair<double, double>> pts;
    for (int64_t k = 0; k < count; ++k) pts.emplace_back(E0 - off(rng), N0 + u(rng));
    return pts;
}

void BM_OutsidePoints(benchmark::State& state) {
    const auto& net = network();
    const auto pts = outsidePoints(kvr::bench::size(20, 5), 4);
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [x, y] : pts) {
            int32_t tri = net.start.startFor(x, y);
            const double level = RenderEngine::GetLevelAtPoint(x, y, net.m, tri, net.start.searchGrid());
            if (level != kvr::NoLevel) return state.SkipWithError("a level outside the model");
            sum += level;
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        kvr::bench::recordValue("model's call, points outside the model", ns / static_cast<double>(pts.size()));
    }
    benchmark::DoNotOptimize(sum);
}

enum class Start { ModelGrid, Newest, Carried };

// Times the queries of `pts`, started as `how` says; one run per iteration.
void levels(benchmark::State& state, const std::string& name, bool along, Start how) {
    const auto& net = network();
    const auto& m = net.m;
    const int64_t count = kvr::bench::size(how == Start::Newest ? 20000 : 1000000, 1000);
    const auto pts = along ? path(count, 1) : randomPoints(count, 2);
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t carried = 0;
        for (const auto& [x, y] : pts) {
            int32_t tri = how == Start::ModelGrid ? net.start.startFor(x, y) : how == Start::Newest ? 0 : carried;
            sum += how == Start::ModelGrid ? RenderEngine::GetLevelAtPoint(x, y, m, tri, net.start.searchGrid())
                                           : RenderEngine::GetLevelAtPoint(x, y, m, tri);
            carried = tri;
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        kvr::bench::recordValue(name, ns / static_cast<double>(pts.size()));
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}

void BM_BruteForceScan(benchmark::State& state) {
    const auto& net = network();
    const auto& m = net.m;
    const auto pts = randomPoints(kvr::bench::size(200, 50), 3);
    // The walk and the scan must agree before their speeds are compared.
    for (const auto& [x, y] : pts) {
        int32_t tri = net.start.startFor(x, y);
        const double a = RenderEngine::GetLevelAtPoint(x, y, m, tri, net.start.searchGrid());
        const double b = bruteForceLevel(m, x, y);
        if (std::abs(a - b) > 1e-6) return state.SkipWithError("walk and scan disagree");
    }
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [x, y] : pts) sum += bruteForceLevel(m, x, y);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        kvr::bench::recordValue("scan of every triangle, random points", ns / static_cast<double>(pts.size()));
    }
    benchmark::DoNotOptimize(sum);
}

const std::pair<const char*, std::pair<bool, Start>> Cases[] = {
    {"model's call, random points", {false, Start::ModelGrid}},
    {"model's call, along a path", {true, Start::ModelGrid}},
    {"walk from the newest triangle, random points", {false, Start::Newest}},
    {"walk from the newest triangle, along a path", {true, Start::Newest}},
    {"triangle carried along a path", {true, Start::Carried}},
};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [name, c] : Cases)
        benchmark::RegisterBenchmark(name, levels, std::string(name), c.first, c.second)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kvr::bench::tiny() ? 1 : 7);
    benchmark::RegisterBenchmark("model's call, points outside the model", BM_OutsidePoints)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kvr::bench::tiny() ? 1 : 3);
    benchmark::RegisterBenchmark("scan of every triangle", BM_BruteForceScan)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kvr::bench::tiny() ? 1 : 3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("model: %d triangles, grids %.1f bytes a triangle\n", network().m.NumTri,
                static_cast<double>(network().start.bytes()) / network().m.NumTri);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, times] : kvr::bench::runTimes())
        std::printf("%-46s %s\n", name.c_str(), kvr::bench::describe(kvr::bench::spreadOf(times), "ns").c_str());
    return 0;
}
