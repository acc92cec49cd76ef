// A straight section across a network of 2,000,000 triangles (a 1,000 by
// 1,000 grid of 1 m squares, two triangles a square, slightly uneven ground):
// - by walking from triangle to triangle (sectionThroughTriangles);
// - by crossing the line with every side of every triangle, the fallback the
//   walk avoids.
// Target: the walk takes at most 1/200 of the time of the crossing of every
// triangle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "DTM_TRIANGLESection.h"

namespace {

constexpr double E0 = 500000, N0 = 6000000;

struct Grid {
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray3<int32_t> Tri, Adj;
    kvr::PagedArray<int16_t> Flags;
    int32_t side = 0, points = 0, triangles = 0;
    DTM_TRIANGLE::Network net() const { return {X, Y, Z, Tri, Adj, Flags, points, triangles}; }
};

const Grid& grid() {
    static const Grid g = [] {
        Grid g;
        g.side = static_cast<int32_t>(std::sqrt(kvr::bench::size(2000000, 2000) / 2.0));
        const int32_t n = g.side;
        g.points = (n + 1) * (n + 1);
        g.triangles = 2 * n * n;
        for (auto* a : {&g.X, &g.Y, &g.Z}) a->redim(kvr::pageOf(g.points));
        g.Tri.redim(kvr::pageOf(g.triangles));
        g.Adj.redim(kvr::pageOf(g.triangles));
        g.Flags.redim(kvr::pageOf(g.triangles));
        const auto pt = [n](int i, int j) { return 1 + i + (n + 1) * j; };
        const auto lower = [n](int i, int j) { return 2 * (i + n * j) + 1; };
        const auto upper = [n](int i, int j) { return 2 * (i + n * j) + 2; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                g.X[pt(i, j)] = E0 + i;
                g.Y[pt(i, j)] = N0 + j;
                g.Z[pt(i, j)] = 50 + 3 * std::sin(i * 0.05) * std::cos(j * 0.05);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int32_t lo = lower(i, j), up = upper(i, j);
                const int32_t tl[3] = {pt(i, j), pt(i + 1, j), pt(i + 1, j + 1)};
                const int32_t al[3] = {j > 0 ? upper(i, j - 1) : 0, i + 1 < n ? upper(i + 1, j) : 0, up};
                const int32_t tu[3] = {pt(i, j), pt(i + 1, j + 1), pt(i, j + 1)};
                const int32_t au[3] = {lo, j + 1 < n ? lower(i, j + 1) : 0, i > 0 ? lower(i - 1, j) : 0};
                for (int k = 0; k < 3; ++k) {
                    g.Tri(lo, k + 1) = tl[k];
                    g.Adj(lo, k + 1) = al[k];
                    g.Tri(up, k + 1) = tu[k];
                    g.Adj(up, k + 1) = au[k];
                }
                g.Flags[lo] = g.Flags[up] = -1;
            }
        return g;
    }();
    return g;
}

// A line across the whole grid, not through its vertices.
constexpr double Ax = 0.3, Ay = 0.7;
double farX() { return grid().side - 0.6; }
double farY() { return grid().side * 0.83 + 0.1; }

void BM_SectionByWalking(benchmark::State& state) {
    const Grid& g = grid();
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<DTM_TRIANGLE::SectionPoint> out;
        int32_t start = 0;
        DTM_TRIANGLE::BoundaryStart b;
        DTM_TRIANGLE::sectionThroughTriangles(g.net(), E0 + farX(), N0 + farY(), E0 + Ax, N0 + Ay, out, start, true,
                                              b);
        hits = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_SectionByEveryTriangle(benchmark::State& state) {
    const Grid& g = grid();
    const double mx = E0 + (farX() + Ax) / 2, my = N0 + (farY() + Ay) / 2;
    const double bearing = std::atan2(farX() - Ax, farY() - Ay);
    size_t hits = 0;
    for (auto _ : state) {
        DTM_TRIANGLE::SectionState section;
        section.halfLength = std::hypot(farX() - Ax, farY() - Ay) / 2;
        DTM_TRIANGLE::sectionAllFlaggedTriangles(g.net(), section, mx, my, bearing);
        hits = section.hits.size();
        benchmark::DoNotOptimize(section.hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

}  // namespace

BENCHMARK(BM_SectionByWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionByEveryTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
