// Picking on a generated terrain model of about 1,000,000 points and
// 2,000,000 triangles (a 1000 × 1000 grid over rolling ground at
// survey-sized coordinates) against the time one frame of that model takes
// to draw offscreen through the OpenGL device. The target: a pick answers in
// under a tenth of a frame.
// - frame: KVRModel::render of the model, presented and read back;
// - pick: KVRModel::PickPoint at pixels across the view, looked at
//   slantwise as the start view of a display does (long pick lines);
// - pick from above: the same looking straight down;
// - pick index: making the hierarchy of boxes the picks search (part of the
//   model build), with its size in bytes a triangle;
// - every triangle: the baseline, the same test on every triangle in turn.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "GlDirect3D8.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "ModelPickBvh.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"
#include "geomcalc.h"

namespace {

constexpr int Width = 800, Height = 600;

ModelBuildArgs generate(int64_t triangles) { return kvr::bench::gridModelArgs(triangles, 1, 0); }

// The model built on an offscreen OpenGL device, with the camera over it.
struct Scene : kvr::bench::Scene {
    explicit Scene(int64_t triangles) {
        ModelBuildArgs args = generate(triangles);
        args.d3ddev = device;
        built = model.BuildModel(std::move(args));
        extent = float(std::sqrt(double(triangles) / 2) * 0.5);
        look(true);
    }
    // Slantwise from the south, as a display's start view, or straight down.
    void look(bool slant) {
        Direct3DDevice8& d = *device;
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
        d.SetTransform(D3DTS_VIEW, slant ? D3DXMatrixLookAtLH({0, -extent, extent}, {0, 0, 0}, {0, 1, 0})
                                         : D3DXMatrixLookAtLH({0, 0, 1.2f * extent}, {0, 0, 0}, {0, 1, 0}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4,
                                                                    float(Width) / float(Height), 1.0f, 100000.0f));
    }
    void drawFrame() {
        frameWith([&](Direct3DDevice8&) { model.render(); });
    }
    // The k-th of 64 pixels spread over the view.
    static D3DVECTOR pixel(int64_t k) {
        const int64_t i = k % 8, j = (k / 8) % 8;
        return D3DVECTOR{float(Width) * (float(i) + 0.5f) / 8, float(Height) * (float(j) + 0.5f) / 8, 0};
    }
    KVRModel model;
    bool built = false;
    float extent = 0;
};

// One scene for every benchmark, let go of before the application object.
std::unique_ptr<Scene> sharedScene;
Scene& scene(int64_t triangles) {
    if (!sharedScene) sharedScene = std::make_unique<Scene>(triangles);
    return *sharedScene;
}

void BM_Frame(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    Scene& s = scene(kvr::bench::size(state.range(0)));
    if (!s.built) return state.SkipWithError("build failed");
    s.look(true);
    for (auto _ : state) s.drawFrame();
}

void pickAt(benchmark::State& state, bool slant) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    Scene& s = scene(kvr::bench::size(state.range(0)));
    if (!s.built) return state.SkipWithError("build failed");
    s.look(slant);
    int32_t triangle = 0, original = 0;
    double distance = 0;
    s.model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), 0, 0, triangle, original, true, false, false,
                      distance);  // makes the pick index
    int64_t k = 0, hits = 0;
    for (auto _ : state) {
        const D3DVECTOR p = Scene::pixel(k++);
        triangle = original = 0;  // as the program asks: no start for the walk to the model triangle
        benchmark::DoNotOptimize(s.model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), p.x, p.y, triangle,
                                                   original, true, false, false, distance));
        hits += triangle != 0;
    }
    state.counters["hit share"] = double(hits) / double(std::max<int64_t>(1, k));
}

void BM_Pick(benchmark::State& state) { pickAt(state, true); }
void BM_PickFromAbove(benchmark::State& state) { pickAt(state, false); }

void BM_PickIndex(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    Scene& s = scene(kvr::bench::size(state.range(0)));
    if (!s.built) return state.SkipWithError("build failed");
    const int32_t triangles = (s.model.vertexCount() + 1) / 3;
    const auto& v = s.model.vertices();
    const auto corners = [&v](int32_t t, D3DVECTOR out[3]) {
        for (int c = 0; c < 3; ++c) {
            const LitVertex& p = v[size_t(3 * t + c)];
            out[c] = D3DVECTOR{p.x, p.y, p.z};
        }
    };
    size_t bytes = 0;
    for (auto _ : state) {
        ModelPickBvh index(corners, triangles);
        bytes = index.bytes();
        benchmark::DoNotOptimize(&index);
    }
    state.counters["bytes a triangle"] = double(bytes) / double(std::max(triangles, 1));
}

// The same test on every triangle in buffer order.
void BM_PickEveryTriangle(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    Scene& s = scene(kvr::bench::size(state.range(0)));
    if (!s.built) return state.SkipWithError("build failed");
    s.look(true);
    Direct3DDevice8& d = *s.device;
    const auto& v = s.model.vertices();
    int64_t k = 0;
    for (auto _ : state) {
        const D3DVECTOR p = Scene::pixel(k++);
        const auto nearP = D3DXVec3Unproject({p.x, p.y, 0}, d.GetViewport(), d.GetTransform(D3DTS_PROJECTION),
                                             d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        const auto farP = D3DXVec3Unproject({p.x, p.y, 1}, d.GetViewport(), d.GetTransform(D3DTS_PROJECTION),
                                            d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        double best = 0;
        for (int32_t i = 0; i <= s.model.vertexCount() - 2; i += 3) {
            const D3DVECTOR a{v[i].x, v[i].y, v[i].z}, b{v[i + 1].x, v[i + 1].y, v[i + 1].z},
                c{v[i + 2].x, v[i + 2].y, v[i + 2].z};
            const auto h = D3DXPlaneIntersectLine(D3DXPlaneFromPoints(a, b, c), *nearP, *farP);
            if (!h) continue;
            auto in = [](float q, float x, float y, float z) {
                return q >= std::min({x, y, z}) && q <= std::max({x, y, z});
            };
            if (!in(h->x, a.x, b.x, c.x) || !in(h->y, a.y, b.y, c.y) || !in(h->z, a.z, b.z, c.z)) continue;
            using geomcalc::FNONLINE3;
            const int sides = FNONLINE3(a.x, a.y, b.x, b.y, h->x, h->y, 0.001) +
                              FNONLINE3(b.x, b.y, c.x, c.y, h->x, h->y, 0.001) +
                              FNONLINE3(c.x, c.y, a.x, a.y, h->x, h->y, 0.001);
            if (sides != 3 && sides != -3) continue;
            const double dist = geomcalc::FN3DDISTANCE(nearP->x, nearP->y, nearP->z, h->x, h->y, h->z);
            if (best == 0 || dist < best) best = dist;
        }
        benchmark::DoNotOptimize(best);
    }
}

const int64_t Full = 2'000'000;
const bool tiny = kvr::bench::tiny();
BENCHMARK(BM_Frame)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(tiny ? 1 : 10);
BENCHMARK(BM_Pick)->Arg(Full)->Unit(benchmark::kMicrosecond)->Iterations(tiny ? 1 : 640);
BENCHMARK(BM_PickFromAbove)->Arg(Full)->Unit(benchmark::kMicrosecond)->Iterations(tiny ? 1 : 640);
BENCHMARK(BM_PickIndex)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(tiny ? 1 : 5);
BENCHMARK(BM_PickEveryTriangle)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(tiny ? 1 : 10);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    kvr::bench::programFolder("picking");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedScene.reset();
    return 0;
}
