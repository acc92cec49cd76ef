// Point features and styled lines drawn in plan into a 4000 x 3000 picture,
// each beside its baseline: the same strokes, turned into pixels beforehand,
// drawn with QPainter from one prepared array. Targets: at most 2 times the
// baseline.
// - PointFeatures: 100,000 cross symbols of 5 to 15 pixels at survey-sized
//   coordinates through feature_Render::drawPointFeatures;
//   BaselinePointStrokes: their strokes as plain lines.
// - StyledLine: a polyline of 200,000 vertices drawn segment by segment in
//   the built-in dash style (three strokes a repetition, about two
//   repetitions a segment) through feature_Render::drawStyledSegment;
//   BaselineStyledStrokes: the same dashes as plain lines.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <QLine>
#include <QPainter>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PointFeaturesInPlan.h"
#include "StyledSegments.h"

namespace {

// The picture (a tenth of it across and down under CI).
const int PictureWidth = int(kvr::bench::size(4000, 400)), PictureHeight = int(kvr::bench::size(3000, 300));
constexpr double MinX = 500000, MinY = 6000000, SizeX = 400, SizeY = 300;  // 10 pixels a metre at full size

// A repeatable walk over the window.
struct Walk {
    uint64_t state = 12345;
    double next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53);
    }
};

struct Features {
    FeatFile::FeatureSymbolTables symbols;
    FeatFile::PointFeatureDefTable defs;
    kvr::PagedArray<feature_Render::PointFeatureItem> items;
    kvr::PagedArray<double> eastings, northings;
    std::optional<Lib_CADLayers::LayerTable> layers;
    int64_t count = 0;
};

Features& features() {
    static Features f = [] {
        Features r;
        r.symbols.FeatureDefNames = {"", ".CROSS"};
        r.symbols.LinesPerFeatureDef = {0, 2};
        r.symbols.FeatureDefLines = {{0, 0, 0, 0}, {-0.5f, 0, 0.5f, 0}, {0, -0.5f, 0, 0.5f}};
        r.symbols.lastfeat = 1;
        r.defs.resize(2);
        r.defs[1].CodeReference = "CROSS";
        r.defs[1].Colour = 0x0000FF;
        r.defs[1].LayerNo = 1;
        r.defs[1].Use = true;
        r.layers.emplace();
        r.layers->add("ONE").Index = 1;
        r.layers->find("ONE")->Visible = true;
        r.count = kvr::bench::size(100000);
        r.items.redim(kvr::pageOf(r.count)), r.eastings.redim(kvr::pageOf(r.count));
        r.northings.redim(kvr::pageOf(r.count));
        Walk w;
        for (int32_t n = 1; n <= r.count; ++n) {
            r.eastings[n] = MinX + w.next() * SizeX;
            r.northings[n] = MinY + w.next() * SizeY;
            auto& it = r.items[n];
            it.DefIndex = 1, it.PointNumber = n, it.Width = it.Height = float(0.5 + w.next());
            it.Rotation = float(w.next() * 360);
        }
        return r;
    }();
    return f;
}

void setView(kvr::plan::PictureBox& pic) {
    LIB_DRAW::scaleToFit(pic, MinX, MinX + SizeX, MinY, MinY + SizeY, 0);
    PlanDrawContext.viewMinX = MinX, PlanDrawContext.viewMaxX = MinX + SizeX;
    PlanDrawContext.viewMinY = MinY, PlanDrawContext.viewMaxY = MinY + SizeY;
}

