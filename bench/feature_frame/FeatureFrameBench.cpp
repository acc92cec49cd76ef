// A frame of a model of about 1,000,000 points (the 1000 x 1000 grid of the
// model benchmarks) carrying 200,000 line-feature vertices (1,000 fence
// ribbons of 200 vertices, one every row of the grid, with their thin lines)
// and 100,000 point features (crossed tree sprites at every tenth point),
// against a frame of the same model without features. Both draw into the
// same offscreen device with the camera over the whole model and read the
// picture back. Target: the frame with features takes at most 1.5 times the
// frame without.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchReporting.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "KVRTexture.h"
#include "ModelFrame.h"
#include "ProgramSettings.h"

namespace {

using kvr::bench::Scene;

constexpr int64_t Triangles = 2'000'000;
constexpr int32_t LineVertices = 200, PointSpacing = 10;

const ModelBuildArgs& gridModel() {
    static const ModelBuildArgs args = kvr::bench::gridModelArgs(kvr::bench::size(Triangles), 3, 40);
    return args;
}

struct Feature {
    int32_t lines = 0, lineVertices = 0, points = 0;
};

// Gives the built model its fences and trees, placed on the grid's points.
Feature addFeatures(KVRModel& m, const std::shared_ptr<Direct3DDevice8>& device) {
    auto textures = std::make_shared<KVRTexture>();
    textures->setDevice(device);
    const std::string folder = std::string(KVR_SAMPLES_DIR) + "/support/Textures/";
    const auto fence = textures->GetTexture(folder + "fence.bmp");
    const auto tree = textures->GetTexture(folder + "tree.bmp");
    if (!fence || !tree) return {};
    const int32_t side = int32_t(std::sqrt(double(m.pointCount()))) - 1;
    const int32_t wanted = int32_t(kvr::bench::size(200'000, 2'000));
    const int32_t perLine = std::min(LineVertices, side + 1);
    const int32_t step = std::max(1, (side + 1) / perLine);
    Feature made;
    auto at = [&](int32_t p) {
        return ModelFrame::toModel(m.centre(), m.pointX()[p], m.pointY()[p], m.pointZ()[p]);
    };
    for (int32_t row = 0; row <= side && made.lineVertices + perLine <= wanted; ++row) {
        std::vector<double> x{0.0}, y{0.0}, z{0.0};
        for (int32_t k = 0; k < perLine; ++k) {
            const D3DVECTOR v = at(row * (side + 1) + k * step + 1);
            x.push_back(v.x), y.push_back(v.y), z.push_back(v.z);
        }
        auto line = std::make_shared<KVRPolyLine>();
        line->BuildPolyLine(device, fence, 0x004080, nullptr, x, y, z, 1.2f, perLine, false);
        line->renderp2D = line->renderp3D = true;
        m.lineFeatures.push_back(std::move(line));
        ++made.lines;
        made.lineVertices += perLine;
    }
    for (int32_t p = 1; p <= m.pointCount(); p += PointSpacing) {
        const D3DVECTOR v = at(p);
        auto f = std::make_shared<KVRPointFeature>();
        f->Init(device, tree, 2.0f, 3.0f, float(p % 7), 1);
        f->moveto(v.x, v.y, v.z);
        f->renderp = true;
        f->finalize();
        m.pointFeatureOrder.push_back(int32_t(m.pointFeatures.size()));
        m.pointFeatures.push_back(std::move(f));
        ++made.points;
    }
    m.ShowLines2D = m.ShowLines3D = m.ShowPointFeatures2D = m.ShowPointFeatures3D = true;
    return made;
}

void renderFrames(benchmark::State& state, bool withFeatures) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    Scene s;
    ModelBuildArgs args = gridModel();
    args.d3ddev = s.device;
    KVRModel m;
    if (!m.BuildModel(std::move(args))) return state.SkipWithError("build failed");
    if (withFeatures) {
        const Feature made = addFeatures(m, s.device);
        if (made.points == 0) return state.SkipWithError("textures not read");
        state.counters["line vertices"] = made.lineVertices;
        state.counters["point features"] = made.points;
    }
    const float extent = float(std::sqrt(double(m.pointCount())) * 0.5);
    s.drawFrame(extent, [&](Direct3DDevice8&) { m.render(); });
    for (auto _ : state) s.drawFrame(extent, [&](Direct3DDevice8&) { m.render(); });
}

void BM_FrameWithoutFeatures(benchmark::State& state) { renderFrames(state, false); }
void BM_FrameWithFeatures(benchmark::State& state) { renderFrames(state, true); }

#define FRAME_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kvr::bench::tiny() ? 1 : 5)->Repetitions(kvr::bench::tiny() ? 1 : 5)
FRAME_BENCH(BM_FrameWithoutFeatures);
FRAME_BENCH(BM_FrameWithFeatures);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const auto folder = kvr::bench::programFolder("feature-frame");
    kvr::bench::runInterleaved(argc, argv, [] {
        std::printf("model points: %d\n", static_cast<int>(gridModel().model.NumPts));
    });
    kvr::bench::printRatio("BM_FrameWithFeatures", "BM_FrameWithoutFeatures", "<= 1.5");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    benchmark::Shutdown();
    return 0;
}
