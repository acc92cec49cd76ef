// Level queries along survey-like paths on a large regular triangulation:
// the neighbour walk from the last triangle found (GetLevelAtPoint) beside a
// brute-force scan of every triangle. Prints both times per query and the
// speed-up (target: more than 1,000 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "DTM_TRIANGLE.h"
#include "RenderEngineModelArrays.h"
#include "TriangleModelArrays.h"

namespace {

constexpr double E0 = 500000, N0 = 6000000, Spacing = 5;

// n by n square cells, two anticlockwise triangles each, with neighbours.
struct Grid {
    int n = 0;
    kvr::TriangleModelArrays m;
};

const Grid& grid() {
    static const Grid g = [] {
        Grid g;
        const int64_t triangles = kvr::bench::size(2000000, 2000);
        g.n = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
        const int n = g.n;
        auto& m = g.m;
        m.NumPts = (n + 1) * (n + 1);
        m.NumTri = 2 * n * n;
        for (auto* a : {&m.X, &m.Y, &m.Z}) a->redim(kvr::pageOf(m.NumPts));
        m.EdTri.redim(kvr::pageOf(m.NumTri));
        m.EdAdj.redim(kvr::pageOf(m.NumTri));
        m.EdCon.redim(kvr::pageOf(m.NumTri));
        m.EdLayers.redim(kvr::pageOf(m.NumTri));
        auto point = [n](int i, int j) { return 1 + i + (n + 1) * j; };
        auto lower = [n](int i, int j) { return 2 * (i + n * j) + 1; };
        auto upper = [n](int i, int j) { return 2 * (i + n * j) + 2; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const int32_t p = point(i, j);
                m.X[p] = E0 + i * Spacing;
                m.Y[p] = N0 + j * Spacing;
                m.Z[p] = 80 + 6 * std::sin(i * 0.013) + 4 * std::cos(j * 0.021) + 0.3 * ((i * 7 + j * 3) % 5);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int32_t lo = lower(i, j), up = upper(i, j);
                const int32_t a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
                m.EdTri(lo, 1) = a, m.EdTri(lo, 2) = b, m.EdTri(lo, 3) = c;
                m.EdAdj(lo, 1) = j > 0 ? upper(i, j - 1) : 0;
                m.EdAdj(lo, 2) = i + 1 < n ? upper(i + 1, j) : 0;
                m.EdAdj(lo, 3) = up;
                m.EdTri(up, 1) = a, m.EdTri(up, 2) = c, m.EdTri(up, 3) = d;
                m.EdAdj(up, 1) = lo;
                m.EdAdj(up, 2) = j + 1 < n ? lower(i, j + 1) : 0;
                m.EdAdj(up, 3) = i > 0 ? lower(i - 1, j) : 0;
                m.EdCon[lo] = m.EdCon[up] = -1;
            }
        return g;
    }();
    return g;
}

// Survey-like paths: each point 0.5 to 3 m from the one before, heading
// changing slowly, turning back at the edges of the model.
std::vector<std::pair<double, double>> path(int64_t count, unsigned seed) {
    const double size = grid().n * Spacing;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.5, 3.0), turn(-0.3, 0.3);
    std::vector<std::pair<double, double>> pts;
    pts.reserve(static_cast<size_t>(count));
    double x = size * 0.37, y = size * 0.61, heading = 0.4;
    for (int64_t k = 0; k < count; ++k) {
        heading += turn(rng);
        double nx = x + step(rng) * std::cos(heading), ny = y + step(rng) * std::sin(heading);
        if (nx < 1 || ny < 1 || nx > size - 1 || ny > size - 1) {
            heading += 3.14159265358979;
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

double walkNsPerQuery = 0, scanNsPerQuery = 0;

void BM_WalkFromLastTriangle(benchmark::State& state) {
    const auto& m = grid().m;
    const auto pts = path(kvr::bench::size(1000000, 1000), 1);
    double sum = 0;
    int64_t queries = 0;
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t tri = 0;
        for (const auto& [x, y] : pts) sum += RenderEngine::GetLevelAtPoint(x, y, m, tri);
        spent += std::chrono::steady_clock::now() - t0;
        queries += static_cast<int64_t>(pts.size());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(queries);
    walkNsPerQuery = static_cast<double>(spent.count()) / static_cast<double>(queries);
    state.counters["ns_per_query"] = walkNsPerQuery;
}

void BM_BruteForceScan(benchmark::State& state) {
    const auto& m = grid().m;
    const auto pts = path(kvr::bench::size(1000, 100), 2);
    // The two must agree before their speeds are compared.
    for (size_t k = 0; k < pts.size(); k += 97) {
        int32_t tri = 0;
        const double a = RenderEngine::GetLevelAtPoint(pts[k].first, pts[k].second, m, tri);
        const double b = bruteForceLevel(m, pts[k].first, pts[k].second);
        if (std::abs(a - b) > 1e-6) state.SkipWithError("walk and scan disagree");
    }
    double sum = 0;
    int64_t queries = 0;
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [x, y] : pts) sum += bruteForceLevel(m, x, y);
        spent += std::chrono::steady_clock::now() - t0;
        queries += static_cast<int64_t>(pts.size());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(queries);
    scanNsPerQuery = static_cast<double>(spent.count()) / static_cast<double>(queries);
    state.counters["ns_per_query"] = scanNsPerQuery;
}

BENCHMARK(BM_WalkFromLastTriangle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BruteForceScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("model: %d triangles\n", grid().m.NumTri);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (walkNsPerQuery > 0 && scanNsPerQuery > 0)
        std::printf("walk from the last triangle: %.1f ns per query; brute-force scan: %.0f ns per query; "
                    "speed-up %.0f times (target: over 1,000)\n",
                    walkNsPerQuery, scanNsPerQuery, scanNsPerQuery / walkNsPerQuery);
    return 0;
}
