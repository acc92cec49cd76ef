// One frame of a lit terrain-like triangle list through the OpenGL device,
// drawn as the model draws it (one vertex buffer, calls of at most a third of
// the primitive limit), and the upload of that buffer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <numbers>
#include <vector>

#include "BenchApp.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "Direct3DVertexBuffer8.h"
#include "GlDirect3D8.h"
#include "GlProbe.h"
#include "OffscreenTarget.h"

namespace {

// A grid of triangles over a gently rolling surface, n triangles in all.
std::vector<LitVertex> terrain(int64_t n) {
    // Cells per row, each cell giving two triangles: n = 200,000 gives side 317, and 317 × 317
    // cells hold 200,978 triangles, enough for n.
    const auto side = int64_t(std::ceil(std::sqrt(double(n) / 2)));
    std::vector<LitVertex> v;
    v.reserve(size_t(n) * 3);
    auto h = [](float x, float y) { return 3.0f * std::sin(x * 0.05f) * std::cos(y * 0.05f); };
    auto corner = [&](float x, float y) { return LitVertex{x, y, h(x, y), 0, 0, 1, 0, 0}; };
    // The loop stops at exactly n × 3 vertices; the inner guard cuts the last cell short, so for
    // an odd n it adds only one triangle.
    for (int64_t i = 0; int64_t(v.size()) < n * 3; ++i) {
        // Cells run row by row and are centred on the origin.
        const float x = float(i % side) - float(side) / 2, y = float(i / side) - float(side) / 2;
        // The two triangles of a cell share its diagonal from (x, y+1) to (x+1, y).
        for (const LitVertex& c : {corner(x, y), corner(x, y + 1), corner(x + 1, y), corner(x + 1, y),
                                   corner(x, y + 1), corner(x + 1, y + 1)})
            if (int64_t(v.size()) < n * 3) v.push_back(c);
    }
    return v;
}

using kvr::bench::Scene;

void BM_UploadVertexBuffer(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    const auto v = terrain(n);
    const auto bytes = uint32_t(v.size() * sizeof(LitVertex));
    for (auto _ : state) {
        // The buffer is created inside the loop, so both creation and upload are timed.
        auto vb = s.device->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
        vb->SetData(0, bytes, 0, v.data());
        benchmark::DoNotOptimize(vb.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UploadVertexBuffer)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_DrawLitFrame(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    Direct3DDevice8& d = *s.device;
    const auto v = terrain(n);
    const auto bytes = uint32_t(v.size() * sizeof(LitVertex));
    auto vb = d.CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    vb->SetData(0, bytes, 0, v.data());
    // With a limit of 65,535, perCall is 21,845, so 200,000 triangles take ten calls, the last
    // drawing 3,395.
    const auto perCall = int64_t(d.GetDeviceCaps().MaxPrimitiveCount / 3);
    const float extent = std::sqrt(float(n));
    D3DMATERIAL8 m;
    m.Diffuse = m.Ambient = {0.5f, 0.7f, 0.3f, 1};
    for (auto _ : state) {
        s.drawFrame(extent, [&](Direct3DDevice8& dev) {
            dev.SetMaterial(m);
            dev.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            dev.SetStreamSource(0, vb, sizeof(LitVertex));
            // Each call starts at vertex first × 3 because a triangle list uses three vertices per
            // primitive.
            for (int64_t first = 0; first < n; first += perCall)
                dev.DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(first * 3), uint32_t(std::min(perCall, n - first)));
        });
    }
    // Items counted are triangles drawn per frame.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawLitFrame)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runBenchmarks<QGuiApplication>(argc, argv); }
