// Redrawing the section strip while an end of the section is dragged, on a
// model of 2,000,000 triangles (a 1,000 by 1,000 grid of half-metre squares
// over rolling ground, four surfaces): the section line's string, the model's
// CalcSection along it, and the strip drawn anew (cleared, scaled, the grid,
// the profile by DrawSectionPicture) into a picture of 1,200 by 133 pixels,
// its image made ready to show. Each iteration moves the end a little, as
// a drag does. Target: under a tenth of a frame; frame_share gives the time
// as a share of a frame at 60 frames a second (16.7 ms), and the frame of
// the same model in a view is far longer where OpenGL draws in software.
// Also the parts alone: the model's CalcSection, and the cut along the
// string that it calls (the walk through the triangles and the two ends).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>

#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchSupport.h"
#include "Direct3DDevice8.h"
#include "FakeWindow.h"
#include "KVRModel.h"
#include "LIB_DRAW.h"
#include "ModelLongSection.h"
#include "PictureBox.h"
#include "RecordingDirect3D8.h"
#include "STRINGs.h"
#include "ModelStringSection.h"
#include "D3DX8.h"

namespace {

struct Scene {
    Scene() {
        ModelLongSection::setCutter(ModelStringSection::longSection);
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.hDeviceWindow = &window;
        auto device = d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
        ModelBuildArgs args = kvr::bench::gridModelArgs(kvr::bench::size(2000000, 2000), 4, 0x102030);
        side = int32_t(std::sqrt(args.model.NumTri / 2.0));
        // The neighbours of the grid's triangles: lower 2k + 1 and upper 2k + 2 of cell k.
        auto& m = args.model;
        const int32_t n = side;
        const auto lower = [n](int i, int j) { return 2 * (i + n * j) + 1; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int32_t lo = lower(i, j), up = lo + 1;
                m.EdAdj(lo, 1) = j > 0 ? lower(i, j - 1) + 1 : 0;
                m.EdAdj(lo, 2) = up;
                m.EdAdj(lo, 3) = i > 0 ? lower(i - 1, j) + 1 : 0;
                m.EdAdj(up, 1) = i + 1 < n ? lower(i + 1, j) : 0;
                m.EdAdj(up, 2) = j + 1 < n ? lower(i, j + 1) : 0;
                m.EdAdj(up, 3) = lo;
            }
        args.d3ddev = device;
        args.d3dx = std::make_shared<D3DX8>();
        model.BuildModel(std::move(args));
        model.setShowModel(true);
    }
    FakeWindow window{QSize(800, 600)};
    RecordingDirect3D8 d3d;
    KVRModel model;
    int32_t side = 0;
    kvr::plan::PictureBox picture{1200, 133};
};

Scene& sharedScene() {
    static Scene s;
    return s;
}

// A section line from near one corner of the model to (endX, endY), held in
// its string slot while it lives.
struct SectionLine {
    SectionLine(const Scene& scene, double endX, double endY)
        : startX(kvr::bench::GridEast + scene.side * 0.5 * 0.05),
          startY(kvr::bench::GridNorth + scene.side * 0.5 * 0.07),
          held(make(startX, startY, endX, endY), true) {}
    int slot() const { return held.slot(); }
    const double startX, startY;

private:
    static int make(double x1, double y1, double x2, double y2) {
        int slot = -1;
        STRINGs::createStringFromPoints(x1, y1, x2, y2, slot, 0.0, false, 0.0);
        return slot;
    }
    const STRINGs::HeldString held;
};

void BM_StripRedrawWhileDragging(benchmark::State& state) {
    Scene& scene = sharedScene();
    const double size = scene.side * 0.5;
    const double e = kvr::bench::GridEast, n = kvr::bench::GridNorth;
    double hits = 0;
    int step = 0;
    for (auto _ : state) {
        // The start fixed near one corner, the end moving along the far side.
        const double endX = e + size * (0.6 + 0.3 * std::sin(0.01 * step++)), endY = n + size * 0.93;
        const SectionLine line(scene, endX, endY);
        double lowX = 0, lowY = 0, highX = 0, highY = 0;
        int32_t numHits = 0;
        scene.model.CalcSection(line.slot(), lowX, lowY, highX, highY, line.startX, line.startY, numHits, {});
        kvr::plan::PictureBox& p = scene.picture;
        p.setDrawWidth(2);
        p.Cls();
        LIB_DRAW::scaleToFit(p, lowX, highX, lowY, highY, 2.0);
        const double verticalScale = 0;
        LIB_DRAW::drawGrid(p, 1, true, 0, true, "m", 2, 0.0, 0.0, true, 0xFFFFFF, verticalScale);
        scene.model.DrawSectionPicture(p);
        benchmark::DoNotOptimize(p.image().constBits());
        hits += numHits;
    }
    state.counters["crossings"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StripRedrawWhileDragging)->Unit(benchmark::kMillisecond);

// The two halves alone: the model's section, and the strip's drawing of it.
void BM_CalcSectionOnly(benchmark::State& state) {
    Scene& scene = sharedScene();
    const double size = scene.side * 0.5;
    const double e = kvr::bench::GridEast, n = kvr::bench::GridNorth;
    const SectionLine line(scene, e + size * 0.9, n + size * 0.93);
    for (auto _ : state) {
        double lowX = 0, lowY = 0, highX = 0, highY = 0;
        int32_t numHits = 0;
        scene.model.CalcSection(line.slot(), lowX, lowY, highX, highY, line.startX, line.startY, numHits, {});
        benchmark::DoNotOptimize(numHits);
    }
}
BENCHMARK(BM_CalcSectionOnly)->Unit(benchmark::kMillisecond);

void BM_CutOnly(benchmark::State& state) {
    Scene& scene = sharedScene();
    const double size = scene.side * 0.5;
    const double e = kvr::bench::GridEast, n = kvr::bench::GridNorth;
    const SectionLine line(scene, e + size * 0.9, n + size * 0.93);
    const KVRModel& m = scene.model;
    for (auto _ : state) {
        kvr::PagedArray<double> X(0), Y(0), Z(0);
        int32_t numHits = 0;
        ModelStringSection::longSection(line.slot(), m.pointX(), m.pointY(), m.pointZ(), m.triangleVertices(),
                                        m.triangleNeighbours(), m.triangleFlags(), m.pointCount(), m.triangleCount(),
                                        X, Y, Z, numHits);
        benchmark::DoNotOptimize(numHits);
    }
}
BENCHMARK(BM_CutOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runBenchmarks<QGuiApplication>(argc, argv); }
