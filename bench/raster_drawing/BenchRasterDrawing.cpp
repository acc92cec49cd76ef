// Drawing placed raster pictures. The targets: drawing a 10,000 x 8,000 JPEG
// turned 30 degrees into a 2,000 x 1,500 host surface with Draw (the file
// loaded anew, reduced by the host's DivFactor 5 as both sides exceed its
// limits of 2,000 and 1,500 pixels) takes at most 2 times
// BM_LoadAndTransformedDrawBaseline (the picture library's load, one
// conversion to a picture and one transformed QPainter::drawImage); one drag
// step (BM_DragStep: Update with its handles) at most 1/100 of BM_DrawTurned.
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QPainter>
#include <QTransform>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "KVRImage.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "lib_GraphicLoad.h"

namespace {

namespace fs = std::filesystem;

std::string tempName(const std::string& name) {
    return (fs::temp_directory_path() / ("kvr-bench-rdraw-" + std::to_string(getpid()) + "-" + name)).string();
}

int pictureWidth() { return int(kvr::bench::size(10000, 100)); }
int pictureHeight() { return int(kvr::bench::size(8000, 80)); }
int surfaceWidth() { return int(kvr::bench::size(2000, 20)); }
int surfaceHeight() { return int(kvr::bench::size(1500, 15)); }

// An aerial-photograph-like picture: gradients with fine texture.
const std::string& jpegFile() {
    static std::string name;
    if (!name.empty()) return name;
    const int w = pictureWidth(), h = pictureHeight();
    FIBITMAP* b = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* line = FreeImage_GetScanLine(b, y);
        for (int x = 0; x < w; ++x) {
            const unsigned n = unsigned(x * 7919 + y * 104729) % 31;
            line[3 * x + FI_RGBA_RED] = BYTE((x * 255 / w + n) & 0xFF);
            line[3 * x + FI_RGBA_GREEN] = BYTE((y * 255 / h + n) & 0xFF);
            line[3 * x + FI_RGBA_BLUE] = BYTE(((x + y) / 8 + n) & 0xFF);
        }
    }
    name = tempName("photo.jpg");
    FreeImage_Save(FIF_JPEG, b, name.c_str(), JPEG_QUALITYGOOD);
    FreeImage_Unload(b);
    return name;
}

constexpr double Turn = 30 / 57.29577951308238;

// The host: a surface over a world window of its own size in metres at a
// survey position, the picture placed in its middle at 80 % of its width.
struct Host {
    kvr::plan::PictureBox surface{surfaceWidth(), surfaceHeight(), 15};
    raster::KVRImage image;
    Host() {
        const double w = surfaceWidth(), h = surfaceHeight();
        LIB_DRAW::scaleToFit(surface, 500000, 500000 + w, 6000000, 6000000 + h, 0);
        const double dw = 0.8 * w, dh = dw * pictureHeight() / pictureWidth();
        image.Setup(true, "Photo", jpegFile(), 500000 + w / 2, 6000000 + h / 2, &surface, dw, dh, Turn);
    }
};

void BM_DrawTurned(benchmark::State& state) {
    Host host;
    if (!host.image.isSetup()) state.SkipWithError("the picture was not placed");
    for (auto _ : state) {
        host.image.Draw(5, surfaceWidth(), surfaceHeight());
        benchmark::DoNotOptimize(host.surface.image().constBits());
    }
}

void BM_LoadAndTransformedDrawBaseline(benchmark::State& state) {
    Host host;
    const double w = surfaceWidth(), h = surfaceHeight();
    for (auto _ : state) {
        FIBITMAP* loaded = FreeImage_Load(FIF_JPEG, jpegFile().c_str(), 0);
        const QImage picture = lib_GraphicLoad::imageFromBitmap(loaded);
        FreeImage_Unload(loaded);
        QPainter* p = host.surface.activePainter();
        p->save();
        // The picture's centre on the surface's centre, scaled to 80 % of the
        // width and turned anticlockwise on the screen.
        const double scale = 0.8 * w / picture.width();
        QTransform t;
        t.translate(w / 2, h / 2);
        t.rotateRadians(-Turn);
        t.scale(scale, scale);
        t.translate(-picture.width() / 2.0, -picture.height() / 2.0);
        p->setTransform(t);
        p->drawImage(0, 0, picture);
        p->restore();
        benchmark::DoNotOptimize(host.surface.image().constBits());
    }
}

void BM_DragStep(benchmark::State& state) {
    Host host;
    const double cx = host.image.XPosition(), cy = host.image.YPosition();
    host.image.SetMousePointer(cx, cy, 1);
    host.image.Grab(cx, cy);
    host.image.DrawHandles();
    int i = 0;
    for (auto _ : state) {
        host.image.Update(cx + (i & 7), cy - (i & 3), 1);
        ++i;
        benchmark::DoNotOptimize(host.surface.image().constBits());
    }
    host.image.Ungrab();
}

BENCHMARK(BM_DrawTurned)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 3 : 3);
BENCHMARK(BM_LoadAndTransformedDrawBaseline)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 3 : 3);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove(tempName("photo.jpg"), ec);
    }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
