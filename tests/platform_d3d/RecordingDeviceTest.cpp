// The checks every device makes, seen through the recording device: the
// calls written down, errors armed by a test, refused draw calls, Reset.
#include <gtest/gtest.h>

#include "D3DX8.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DVertexBuffer8.h"
#include "FakeWindow.h"
#include "RecordingDevice8.h"
#include "RecordingDirect3D8.h"
#include "RtError.h"

namespace {

struct Recording {
    Recording() {
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.hDeviceWindow = &window;
        auto d = d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
        device = std::dynamic_pointer_cast<RecordingDevice8>(d);
    }
    FakeWindow window{QSize(320, 200)};
    RecordingDirect3D8 d3d;
    std::shared_ptr<RecordingDevice8> device;
};

int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const kvr::rt::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(RecordingDevice, WritesDownCallsAndTheStateEachDrawUsed) {
    Recording r;
    auto& d = *r.device;
    auto vb = d.CreateVertexBuffer(96, 0, LitVertexFVF, D3DPOOL_MANAGED);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF112233, 1.0f, 0);
    d.BeginScene();
    d.SetTransform(D3DTS_WORLD, D3DXMatrixTranslation(1, 2, 3));
    D3DMATERIAL8 m;
    m.Diffuse = {255, 255, 255, 0.5f};
    d.SetMaterial(m);
    d.SetVertexShader(LitVertexFVF);
    d.SetStreamSource(0, vb, sizeof(LitVertex));
    d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    d.EndScene();
    d.Present();

    EXPECT_EQ(d.names(), (std::vector<std::string>{"CreateVertexBuffer", "Clear", "BeginScene", "SetTransform",
                                                   "SetMaterial", "SetVertexShader", "SetStreamSource",
                                                   "DrawPrimitive", "EndScene", "Present"}));
    const D3DCall draw = d.callsNamed("DrawPrimitive").at(0);
    EXPECT_EQ(draw.args, (std::vector<double>{D3DPT_TRIANGLELIST, 0, 1}));
    ASSERT_TRUE(draw.state);
    EXPECT_EQ(draw.state->world, D3DXMatrixTranslation(1, 2, 3));
    EXPECT_EQ(draw.state->material.Diffuse.a, 0.5f);
    EXPECT_EQ(d.presents(), 1);
    EXPECT_EQ(r.window.presentedFrames(), 0);  // the recording device shows nothing
}

