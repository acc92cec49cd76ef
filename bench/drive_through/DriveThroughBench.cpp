// One pass of the drive-through over a generated model of about 2,000,000
// triangles (the model benchmarks' grid), drawn offscreen through the OpenGL
// device, against its baseline: the same frame drawn from the same camera
// without the run. A pass places the camera on the string, finds the ground
// level under the camera and the look point, and renders one frame; the
// pass should cost no more than its frame.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "D3DXMath.h"
#include "DisplayDesignString.h"
#include "DriveThroughRun.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelFrame.h"
#include "ProgramSettings.h"
#include "StringTable.h"

namespace {

using namespace DriveThrough;

// The model drawn from a camera at survey positions.
struct View {
    kvr::bench::Scene scene;
    KVRModel model;
    SurveyVector centre;
    double side = 0;
    int frames = 0;

    bool build(int64_t triangles) {
        ModelBuildArgs args = kvr::bench::gridModelArgs(triangles, 3, 40);
        centre = args.midCoord;
        side = std::floor(std::sqrt(double(triangles) / 2)) * 0.5;
        args.d3ddev = scene.device;
        return model.BuildModel(std::move(args));
    }
    void frame(const Point3& camera, const Point3& look) {
        scene.lookAt(ModelFrame::toModel(centre, camera.e, camera.n, camera.z),
                     ModelFrame::toModel(centre, look.e, look.n, camera.z), {0, 0, 1});
        scene.frameWith([this](Direct3DDevice8&) { model.render(); });
        ++frames;
    }
};

// A straight string heading east along the middle of the grid.
DisplayDesignString streetOver(const View& v) {
    DesignStrings::HorizontalGroup g;
    const double n = kvr::bench::GridNorth + v.side / 2, length = v.side - 10;
    const double rows[2][2] = {{0, kvr::bench::GridEast + 5}, {length, kvr::bench::GridEast + 5 + length}};
    for (int r = 1; r <= 2; ++r) {
        g.chainStart(0, r) = g.chainOrigin(0, r) = rows[r - 1][0];
        g.eOrigin(0, r) = rows[r - 1][1];
        g.nOrigin(0, r) = n;
        g.Borigin(0, r) = std::numbers::pi / 2;
    }
    DisplayDesignString s;
    s.setupString(g, "BENCH", 2, 0);
    return s;
}

class ViewTarget final : public RunTarget {
public:
    ViewTarget(View& v, DisplayDesignString s) : view_(v), string_(std::move(s)) {}
    bool exists() override { return true; }
    DisplayDesignString* designString() override { return &string_; }
    double groundLevel(double e, double n) override { return view_.model.ModelHeight(e, n); }
    void showText(const std::string&) override {}
    void moveCamera(const Point3& c, const Point3& l, bool) override { view_.frame(c, l); }
    void endDriving() override {}
    std::string firstModelFile() override { return {}; }

private:
    View& view_;
    DisplayDesignString string_;
};

void BM_DrivePass(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    View v;
    if (!v.build(kvr::bench::size(state.range(0)))) return state.SkipWithError("build failed");
    ViewTarget target(v, streetOver(v));
    const double length = v.side - 10, step = length / 50;
    RunFlags flags;
    RunControls controls;
    controls.processEvents = [&flags] { flags.stopRequested = true; };  // one pass a run
    double start = 0;
    for (auto _ : state) {
        flags.stopRequested = flags.abortRun = false;
        runDriveThrough({start, length, step, 0, 2, true, false}, flags, target, controls);
        start = std::fmod(start + step, length - 2 * step);
    }
    if (v.frames != state.iterations()) state.SkipWithError("a pass did not draw exactly one frame");
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameAlone(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    View v;
    if (!v.build(kvr::bench::size(state.range(0)))) return state.SkipWithError("build failed");
    const double n = kvr::bench::GridNorth + v.side / 2, length = v.side - 10, step = length / 50;
    double start = 0;
    for (auto _ : state) {
        const double e = kvr::bench::GridEast + 5 + start + step;
        v.frame({e, n, 52}, {e + step, n, 52});
        start = std::fmod(start + step, length - 2 * step);
    }
    state.SetItemsProcessed(state.iterations());
}

const int64_t Full = 2'000'000;
BENCHMARK(BM_DrivePass)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 2 : 20);
BENCHMARK(BM_FrameAlone)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 2 : 20);

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::programFolder("drive");
    return kvr::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
