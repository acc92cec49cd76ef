// Survey points drawn in plan on a 4000 x 3000 picture, each
// beside a baseline that draws the same vertices with plain QPainter calls
// from arrays turned into pixels beforehand. Target: at most 2 times the
// baseline. Both sides clear the picture first, as a plan drawing does.
// - SurveyPointDots: 100,000 survey points with the empty style tables (each
//   point a dot) against BaselinePoints (QPainter::drawPoints, 2-pixel pen);
// - SurveyPointCrosses: the same points as 3 mm diagonal crosses against
//   BaselineCrossLines (QPainter::drawLines of the same strokes);
// - SurveyPointCircles: 3 mm circles (for information; no baseline);
// - BaselineLineVertices: the scene's 200,000 line vertices (2,000 lines of
//   100 vertices) as QPainter::drawPolyline, the baseline of styled lines.
// Point features and styled lines have their own benchmark
// (bench/plan_features).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "DirectXHelperRecords.h"
#include "LIB_DRAW.h"
#include "PagedArray.h"
#include "PictureBox.h"
#include "PlanPointStyles.h"
#include "SurveyPointsInPlan.h"

namespace {

constexpr int PictureWidth = 4000, PictureHeight = 3000;

// The points of the plan: a scatter over 2000 x 1500 metres at
// survey-sized coordinates, numbered from 1 in the paged arrays; and lines of
// LineVertices vertices each, zig-zags across the same area.
struct PlanScene {
    static constexpr int32_t LineVertices = 100;
    int32_t count = 0;
    kvr::PagedArray<double> x, y;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    int32_t lineCount = 0;
    std::vector<double> lineX, lineY;  // line k's vertices: k * LineVertices onward
    double minX = 500000, minY = 6000000, maxX = 502000, maxY = 6001500;
    // The first vertex of line k (from 0).
    size_t line(int32_t k) const { return size_t(k) * LineVertices; }
};

const PlanScene& scene() {
    static const PlanScene s = [] {
        PlanScene r;
        r.count = int32_t(kvr::bench::size(100000, 1000));
        r.x.redim(kvr::pageOf(r.count)), r.y.redim(kvr::pageOf(r.count)), r.records.redim(kvr::pageOf(r.count));
        for (int32_t i = 1; i <= r.count; ++i) {
            // A low-discrepancy spread so that points rarely share a pixel.
            r.x[i] = r.minX + std::fmod(i * 0.6180339887498949, 1.0) * (r.maxX - r.minX);
            r.y[i] = r.minY + std::fmod(i * 0.7548776662466927, 1.0) * (r.maxY - r.minY);
        }
        r.lineCount = int32_t(kvr::bench::size(200000, 2000) / PlanScene::LineVertices);
        for (int32_t k = 0; k < r.lineCount; ++k) {
            const double y0 = r.minY + (k + 0.5) * (r.maxY - r.minY) / r.lineCount;
            for (int32_t j = 0; j < PlanScene::LineVertices; ++j) {
                r.lineX.push_back(r.minX + j * (r.maxX - r.minX) / (PlanScene::LineVertices - 1));
                r.lineY.push_back(y0 + ((j % 2) ? 2.0 : -2.0));
            }
        }
        return r;
    }();
    return s;
}

void fitPicture(kvr::plan::PictureBox& pic) {
    const PlanScene& s = scene();
    LIB_DRAW::scaleToFit(pic, s.minX, s.maxX, s.minY, s.maxY, 1);
}

// The scene's points as pixels of the fitted picture.
std::vector<QPoint> scenePixels() {
    const PlanScene& s = scene();
    kvr::plan::PictureBox scale(PictureWidth, PictureHeight, 15);
    fitPicture(scale);
    std::vector<QPoint> out;
    out.reserve(size_t(s.count));
    for (int32_t i = 1; i <= s.count; ++i) {
        int32_t px = 0, py = 0;
        LIB_DRAW::worldToPixel(s.x[i], s.y[i], scale, px, py);
        out.emplace_back(px, py);
    }
    return out;
}

void drawPoints(benchmark::State& state, int16_t kind, float sizeMm) {
    const PlanScene& s = scene();
    PlanPointStyles[0] = {0.2f, 0x000000, kind};
    PlanPointSizes[0] = sizeMm;
    kvr::plan::PictureBox pic(PictureWidth, PictureHeight, 15);
    fitPicture(pic);
    for (auto _ : state) {
        pic.Cls();
        feature_Render::drawSurveyPoints(&pic, 0, 0, s.records, s.x, s.y, s.count, s.minX, s.minY, s.maxX, s.maxY, 0,
                                         0, false, true, false, false, nullptr, 1);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    PlanPointStyles[0] = {};
    PlanPointSizes[0] = 0;
    state.counters["points"] = double(s.count);
}

void SurveyPointDots(benchmark::State& state) { drawPoints(state, 0, 0); }
void SurveyPointCrosses(benchmark::State& state) { drawPoints(state, 8, 3); }
void SurveyPointCircles(benchmark::State& state) { drawPoints(state, 0, 3); }

template <class Draw>
void baseline(benchmark::State& state, Draw&& draw) {
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);  // its memory in place before timing, as the picture's is
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        draw(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = double(scene().count);
}

void BaselinePoints(benchmark::State& state) {
    const std::vector<QPoint> pts = scenePixels();
    baseline(state, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        p.drawPoints(pts.data(), int(pts.size()));
    });
}

void BaselineCrossLines(benchmark::State& state) {
    // 3 mm at 15 twips per pixel is 11 pixels: half size 5.
    std::vector<QLine> strokes;
    for (const QPoint& c : scenePixels()) {
        strokes.emplace_back(c.x() - 5, c.y() - 5, c.x() + 5, c.y() + 5);
        strokes.emplace_back(c.x() - 5, c.y() + 5, c.x() + 5, c.y() - 5);
    }
    baseline(state, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLines(strokes.data(), int(strokes.size()));
    });
}

void BaselineLineVertices(benchmark::State& state) {
    const PlanScene& s = scene();
    kvr::plan::PictureBox scale(PictureWidth, PictureHeight, 15);
    fitPicture(scale);
    std::vector<std::vector<QPoint>> lines(size_t(s.lineCount));
    for (int32_t k = 0; k < s.lineCount; ++k)
        for (int32_t j = 0; j < PlanScene::LineVertices; ++j) {
            int32_t px = 0, py = 0;
            LIB_DRAW::worldToPixel(s.lineX[s.line(k) + j], s.lineY[s.line(k) + j], scale, px, py);
            lines[size_t(k)].emplace_back(px, py);
        }
    baseline(state, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        for (const auto& l : lines) p.drawPolyline(l.data(), int(l.size()));
    });
    state.counters["vertices"] = double(s.lineX.size());
}

}  // namespace

BENCHMARK(SurveyPointDots)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePoints)->Unit(benchmark::kMillisecond);
BENCHMARK(SurveyPointCrosses)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineCrossLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SurveyPointCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineLineVertices)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
