#pragma once
// The offscreen scene the model benchmarks draw into: an 800 x 600 OpenGL
// device, a camera looking down at 45 degrees over the model's centre, one
// directional light, and the frame read back after each present (so that a
// frame is timed until its picture is there).
#include <algorithm>
#include <memory>
#include <numbers>

#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "GlDirect3D8.h"
#include "ModelGlobals.h"
#include "OffscreenTarget.h"

namespace kvr::bench {

struct Scene {
    Scene() : window(QSize(800, 600)) {
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.hDeviceWindow = &window;
        device = d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
        kvr::MaxPrimitivesPerCall = kvr::primitivesPerCallFor(device->GetDeviceCaps().MaxPrimitiveCount);
        frame = device->CreateImageSurface(800, 600, D3DFMT_A8R8G8B8);
    }
    // The camera at `eye` looking at `at`, a 45-degree field of view.
    void lookAt(const D3DVECTOR& eye, const D3DVECTOR& at, const D3DVECTOR& up) {
        Direct3DDevice8& d = *device;
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(eye, at, up));
        d.SetTransform(D3DTS_PROJECTION,
                       D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 800.0f / 600.0f, 1.0f, 100000.0f));
    }
    // The camera looking down at 45 degrees from the south over the origin, from `extent` away.
    void lookDown(float extent) { lookAt({0, -extent, extent}, {0, 0, 0}, {0, 1, 0}); }
    // Clear, set a light, draw, present and wait for the picture, with the camera as it stands.
    template <class Draw>
    void frameWith(Draw draw) {
        Direct3DDevice8& d = *device;
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        D3DLIGHT8 l;
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = {0, 0, -1};
        l.Diffuse = {1, 1, 1, 0};
        d.SetLight(0, l);
        d.LightEnable(0, true);
        d.SetVertexShader(LitVertexFVF);
        draw(d);
        d.EndScene();
        d.Present();
        d.GetFrontBuffer(*frame);
    }
    // Clear, set the camera over the model and a light, draw, present and wait for the picture.
    template <class Draw>
    void drawFrame(float extent, Draw draw) {
        lookDown(extent);
        frameWith(draw);
    }
    OffscreenTarget window;
    GlDirect3D8 d3d;
    std::shared_ptr<Direct3DDevice8> device;
    std::shared_ptr<Direct3DSurface8> frame;
};

}  // namespace kvr::bench
