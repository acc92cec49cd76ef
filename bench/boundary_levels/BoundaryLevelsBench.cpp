// Levels for points beyond a model's boundary: the boundary edges found once
// per model and searched per point, against the scan of every triangle for
// every point. Both must give the same answers, ties included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "VOLDTM.h"

namespace {

// A square grid of cells, two anticlockwise triangles each, about `triangles`
// in all, on survey-size coordinates.
struct Grid {
    kvr::FlatArray<double> X, Y, z;
    // tri(t, k) is the k-th corner of triangle t, and adj(t, k) is the triangle across the edge
    // from corner k to corner k%3+1, or 0 where that edge lies on the grid's outside.
    kvr::FlatArray3<int32_t> tri, adj;
    kvr::FlatArray<int16_t> Con;
    int32_t NumTris = 0;
    int n = 0;  // cells per side
    VOLDTM::Model model() const { return {X, Y, z, tri, adj, Con}; }
};

const Grid& grid() {
    static const Grid g = [] {
        Grid g;
        const int64_t want = kvr::bench::size(1000000, 2000);
        // With two triangles per cell, n is the whole part of the square root of half the wanted
        // count: 1,000,000 gives n = 707 and 2 × 707² = 999,698 triangles.
        g.n = static_cast<int>(std::sqrt(static_cast<double>(want) / 2));
        const int n = g.n, np = (n + 1) * (n + 1);
        g.X.redim(np), g.Y.redim(np), g.z.redim(np);
        // Points are numbered from 1, row by row: with n = 2, point (1, 1) is 1 × 3 + 1 + 1 = 5.
        auto id = [n](int i, int j) { return j * (n + 1) + i + 1; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                g.X[id(i, j)] = 500000 + i * 2.0;
                g.Y[id(i, j)] = 6000000 + j * 2.0;
                g.z[id(i, j)] = 100 + 0.01 * i + 0.02 * j;
            }
        g.NumTris = 2 * n * n;
        g.tri.redim(g.NumTris), g.adj.redim(g.NumTris), g.Con.redim(g.NumTris);
        // Cell (i, j) holds triangle 2(jn + i) + 1 below its diagonal and the next number above
        // it.
        auto lower = [n](int i, int j) { return 2 * (j * n + i) + 1; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int lo = lower(i, j), up = lo + 1;
                g.tri(lo, 1) = id(i, j), g.tri(lo, 2) = id(i + 1, j), g.tri(lo, 3) = id(i + 1, j + 1);
                // Each neighbour is the triangle of the adjacent cell that shares the edge, and it
                // is 0 for cells on the grid's outside, so the 0s mark the boundary.
                g.adj(lo, 1) = j > 0 ? lower(i, j - 1) + 1 : 0;
                g.adj(lo, 2) = i + 1 < n ? lower(i + 1, j) + 1 : 0;
                g.adj(lo, 3) = up;
                g.tri(up, 1) = id(i, j), g.tri(up, 2) = id(i + 1, j + 1), g.tri(up, 3) = id(i, j + 1);
                g.adj(up, 1) = lo;
                g.adj(up, 2) = j + 1 < n ? lower(i, j + 1) : 0;
                g.adj(up, 3) = i > 0 ? lower(i - 1, j) : 0;
                g.Con[lo] = g.Con[up] = 1;
            }
        return g;
    }();
    return g;
}

// Points in a ring around the grid, some on whole metres level with grid
// lines and corners so that ties occur.
const std::vector<std::pair<double, double>>& points() {
    static const std::vector<std::pair<double, double>> p = [] {
        const Grid& g = grid();
        const double side = g.n * 2.0;
        const int64_t count = kvr::bench::size(1000, 20);
        std::vector<std::pair<double, double>> out;
        for (int64_t k = 0; k < count; ++k) {
            const double a = 6.283185307179586 * static_cast<double>(k) / static_cast<double>(count);
            // The ring's radius, 0.75 of the side, is larger than the grid's half-diagonal, about
            // 0.707 of the side, so the points start outside the grid.
            double x = side / 2 + (side * 0.75) * std::cos(a), y = side / 2 + (side * 0.75) * std::sin(a);
            // Every third point is rounded to even metres, the grid's spacing, so it can sit level
            // with a grid line or corner and be equally near two boundary edges.
            if (k % 3 == 0) x = std::round(x / 2) * 2, y = std::round(y / 2) * 2;
            out.emplace_back(500000 + x, 6000000 + y);
        }
        return out;
    }();
    return p;
}

// The check runs only once per process, before whichever benchmark comes first. done is set before
// the loop, so the second benchmark skips the check.
void checkSameAnswers() {
    static bool done = false;
    if (done) return;
    done = true;
    const Grid& g = grid();
    const VOLDTM::BoundaryEdges edges(g.model(), g.NumTris);
    for (const auto& [x, y] : points()) {
        double ax = 0, ay = 0, al = 0, bx = 0, by = 0, bl = 0;
        int32_t at = 0, bt = 0;
        const bool a = VOLDTM::extrapolateLevelBeyondEdge(x, y, g.model(), g.NumTris, ax, ay, al, at);
        const bool b = VOLDTM::extrapolateLevelBeyondEdge(x, y, g.model(), edges, bx, by, bl, bt);
        // The test is exact equality, not a tolerance, so the edge search must pick the same
        // triangle, position and level as the scan, ties included. A mismatch aborts the run
        // before any timing is reported.
        if (a != b || at != bt || ax != bx || ay != by || al != bl) {
            std::fprintf(stderr, "different answers at %.3f, %.3f\n", x, y);
            std::abort();
        }
    }
}

void BM_BoundaryEdgesOncePerModel(benchmark::State& state) {
    checkSameAnswers();
    const Grid& g = grid();
    for (auto _ : state) {
        // The edges are built inside the timed loop, so finding the boundary is paid on every
        // iteration along with the per-point searches.
        const VOLDTM::BoundaryEdges edges(g.model(), g.NumTris);
        double sum = 0;
        for (const auto& [x, y] : points()) {
            double ex = 0, ey = 0, level = 0;
            int32_t t = 0;
            VOLDTM::extrapolateLevelBeyondEdge(x, y, g.model(), edges, ex, ey, level, t);
            sum += level;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles"] = g.NumTris;
    state.counters["points"] = static_cast<double>(points().size());
}
BENCHMARK(BM_BoundaryEdgesOncePerModel)->Unit(benchmark::kMillisecond);

void BM_ScanEveryTriangleForEveryPoint(benchmark::State& state) {
    checkSameAnswers();
    const Grid& g = grid();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [x, y] : points()) {
            double ex = 0, ey = 0, level = 0;
            int32_t t = 0;
            VOLDTM::extrapolateLevelBeyondEdge(x, y, g.model(), g.NumTris, ex, ey, level, t);
            sum += level;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles"] = g.NumTris;
    state.counters["points"] = static_cast<double>(points().size());
}
// There is only one iteration, because each pass scans every triangle for every point: about 1,000
// × 999,698 triangle visits at full size.
BENCHMARK(BM_ScanEveryTriangleForEveryPoint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
