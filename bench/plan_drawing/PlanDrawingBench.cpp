// The plan of a generated model of about 2,000,000 triangles (a 1000 x 1000
// grid of half-metre squares at survey-sized coordinates) drawn into a
// 4000 x 3000 picture, beside its baseline: the same triangle edges, turned
// into pixels beforehand, drawn with QPainter from one prepared array.
// - ModelPlanOutlines: REMODEL32::drawModelPlan, outlines only (the target:
//   at most 1.5 times the baseline);
// - ModelPlanFilled: the same with every triangle filled (for information);
// - BaselineEdges: QPainter::drawLines of the prepared edges.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLine>
#include <QPainter>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "REMODEL32.h"

namespace {

// The picture is 4000 × 3000 pixels.
constexpr int PictureWidth = 4000, PictureHeight = 3000;

// The model arrays together with the world extent that the picture is scaled to fit.
struct Model {
    kvr::FlatTriangleModelArrays arrays;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

const Model& model() {
    // The static local is built once, on the first call, and then shared by all three benchmarks.
    static const Model m = [] {
        Model r;
        const int64_t triangles = kvr::bench::size(2000000, 20000);
        // For 2,000,000 triangles the side is 1000 squares, which gives 1001 × 1001 = 1,002,001
        // points.
        const auto side = int32_t(std::sqrt(double(triangles) / 2));
        auto& a = r.arrays;
        a.NumPts = (side + 1) * (side + 1);
        a.X.redim(a.NumPts), a.Y.redim(a.NumPts), a.Z.redim(a.NumPts);
        for (int32_t j = 0; j <= side; ++j)
            for (int32_t i = 0; i <= side; ++i) {
                // Points are one-based and numbered row by row. With side 1000, the point at i =
                // 0, j = 1 is 1 × 1001 + 0 + 1 = 1002.
                const int32_t p = j * (side + 1) + i + 1;
                a.X[p] = 500000 + i * 0.5;
                a.Y[p] = 6000000 + j * 0.5;
                // Heights ripple by at most 3 above and below 50.
                a.Z[p] = 50 + 3 * std::sin(i * 0.05) * std::cos(j * 0.05);
            }
        a.NumTri = 2 * side * side;
        a.EdTri.redim(a.NumTri), a.EdAdj.redim(a.NumTri), a.EdCon.redim(a.NumTri), a.EdLayers.redim(a.NumTri);
        int32_t k = 0;
        for (int32_t j = 0; j < side; ++j)
            for (int32_t i = 0; i < side; ++i) {
                const int32_t p = j * (side + 1) + i + 1;
                ++k;
                // Each square is split along its diagonal from p + 1 to p + side + 1. With side
                // 1000 and p = 1, the two triangles are (1, 2, 1002) and (2, 1003, 1002).
                a.EdTri(k, 1) = p, a.EdTri(k, 2) = p + 1, a.EdTri(k, 3) = p + side + 1;
                ++k;
                a.EdTri(k, 1) = p + 1, a.EdTri(k, 2) = p + side + 2, a.EdTri(k, 3) = p + side + 1;
            }
        // Layers 1 to 3 go in three bands in triangle order. t = 1 gives 1 + 3 / 2,000,001 = 1,
        // and t = 2,000,000 gives 1 + 6,000,000 / 2,000,001 = 3. The value 3 × t stays within
        // int32 at this size.
        for (int32_t t = 1; t <= a.NumTri; ++t) a.EdCon[t] = -1, a.EdLayers[t] = int16_t(1 + 3 * t / (a.NumTri + 1));
        // The extent equals the grid's outer corners, for example 500000 to 500500 in x for side
        // 1000.
        r.minX = 500000, r.maxX = 500000 + side * 0.5, r.minY = 6000000, r.maxY = 6000000 + side * 0.5;
        return r;
    }();
    return m;
}

REMODEL32::ModelPlanOptions planOptions(bool filled) {
    REMODEL32::ModelPlanOptions o;
    // Setting lastTriangle to NumTri covers every triangle in the model.
    o.lastTriangle = model().arrays.NumTri;
    o.styleFlagged = {0.1f, 0x000000, 0};
    o.styleUnflagged = {0.1f, 0x000000, 0};
    o.surfaceColours = {0xFFFFFF, 0x408000, 0x40C000, 0x80C040, 0xC0C080};
    o.surfaceHatches = {-1, -1, -1, -1, -1};
    o.showFlagged = -1;
    o.showUnflagged = 0;
    o.filled = filled;
    return o;
}

// The picture, its scale and the options are prepared once; each iteration clears the picture and
// draws the whole plan again.
void drawPlan(benchmark::State& state, bool filled) {
    const Model& m = model();
    kvr::plan::PictureBox pic(PictureWidth, PictureHeight, 15);
    LIB_DRAW::scaleToFit(pic, m.minX, m.maxX, m.minY, m.maxY, 1);
    const auto options = planOptions(filled);
    for (auto _ : state) {
        pic.Cls();
        REMODEL32::drawModelPlan(&pic, 0, 0, m.arrays, options);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["triangles"] = double(m.arrays.NumTri);
}

void ModelPlanOutlines(benchmark::State& state) { drawPlan(state, false); }
void ModelPlanFilled(benchmark::State& state) { drawPlan(state, true); }

void BaselineEdges(benchmark::State& state) {
    const Model& m = model();
    // This picture box is used only for its scale, to convert world coordinates to pixels
    // beforehand.
    kvr::plan::PictureBox scale(PictureWidth, PictureHeight, 15);
    LIB_DRAW::scaleToFit(scale, m.minX, m.maxX, m.minY, m.maxY, 1);
    std::vector<QLine> edges;
    edges.reserve(size_t(m.arrays.NumTri) * 3);
    for (int32_t t = 1; t <= m.arrays.NumTri; ++t)
        for (int c = 1; c <= 3; ++c) {
            // The corner pairs 1-2, 2-3 and 3-1 close each triangle. An edge shared by two
            // triangles therefore appears twice, which makes 3 × NumTri lines.
            const int32_t a = m.arrays.EdTri(t, c), b = m.arrays.EdTri(t, c % 3 + 1);
            int32_t x1, y1, x2, y2;
            LIB_DRAW::worldToPixel(m.arrays.X[a], m.arrays.Y[a], scale, x1, y1);
            LIB_DRAW::worldToPixel(m.arrays.X[b], m.arrays.Y[b], scale, x2, y2);
            edges.emplace_back(x1, y1, x2, y2);
        }
    // The image is made once; each iteration fills it white and opens and ends its own painter.
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        p.drawLines(edges.data(), int(edges.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["triangles"] = double(m.arrays.NumTri);
}

}  // namespace

BENCHMARK(ModelPlanOutlines)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelPlanFilled)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineEdges)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