void PointFeatures(benchmark::State& state) {
    Features& f = features();
    kvr::plan::PictureBox pic(PictureWidth, PictureHeight, 15);
    setView(pic);
    feature_Render::PointFeaturePlanSources s;
    s.pointDefs = &f.defs;
    s.items = &f.items;
    s.itemCount = f.count;
    s.eastings = &f.eastings;
    s.northings = &f.northings;
    s.layers = &f.layers;
    s.symbols = &f.symbols;
    for (auto _ : state) {
        pic.Cls();
        feature_Render::drawPointFeatures(&pic, s);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["features"] = double(f.count);
}

// Plain lines from prepared pixels, in the pen and batches a picture uses.
void drawBaseline(benchmark::State& state, const std::vector<QLine>& lines) {
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kvr::ui::DrawingSurface::penOf(0x0000FF, 1, 0));
    // The first fill of a fresh image pays for its memory; the picture has
    // paid that when it was made.
    p.fillRect(image.rect(), QColor(255, 255, 255));
    for (auto _ : state) {
        p.fillRect(image.rect(), QColor(255, 255, 255));
        for (size_t i = 0; i < lines.size(); i += 65536)
            p.drawLines(lines.data() + i, int(std::min<size_t>(65536, lines.size() - i)));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = double(lines.size());
}

QLine pixelLine(kvr::plan::PictureBox& scale, double x1, double y1, double x2, double y2) {
    int32_t a, b, c, d;
    LIB_DRAW::worldToPixel(x1, y1, scale, a, b);
    LIB_DRAW::worldToPixel(x2, y2, scale, c, d);
    return QLine(a, b, c, d);
}

void BaselinePointStrokes(benchmark::State& state) {
    Features& f = features();
    kvr::plan::PictureBox scale(PictureWidth, PictureHeight, 15);
    setView(scale);
    std::vector<QLine> lines;
    for (int32_t n = 1; n <= f.count; ++n) {
        const auto& it = f.items[n];
        const double x = f.eastings[n], y = f.northings[n], h = it.Width / 2, a = it.Rotation * M_PI / 180;
        const double c = std::cos(a) * h, s = std::sin(a) * h;
        lines.push_back(pixelLine(scale, x - c, y - s, x + c, y + s));
        lines.push_back(pixelLine(scale, x + s, y - c, x - s, y + c));
    }
    drawBaseline(state, lines);
    state.counters["features"] = double(f.count);
}

struct Polyline {
    std::vector<double> xs, ys;
};

const Polyline& polyline() {
    static const Polyline p = [] {
        Polyline r;
        const int64_t vertices = kvr::bench::size(200000);
        Walk w;
        double x = MinX + SizeX / 2, y = MinY + SizeY / 2;
        for (int64_t i = 0; i < vertices; ++i) {
            r.xs.push_back(x), r.ys.push_back(y);
            const double a = w.next() * 2 * M_PI, d = 1.5 + w.next();
            x = std::clamp(x + d * std::cos(a), MinX, MinX + SizeX);
            y = std::clamp(y + d * std::sin(a), MinY, MinY + SizeY);
        }
        return r;
    }();
    return p;
}

const std::vector<FeatFile::SymbolStroke> Dash{
    {0, 0, 0, 0}, {0, 0, 0.125f, 0}, {0.375f, 0, 0.625f, 0}, {0.875f, 0, 1, 0}};

void StyledLine(benchmark::State& state) {
    const Polyline& line = polyline();
    kvr::plan::PictureBox pic(PictureWidth, PictureHeight, 15);
    setView(pic);
    for (auto _ : state) {
        pic.Cls();
        float pattern = 1;
        double carry = 0;
        for (size_t i = 1; i < line.xs.size(); ++i)
            feature_Render::drawStyledSegment(&pic, line.xs[i - 1], line.ys[i - 1], line.xs[i], line.ys[i], Dash, 1, 3,
                                              pattern, 0.5f, 0.5f, 0x0000FF, carry, 0);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["vertices"] = double(line.xs.size());
}

void BaselineStyledStrokes(benchmark::State& state) {
    const Polyline& line = polyline();
    kvr::plan::PictureBox scale(PictureWidth, PictureHeight, 15);
    setView(scale);
    // The dashes of one-unit repetitions along each segment, as plain lines.
    std::vector<QLine> lines;
    for (size_t i = 1; i < line.xs.size(); ++i) {
        const double x1 = line.xs[i - 1], y1 = line.ys[i - 1], dx = line.xs[i] - x1, dy = line.ys[i] - y1;
        const double length = std::hypot(dx, dy);
        for (double d = 0; d < length; d += 1)
            for (const auto& s : Dash)
                if (s[2] > s[0]) {
                    const double a = std::min(d + s[0], length) / length, b = std::min(d + s[2], length) / length;
                    lines.push_back(pixelLine(scale, x1 + dx * a, y1 + dy * a, x1 + dx * b, y1 + dy * b));
                }
    }
    drawBaseline(state, lines);
    state.counters["vertices"] = double(line.xs.size());
}

}  // namespace

BENCHMARK(PointFeatures)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePointStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(StyledLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineStyledStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
