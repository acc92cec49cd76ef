// 1,000,000 CAD entities (lines, five-vertex polylines, arcs with their
// vertices, small texts; their point lists cut from one arena in the order of
// the entities, as the reader keeps them) drawn into a 4,000 x 3,000 picture, against the
// same vertices drawn as QPainter polylines; to take at most 2 times that.
// And the same entities converted to coded survey points, against copying
// their vertices into plain arrays, both into outputs whose memory is
// already touched; to take at most 2 times that. Each case and its anchor
// run alternately, round after round; the summary gives the median of the
// per-round ratios, of the clock and of CPU times.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "BenchReporting.h"
#include "BenchSupport.h"
#include "CadEntityDrawing.h"
#include "CadImportFeatures.h"
#include "PictureBox.h"

namespace {

constexpr int Width = 4000, Height = 3000;
constexpr double E0 = 500000, N0 = 6000000, Span = 1000;

// The drawing's point lists, cut from one arena in the order of the
// entities, as the reader keeps them.
kvr::cad::CadPointArena* pointArena() {
    static const kvr::cad::CadPointArenaRef arena;
    return arena.get();
}

Mod_DWG make(const std::string& kind, int64_t i, std::vector<double> xs, std::vector<double> ys) {
    Mod_DWG e;
    e.placePointsIn(pointArena());
    e.KeyType = kind;
    char handle[32];
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(0x100 + i));
    e.setHandle(handle);
    e.NoPoints = static_cast<int32_t>(xs.size());
    std::vector<double> zs(xs.size() + 1, 10.0);
    xs.insert(xs.begin(), 0.0);
    ys.insert(ys.begin(), 0.0);
    e.setAll_X_Data(std::move(xs));
    e.setAll_Y_Data(std::move(ys));
    e.setAll_Z_Data(std::move(zs));
    e.fitPoints();
    e.p_Colour = 0x202020;
    return e;
}

