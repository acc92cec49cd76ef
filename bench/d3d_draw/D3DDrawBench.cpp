// One frame of a lit terrain-like triangle list through the OpenGL device,
// drawn as the model draws it (one vertex buffer, calls of at most a third of
// the primitive limit), and the upload of that buffer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <numbers>
#include <vector>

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
    const auto side = int64_t(std::ceil(std::sqrt(double(n) / 2)));
    std::vector<LitVertex> v;
    v.reserve(size_t(n) * 3);
    auto h = [](float x, float y) { return 3.0f * std::sin(x * 0.05f) * std::cos(y * 0.05f); };
    auto corner = [&](float x, float y) { return LitVertex{x, y, h(x, y), 0, 0, 1, 0, 0}; };
    for (int64_t i = 0; int64_t(v.size()) < n * 3; ++i) {
        const float x = float(i % side) - float(side) / 2, y = float(i / side) - float(side) / 2;
        for (const LitVertex& c : {corner(x, y), corner(x, y + 1), corner(x + 1, y), corner(x + 1, y),
                                   corner(x, y + 1), corner(x + 1, y + 1)})
            if (int64_t(v.size()) < n * 3) v.push_back(c);
    }
    return v;
}

struct Scene {
    Scene() : window(QSize(800, 600)) {
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.hDeviceWindow = &window;
        device = d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
    }
    OffscreenTarget window;
    GlDirect3D8 d3d;
    std::shared_ptr<Direct3DDevice8> device;
};

void BM_UploadVertexBuffer(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    const auto v = terrain(n);
    const auto bytes = uint32_t(v.size() * sizeof(LitVertex));
    for (auto _ : state) {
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
    const auto perCall = int64_t(d.GetDeviceCaps().MaxPrimitiveCount / 3);
    const float extent = std::sqrt(float(n));
    auto frame = d.CreateImageSurface(800, 600, D3DFMT_A8R8G8B8);
    for (auto _ : state) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, -extent, extent}, {0, 0, 0}, {0, 1, 0}));
        d.SetTransform(D3DTS_PROJECTION,
                       D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 800.0f / 600.0f, 1.0f, 100000.0f));
        D3DLIGHT8 l;
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = {0, 0, -1};
        l.Diffuse = {1, 1, 1, 0};
        d.SetLight(0, l);
        d.LightEnable(0, true);
        D3DMATERIAL8 m;
        m.Diffuse = m.Ambient = {0.5f, 0.7f, 0.3f, 1};
        d.SetMaterial(m);
        d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d.SetVertexShader(LitVertexFVF);
        d.SetStreamSource(0, vb, sizeof(LitVertex));
        for (int64_t first = 0; first < n; first += perCall)
            d.DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(first * 3), uint32_t(std::min(perCall, n - first)));
        d.EndScene();
        d.Present();
        d.GetFrontBuffer(*frame);  // waits for the frame to be drawn
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawLitFrame)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
