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
#include "SectionBenchGrid.h"

namespace {

using kvr::bench::E0;
using kvr::bench::N0;
using kvr::bench::SectionGrid;

const SectionGrid& grid() {
    static const SectionGrid g = kvr::bench::sectionGrid(kvr::bench::size(2000000, 2000), 1.0);
    return g;
}

// A line across the whole grid, not through its vertices.
constexpr double Ax = 0.3, Ay = 0.7;
double farX() { return grid().side - 0.6; }
double farY() { return grid().side * 0.83 + 0.1; }

void BM_SectionByWalking(benchmark::State& state) {
    const SectionGrid& g = grid();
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
    const SectionGrid& g = grid();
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
