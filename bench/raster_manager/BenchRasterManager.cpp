// The Raster Manager's picture work. The targets: Transform and Redraw of a
// 10,000 x 8,000 picture turned 30 degrees (BM_TransformAndRedraw: the turn
// onto a white canvas, the thumbnail and the view fitted to the canvas)
// takes at most 1.5 times one QImage::transformed of the same picture with
// the same matrix (BM_TransformedBaseline); a zoom or pan redraw of the view
// (BM_PanRedraw, at the whole picture, at a tenth of it and at a few pixels)
// at most 1/10 of BM_TransformAndRedraw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "Raster.h"
#include "RasterManager.h"
#include "RtNumber.h"

namespace {

namespace fs = std::filesystem;

int pictureWidth() { return int(kvr::bench::size(10000, 100)); }
int pictureHeight() { return int(kvr::bench::size(8000, 80)); }
constexpr double Turn = 30 / 57.29577951308238;

// A photograph-like picture: gradients with fine texture.
const QImage& picture() {
    static QImage p;
    if (!p.isNull()) return p;
    const int w = pictureWidth(), h = pictureHeight();
    p = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(unsigned(x * 7919 + y * 104729) % 31);
            line[x] = qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) / 8 + n) & 0xFF);
        }
    }
    return p;
}

const std::string& pictureFile() {
    static std::string name;
    if (!name.empty()) return name;
    name = (fs::temp_directory_path() / ("kvr-bench-rmanager-" + std::to_string(getpid()) + ".bmp")).string();
    picture().save(QString::fromStdString(name), "BMP");
    return name;
}

// A Raster Manager showing the picture, with two points picked across its
// middle: the transform turns it by 30 degrees onto the coordinates.
raster::RasterManager& manager() {
    static raster::RasterManager* m = nullptr;
    if (m) return *m;
    Raster::RasterOpenFileName = pictureFile();
    m = new raster::RasterManager;
    m->load();
    const auto& s = m->state();
    const double w = pictureWidth(), h = pictureHeight();
    const auto at = [&](double px, double py) {
        return std::pair(s.image.left + px / s.scaleX(), s.image.top + py / s.scaleY());
    };
    for (int n = 1; n <= 2; ++n) {
        n == 1 ? m->pickPoint1() : m->pickPoint2();
        const auto [x, y] = at(n == 1 ? w * 0.2 : w * 0.8, h / 2);
        m->mouseDown(x, y);
        m->mouseUp(x, y);
    }
    return *m;
}

std::array<std::string, 4> coordinates(bool shifted) {
    const double d = 1000;
    return {shifted ? "500000.5" : "500000", "6000000", kvr::rt::formatFixed(500000 + d * std::cos(Turn), 3),
            kvr::rt::formatFixed(6000000 + d * std::sin(Turn), 3)};
}

void BM_TransformAndRedraw(benchmark::State& state) {
    raster::RasterManager& m = manager();
    bool shifted = false;
    for (auto _ : state) {
        // A changed Easting makes Transform and Redraw run again.
        shifted = !shifted;
        m.coordinateLeft(0, coordinates(shifted)[0]);
        m.transformAndRedraw(coordinates(shifted));
        benchmark::DoNotOptimize(m.viewImage().constBits());
    }
    if (!m.Transformed()) state.SkipWithError("not transformed");
    state.counters["canvas_px"] = double(m.picInvisible().ClientWidth()) * m.picInvisible().ClientHeight();
}

void BM_TransformedBaseline(benchmark::State& state) {
    const QImage& p = picture();
    const double c = std::abs(std::cos(Turn)), s = std::abs(std::sin(Turn));
    const QTransform matrix = raster::RasterManager::turnMatrix(Turn, p.width(), p.height(), p.width() * c + p.height() * s,
                                                                p.width() * s + p.height() * c);
    for (auto _ : state) {
        const QImage turned = p.transformed(matrix);
        benchmark::DoNotOptimize(turned.constBits());
    }
}

// Pan redraws at three zooms: the whole picture, a tenth of it across, and a
// few pixels; each iteration is ten moves, the tenth repainting the view.
void BM_PanRedraw(benchmark::State& state) {
    raster::RasterManager& m = manager();
    m.zoomExtents();
    if (state.range(0) > 0) {
        m.zoomButton();
        for (int64_t i = 0; i < state.range(0); ++i) {
            // Each area zoom shows about a tenth across of what was shown.
            m.mouseDown(171, 171);
            m.mouseMove(209, 209, true);
            m.mouseUp(209, 209);
        }
    }
    m.panButton();
    int step = 1;
    for (auto _ : state) {
        // Back and forth, so that the picture stays in view.
        step = -step;
        m.mouseDown(190, 190);
        for (int i = 1; i <= 10; ++i) m.mouseMove(190 + step * i, 190, true);
        m.mouseUp(190 + step * 10, 190);
        benchmark::DoNotOptimize(m.viewImage().constBits());
    }
    state.counters["view_window_px"] = m.state().view.width();
}

BENCHMARK(BM_TransformAndRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransformedBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PanRedraw)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