TEST(RecordingDevice, AnArmedFailureRaisesItsCodeAndChangesNothing) {
    Recording r;
    auto& d = *r.device;
    d.failOn("SetRenderState", D3DERR_INVALIDCALL, 1);
    EXPECT_EQ(errorOf([&] { d.SetRenderState(D3DRS_LIGHTING, 0); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(d.GetRenderState(D3DRS_LIGHTING), 1u);
    d.SetRenderState(D3DRS_LIGHTING, 0);  // armed once only
    EXPECT_EQ(d.GetRenderState(D3DRS_LIGHTING), 0u);
}

TEST(RecordingDevice, RefusesDrawsItCannotMake) {
    Recording r;
    auto& d = *r.device;
    auto vb = d.CreateVertexBuffer(3 * sizeof(LitVertex), 0, LitVertexFVF, D3DPOOL_MANAGED);
    d.SetVertexShader(LitVertexFVF);
    d.SetStreamSource(0, vb, sizeof(LitVertex));
    EXPECT_EQ(errorOf([&] { d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }), D3DERR_INVALIDCALL) << "outside a scene";
    d.BeginScene();
    EXPECT_EQ(errorOf([&] { d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); }), 0);
    EXPECT_EQ(errorOf([&] { d.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1); }), D3DERR_INVALIDCALL) << "past the end";
    const uint32_t max = d.GetDeviceCaps().MaxPrimitiveCount;
    EXPECT_EQ(errorOf([&] { d.DrawPrimitive(D3DPT_POINTLIST, 0, max + 1); }), D3DERR_INVALIDCALL) << "too many";
    EXPECT_EQ(errorOf([&] { d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0); }), 0) << "nothing to draw";
    EXPECT_EQ(errorOf([&] { d.CreateVertexBuffer(0, 0, LitVertexFVF, D3DPOOL_MANAGED); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(errorOf([&] { vb->SetData(64, 64, 0, std::vector<char>(64).data()); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(d.count("DrawPrimitive"), 5u);
    size_t drawn = 0;
    for (const auto& c : d.callsNamed("DrawPrimitive")) drawn += c.state != nullptr;
    EXPECT_EQ(drawn, 1u);
}

// Indexed draws from an index buffer: the index range and the vertex range
// must lie in the buffers; face shading only where the device has it, and
// then only triangles or their corners (three indices each) are drawn.
TEST(RecordingDevice, RefusesIndexedDrawsItCannotMake) {
    Recording r;
    auto& d = *r.device;
    auto vb = d.CreateVertexBuffer(4 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED);
    auto ib = d.CreateIndexBuffer(6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED);
    const uint32_t corners[6] = {0, 1, 2, 2, 1, 3};
    ib->SetData(0, sizeof corners, 0, corners);
    EXPECT_EQ(errorOf([&] { d.CreateIndexBuffer(0, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(errorOf([&] { d.CreateIndexBuffer(8, 0, 7, D3DPOOL_MANAGED); }), D3DERR_INVALIDCALL) << "format";
    EXPECT_EQ(errorOf([&] { ib->SetData(20, 8, 0, corners); }), D3DERR_INVALIDCALL);
    d.SetVertexShader(D3DFVF_XYZ);
    d.SetStreamSource(0, vb, 12);
    d.BeginScene();
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2); }), D3DERR_INVALIDCALL)
        << "no indices";
    d.SetIndices(ib, 0);
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2); }), 0);
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2); }), D3DERR_INVALIDCALL)
        << "indices past the end";
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 5, 0, 2); }), D3DERR_INVALIDCALL)
        << "vertices past the end";
    d.SetIndices(ib, 1);
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2); }), D3DERR_INVALIDCALL)
        << "the base vertex moves the vertices past the end";
    d.SetIndices(ib, 0);

    EXPECT_EQ(errorOf([&] { d.SetFaceShading(true); }), D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(d.GetFaceShading());
    d.setCanShadeFaces(true);
    d.SetFaceShading(true);
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_LINELIST, 0, 4, 0, 3); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 4, 0, 4); }), D3DERR_INVALIDCALL)
        << "a corner of a triangle drawn without its triangle";
    EXPECT_EQ(errorOf([&] { d.DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 4, 0, 6); }), 0);
    const auto drawn = d.callsNamed("DrawIndexedPrimitive");
    ASSERT_EQ(drawn.size(), 8u);
    ASSERT_NE(drawn.back().state, nullptr);
    EXPECT_TRUE(drawn.back().state->faceShading);
    EXPECT_EQ(drawn.back().state->indices, ib);
    EXPECT_FALSE(drawn.at(1).state->faceShading);
    d.EndScene();
    d.Reset(d.presentParameters());
    EXPECT_FALSE(d.GetFaceShading());
    EXPECT_EQ(d.GetIndices(), nullptr);
}

TEST(RecordingDevice, ResetTakesTheNewSizeAndDefaultStates) {
    Recording r;
    auto& d = *r.device;
    EXPECT_EQ(d.GetViewport(), (D3DVIEWPORT8{0, 0, 320, 200, 0, 1}));
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d.BeginScene();  // a frame abandoned without EndScene
    D3DPRESENT_PARAMETERS pp = d.presentParameters();
    pp.BackBufferWidth = 100;
    pp.BackBufferHeight = 50;
    d.Reset(pp);
    EXPECT_EQ(d.GetViewport(), (D3DVIEWPORT8{0, 0, 100, 50, 0, 1}));
    EXPECT_EQ(d.GetRenderState(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(d.GetRenderState(D3DRS_ZENABLE), 1u);
    EXPECT_FALSE(d.inScene());
    d.BeginScene();
    d.BeginScene();  // begun again after an error: no failure
    d.EndScene();
}

TEST(RecordingDevice, EnablingALightNeverSetGivesTheDefaultLight) {
    Recording r;
    auto& d = *r.device;
    EXPECT_EQ(errorOf([&] { d.GetLight(0); }), D3DERR_INVALIDCALL);
    d.LightEnable(0, false);
    d.LightEnable(0, true);
    const D3DLIGHT8 l = d.GetLight(0);
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(l.Direction.z, 1.0f);
    EXPECT_EQ(l.Diffuse.r, 1.0f);
    EXPECT_TRUE(d.GetLightEnable(0));
}

TEST(RecordingDevice, MeshSubsetIsDrawnByName) {
    Recording r;
    D3DX8 d3dx;
    auto cylinder = d3dx.CreateCylinder(r.device, 5, 5, 50, 20, 20);
    r.device->BeginScene();
    cylinder->DrawSubset(0);
    cylinder->DrawSubset(1);  // a subset the mesh does not have draws nothing
    r.device->EndScene();
    const auto subsets = r.device->callsNamed("DrawSubset");
    ASSERT_EQ(subsets.size(), 2u);
    EXPECT_EQ(subsets[0].text, "cylinder");
    const auto draws = r.device->callsNamed("DrawIndexedPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[3], double(cylinder->GetNumFaces()));
    EXPECT_EQ(r.device->GetVertexShader(), LitVertexFVF);
}
