// The background model's selection of all points and its level query, each
// beside its reference in the same run:
// - selectAll on a model of 1,000,000 points against appending the same
//   point numbers to a vector (target: at most 2 times);
// - CalcLevel at 1,000,000 positions along survey-like paths against the
//   terrain model's level walk (GetLevelAtPoint from the newest triangle) at
//   the same positions on the same network (target: at most 1.5 times);
// - the section across a corridor box over a model of 1,000,000 points
//   against testing the same points against the box's corners and
//   std::stable_sort-ing the inside points by their distance along the box
//   (target: at most 2 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "KVRBackgroundModel.h"
#include "KVRMultiPurposeBox.h"
#include "geomcalc.h"
#include "ModelTriangulation.h"
#include "RenderEngineModelArrays.h"

namespace {

constexpr double E0 = 500000, N0 = 6000000;

// A model of `points` points on a grid (no triangles): what selectAll walks.
KVRBackgroundModel& gridModel() {
    static KVRBackgroundModel model;
    static const bool loaded = [] {
        BackgroundModelData d;
        const int32_t n = static_cast<int32_t>(kvr::bench::size(1000000, 2000));
        d.model.NumPts = n;
        for (auto* a : {&d.model.X, &d.model.Y, &d.model.Z}) a->redim(kvr::pageOf(n));
        d.model.Labels.redim(kvr::pageOf(n));
        d.records.redim(kvr::pageOf(n));
        for (int32_t p = 1; p <= n; ++p) d.model.X[p] = E0 + p % 1000, d.model.Y[p] = N0 + p / 1000.0;
        model.loadModel(d);
        return true;
    }();
    (void)loaded;
    return model;
}

void BM_SelectAll(benchmark::State& state) {
    KVRBackgroundModel& m = gridModel();
    for (auto _ : state) {
        state.PauseTiming();
        m.clearSelection(nullptr);
        state.ResumeTiming();
        m.selectAll(nullptr);
        benchmark::DoNotOptimize(m.numSelectedPts());
    }
    state.SetItemsProcessed(state.iterations() * m.pointCount());
}

void BM_AppendPointNumbers(benchmark::State& state) {
    const int32_t n = gridModel().pointCount();
    for (auto _ : state) {
        std::vector<int32_t> selected(1);
        for (int32_t p = 1; p <= n; ++p) selected.push_back(p);
        benchmark::DoNotOptimize(selected.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The triangulated network of 20,000 random points (1 per square metre) and
// the background model holding it.
struct Network {
    double size = 0;
    kvr::TriangleModelArrays m;
    KVRBackgroundModel model;
};

Network& network() {
    static Network net;
    static const bool built = [] {
        const int64_t points = kvr::bench::size(20000, 2000);
        net.size = std::sqrt(static_cast<double>(points));
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> u(0, net.size);
        auto& m = net.m;
        m.NumPts = static_cast<int32_t>(points);
        for (auto* a : {&m.X, &m.Y, &m.Z}) a->redim(kvr::pageOf(m.NumPts));
        for (int32_t p = 1; p <= m.NumPts; ++p) {
            m.X[p] = E0 + u(rng);
            m.Y[p] = N0 + u(rng);
            m.Z[p] = 80 + 6 * std::sin(m.X[p] * 0.013) + 4 * std::cos(m.Y[p] * 0.021);
        }
        RenderEngine::triangulatePoints(m);
        for (int32_t t = 1; t <= m.NumTri; ++t) m.EdCon[t] = -1, m.EdLayers[t] = 1;
        BackgroundModelData d;
        d.model = m;
        d.model.Labels.redim(kvr::pageOf(m.NumPts));
        d.records.redim(kvr::pageOf(m.NumPts));
        d.surfaces.dips[1] = 0.5;
        net.model.loadModel(d);
        return true;
    }();
    (void)built;
    return net;
}

// Survey-like paths: each position 0.5 to 3 m from the one before.
const std::vector<std::pair<double, double>>& positions() {
    static const std::vector<std::pair<double, double>> pts = [] {
        const double size = network().size;
        const int64_t count = kvr::bench::size(1000000, 2000);
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> step(0.5, 3.0), turn(-0.3, 0.3);
        std::vector<std::pair<double, double>> out;
        out.reserve(static_cast<size_t>(count));
        double x = size * 0.37, y = size * 0.61, heading = 0.4;
        for (int64_t k = 0; k < count; ++k) {
            heading += turn(rng);
            double nx = x + step(rng) * std::cos(heading), ny = y + step(rng) * std::sin(heading);
            if (nx < 1 || ny < 1 || nx > size - 1 || ny > size - 1) {
                heading += std::numbers::pi;
                nx = x, ny = y;
            }
            x = nx, y = ny;
            out.emplace_back(E0 + x, N0 + y);
        }
        return out;
    }();
    return pts;
}

void BM_CalcLevel(benchmark::State& state) {
    Network& net = network();
    const auto& pts = positions();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [x, y] : pts) sum += net.model.CalcLevel(x, y, true);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}

void BM_TerrainLevelWalk(benchmark::State& state) {
    Network& net = network();
    const auto& pts = positions();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [x, y] : pts) {
            int32_t tri = 0;
            sum += RenderEngine::GetLevelAtPoint(x, y, net.m, tri);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}

// A turned box across the middle of the grid model, holding about a third
// of its points.
KVRMultiPurposeBox corridor() {
    KVRMultiPurposeBox b;
    const double sx = E0 + 100, sy = N0 + 150, ex = E0 + 900, ey = N0 + 850, w = 180;
    const double len = std::hypot(ex - sx, ey - sy), lx = -(ey - sy) / len * w, ly = (ex - sx) / len * w;
    b.X1 = sx + lx, b.Y1 = sy + ly, b.X2 = sx - lx, b.Y2 = sy - ly;
    b.X3 = ex + lx, b.Y3 = ey + ly, b.X4 = ex - lx, b.Y4 = ey - ly;
    return b;
}

void BM_BoxSection(benchmark::State& state) {
    KVRBackgroundModel& m = gridModel();
    KVRMultiPurposeBox box = corridor();
    kvr::PagedArray<double> X, Y, Z;
    std::vector<double> lineX, lineY, lineZ, dipX, dipY, dipZ;
    std::vector<std::string> labels;
    int32_t n = 0, lines = 0, dips = 0;
    for (auto _ : state) {
        m.sectionModel(0, X, Y, Z, n, lineX, lineY, lineZ, labels, lines, false, dipX, dipY, dipZ, dips, false, &box);
        benchmark::DoNotOptimize(m.NumLongSecPts());
    }
    state.counters["inside"] = n;
    state.SetItemsProcessed(state.iterations() * m.pointCount());
}

void BM_BoxCornersAndStableSort(benchmark::State& state) {
    KVRBackgroundModel& m = gridModel();
    KVRMultiPurposeBox box = corridor();
    const int32_t n = m.pointCount();
    struct Inside {
        double along, x, y, z;
    };
    for (auto _ : state) {
        std::vector<Inside> inside;
        for (int32_t p = 1; p <= n; ++p) {
            const double x = m.GetX(p), y = m.GetY(p);
            if (geomcalc::FNINBOX3(box.X1, box.Y1, box.X3, box.Y3, box.X4, box.Y4, box.X2, box.Y2, x, y))
                inside.push_back({box.DistanceAlong(x, y), x, y, 0});
        }
        std::stable_sort(inside.begin(), inside.end(),
                         [](const Inside& a, const Inside& b) { return a.along < b.along; });
        benchmark::DoNotOptimize(inside.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_BoxSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxCornersAndStableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPointNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainLevelWalk)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