const std::vector<Mod_DWG>& drawing() {
    static const std::vector<Mod_DWG> entities = [] {
        std::vector<Mod_DWG> v;
        const int64_t n = kvr::bench::size(1'000'000, 4'000);
        v.reserve(size_t(n));
        for (int64_t i = 0; i < n; ++i) {
            const double x = E0 + double(i % 1000) * Span / 1000, y = N0 + double((i / 1000) % 750) * Span / 1000;
            switch (i % 4) {
            case 0: v.push_back(make("LINE", i, {x, x + 0.8}, {y, y + 0.4})); break;
            case 1: v.push_back(make("POLYLINE", i, {x, x + 0.2, x + 0.4, x + 0.6, x + 0.8}, {y, y + 0.3, y, y + 0.3, y})); break;
            case 2: {
                Mod_DWG a = make("ARC", i, {x + 0.5, x + 0.354, x, x - 0.354, x - 0.5},
                                 {y, y + 0.354, y + 0.5, y + 0.354, y});
                a.p_X1 = x, a.p_Y1 = y, a.p_Radius = 0.5;
                a.setS_X(x + 0.5), a.setS_Y(y), a.setE_X(x - 0.5), a.setE_Y(y);
                v.push_back(std::move(a));
                break;
            }
            default: {
                Mod_DWG t = make("TEXT", i, {x}, {y});
                t.setAll_Text({"", "MH" + std::to_string(i)});
                t.setP_Size(0.3);
                v.push_back(std::move(t));
                break;
            }
            }
        }
        return v;
    }();
    return entities;
}

void scaleToWorld(kvr::plan::PictureBox& pic) { pic.Scale(E0, N0 + Span * 0.75, E0 + Span, N0); }

void CadEntitiesDrawn(benchmark::State& state) {
    const auto& entities = drawing();
    kvr::plan::PictureBox pic(Width, Height, 15);
    scaleToWorld(pic);
    Lib_DWGImport::InsertStack stack(1);
    for (auto _ : state) {
        pic.Cls();
        for (const Mod_DWG& e : entities) Lib_DWGImport::Draw_CAD_Entity(e, &pic, stack, 0, 0, 0, -1);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
    state.counters["entities"] = double(entities.size());
}

void PlainPolylines(benchmark::State& state) {
    const auto& entities = drawing();
    kvr::plan::PictureBox scale(Width, Height, 15);
    scaleToWorld(scale);
    std::vector<std::vector<QPointF>> lines;
    lines.reserve(entities.size());
    for (const Mod_DWG& e : entities) {
        std::vector<QPointF> pts;
        for (int32_t i = 1; i <= e.NoPoints; ++i)
            pts.emplace_back(scale.toPixelX(e.X_Data(i)), scale.toPixelY(e.Y_Data(i)));
        lines.push_back(std::move(pts));
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        for (const auto& pts : lines) p.drawPolyline(pts.data(), int(pts.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The conversion and its anchor write into outputs kept from pass to pass,
// each pass starting from emptied arrays whose memory the first, untimed,
// pass has touched: fresh pages cost far more than the work on this kind of
// machine and swing from run to run, so both cases are measured without them.
void convertAll(Lib_DWGImport::CadPointArrays& out) {
    static const std::vector<bool> visible{true};
    static std::optional<Lib_CADLayers::EntityTable> table;  // absent: the points alone
    static const std::vector<Lib_CADLayers::CadLayerRecord> layers{{"0", 7, "CONTINUOUS", true}};
    Lib_DWGImport::CadConversionTables tables;
    tables.entities = &table;
    tables.layers = &layers;
    tables.layerVisible = &visible;
    // Emptied as a new output is made, its storage kept.
    out.count = 0;
    out.labels.assign(1, "");
    for (auto* v : {&out.X, &out.Y, &out.Z}) v->assign(1, 0.0);
    out.growTo(1000);
    for (const Mod_DWG& e : drawing()) Lib_DWGImport::ImportEntityAsFeatures(e, out, tables, -1E38, 1E38, false, 1);
}

void CadEntitiesConverted(benchmark::State& state) {
    static Lib_DWGImport::CadPointArrays out;
    convertAll(out);  // untimed
    for (auto _ : state) {
        convertAll(out);
        benchmark::DoNotOptimize(out.count);
    }
}

void copyAll(std::vector<double>& X, std::vector<double>& Y, std::vector<double>& Z) {
    for (auto* v : {&X, &Y, &Z}) v->assign(1, 0.0);
    for (const Mod_DWG& e : drawing())
        for (int32_t i = 1; i <= e.NoPoints; ++i) {
            X.push_back(e.X_Data(i));
            Y.push_back(e.Y_Data(i));
            Z.push_back(e.Z_Data(i));
        }
}

void PlainVertexCopy(benchmark::State& state) {
    static std::vector<double> X, Y, Z;
    copyAll(X, Y, Z);  // untimed
    for (auto _ : state) {
        copyAll(X, Y, Z);
        benchmark::DoNotOptimize(X.data());
    }
}

// One round runs each case and its anchor once, one after the other, the
// anchor first in even rounds and last in odd ones, so that a busy spell of
// the shared machine or a warmer cache falls on both alike. A run is a fixed
// number of passes after the case's untimed first pass.
struct Pair {
    const char *name, *anchor;
    void (*run)(benchmark::State&);
    void (*runAnchor)(benchmark::State&);
    int passes;
    const char* target;
};

const Pair pairs[] = {
    {"CadEntitiesDrawn", "PlainPolylines", CadEntitiesDrawn, PlainPolylines, 1, "2"},
    {"CadEntitiesConverted", "PlainVertexCopy", CadEntitiesConverted, PlainVertexCopy, 5, "2"},
};

void registerCases() {
    for (const Pair& p : pairs)
        for (const bool anchor : {false, true})
            benchmark::RegisterBenchmark(anchor ? p.anchor : p.name, anchor ? p.runAnchor : p.run)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->Iterations(kvr::bench::tiny() ? 1 : p.passes)
                ->Repetitions(1);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    static kvr::bench::QuietInteraction quiet;
    kvr::ui::setInteraction(&quiet);
    // A --benchmark_filter given picks the cases; a pair runs when its case does.
    std::regex filter(".");
    for (int i = 1; i < argc; ++i)
        if (std::string arg = argv[i]; arg.rfind("--benchmark_filter=", 0) == 0) filter = std::regex(arg.substr(19));
    benchmark::Initialize(&argc, argv);
    registerCases();
    std::printf("entities: %zu\n", drawing().size());
    kvr::bench::RatioReporter reporter;
    const int rounds = kvr::bench::tiny() ? 1 : 5;
    for (int r = 0; r < rounds; ++r)
        for (const Pair& p : pairs)
            for (int k = 0; k < 2 && std::regex_search(p.name, filter); ++k) {
                const bool anchor = (k == 0) == (r % 2 == 0);
                kvr::bench::currentRound() = r;
                benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + (anchor ? p.anchor : p.name) + "(/|$)");
            }
    for (const auto& [name, times] : kvr::bench::runTimes())
        std::printf("%-30s %s\n", name.c_str(), kvr::bench::describe(kvr::bench::spreadOf(times)).c_str());
    for (const Pair& p : pairs) kvr::bench::printRatio(p.name, p.anchor, p.target);
    benchmark::Shutdown();
    return 0;
}
