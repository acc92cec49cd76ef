// A frame of a model of about 1,000,000 points (the 1000 x 1000 grid of the
// model benchmarks) carrying 200,000 line-feature vertices (1,000 fence
// ribbons of 200 vertices, one every row of the grid, with their thin lines)
// and 100,000 point features (crossed tree sprites at every tenth point),
// against a frame of the same model without features, and against plain
// OpenGL drawing the same triangles, lines, ribbons and sprites (one draw per
// kind, every vertex uploaded once). The program's frames draw into an
// offscreen device with the camera over the whole model and read the picture
// back; the plain frame does the same in a context of its own, culling back
// faces only when the model does. The summary gives the median of the
// per-round ratios, of clock and of CPU times, and how many pixels of
// the two pictures differ (the plain frame draws the lines, then the ribbons,
// the program a fence's line then its ribbon, and lights in shaders of its
// own, so a few may).
// Targets: the frame with features takes at most 1.1 times the plain frame,
// and at most 1.5 times the frame without features.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "BareFeatureFrame.h"
#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchReporting.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "DirectXHelper.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "KVRTexture.h"
#include "ModelFrame.h"
#include "ProgramColour.h"
#include "ProgramSettings.h"

namespace {

using kvr::bench::Scene;

constexpr int64_t Triangles = 2'000'000;
constexpr int32_t LineVertices = 200, PointSpacing = 10, LineColour = 0x004080;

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
        line->BuildPolyLine(device, fence, LineColour, nullptr, x, y, z, 1.2f, perLine, false);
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

// The last pictures of the program's frame with features and of the plain frame.
std::vector<uint32_t>& programPicture() {
    static std::vector<uint32_t> picture;
    return picture;
}
std::vector<uint32_t>& plainPicture() {
    static std::vector<uint32_t> picture;
    return picture;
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
    if (withFeatures) programPicture() = s.frame->pixels();
}

// The scene of a built model with its features as plain OpenGL draws it:
// every triangle's corners with its flat normal, the fences' bottom vertices
// as lines, their ribbons and the sprites as the features hold them.
BareScene bareScene(const KVRModel& m, const ModelBuildArgs& args, Scene& s) {
    BareScene b;
    const auto& g = args.model;
    std::vector<std::vector<LitVertex>> bySurface(256);
    for (int32_t i = 1; i <= g.NumTri; ++i) {
        D3DVECTOR c[3];
        const int order[3] = {2, 1, 3};
        for (int k = 0; k < 3; ++k) {
            const int32_t q = g.EdTri(i, order[k]);
            c[k] = ModelFrame::toModel(args.midCoord, g.X[q], g.Y[q], g.Z[q]);
        }
        const D3DVECTOR n = DirectXHelper::calcNormal(c[0], c[1], c[2]);
        auto& out = bySurface[size_t(g.EdLayers[i])];
        for (const D3DVECTOR& q : c) out.push_back(LitVertex{q.x, q.y, q.z, n.x, n.y, n.z, 0, 0});
    }
    for (size_t k = 0; k < bySurface.size(); ++k) {
        if (bySurface[k].empty()) continue;
        b.surfaceFirst.push_back(int32_t(b.triangles.size()));
        b.surfaceCount.push_back(int32_t(bySurface[k].size()));
        b.surfaceColours.push_back(programColourValue(args.LayerFillColours[k]));
        b.triangles.insert(b.triangles.end(), bySurface[k].begin(), bySurface[k].end());
    }
    for (const auto& line : m.lineFeatures) {
        const auto& v = static_cast<const KVRPolyLine&>(*line).vertices();
        b.lines.add(v.data(), v.size() / 2, 2);
        b.ribbons.add(v.data(), v.size());
    }
    for (const auto& f : m.pointFeatures) {
        const auto& v = static_cast<const KVRPointFeature&>(*f).vertices();
        b.sprites.add(v.data(), v.size());
    }
    b.lineColour = programColourValue(LineColour);
    const std::string folder = std::string(KVR_SAMPLES_DIR) + "/support/Textures/";
    b.fence = QImage(QString::fromStdString(folder + "fence.bmp"));
    b.tree = QImage(QString::fromStdString(folder + "tree.bmp"));
    const float extent = float(std::sqrt(double(m.pointCount())) * 0.5);
    s.lookDown(extent);
    b.view = s.device->GetTransform(D3DTS_VIEW);
    b.projection = s.device->GetTransform(D3DTS_PROJECTION);
    b.lightDirection = {0, 0, -1};
    b.cullBackFaces = m.ViewUnderside() == 0;
    return b;
}

void BM_FrameWithoutFeatures(benchmark::State& state) { renderFrames(state, false); }
void BM_FrameWithFeatures(benchmark::State& state) { renderFrames(state, true); }

void BM_FramePlainOpenGl(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    BareFeatureFrame bare;
    {
        Scene s;
        ModelBuildArgs args = gridModel();
        args.d3ddev = s.device;
        KVRModel m;
        if (!m.BuildModel(ModelBuildArgs(args))) return state.SkipWithError("build failed");
        if (addFeatures(m, s.device).points == 0) return state.SkipWithError("textures not read");
        if (!bare.prepare(bareScene(m, args, s))) return state.SkipWithError("plain OpenGL not prepared");
    }
    if (!bare.draw() || bare.litPixels() == 0) return state.SkipWithError("plain OpenGL drew nothing");
    for (auto _ : state) bare.draw();
    plainPicture() = bare.picture();
}

#define FRAME_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kvr::bench::tiny() ? 1 : 5)
FRAME_BENCH(BM_FrameWithoutFeatures);
FRAME_BENCH(BM_FrameWithFeatures);
FRAME_BENCH(BM_FramePlainOpenGl);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const auto folder = kvr::bench::programFolder("feature-frame");
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("model points: %d\n", static_cast<int>(gridModel().model.NumPts));
    });
    kvr::bench::printRatio("BM_FrameWithFeatures", "BM_FramePlainOpenGl", "<= 1.1");
    kvr::bench::printRatio("BM_FrameWithFeatures", "BM_FrameWithoutFeatures", "<= 1.5");
    const auto& a = programPicture();
    const auto& b = plainPicture();
    if (!a.empty() && a.size() == b.size()) {
        size_t differ = 0, lit = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            differ += (a[k] & 0xFFFFFFu) != (b[k] & 0xFFFFFFu);
            lit += (a[k] & 0xFFFFFFu) != 0;
        }
        std::printf("pixels of the program's frame and the plain frame that differ: %zu of %zu (%zu lit)\n", differ,
                    a.size(), lit);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    benchmark::Shutdown();
    return 0;
}
