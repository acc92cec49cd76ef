#pragma once
// An OpenGL device on an offscreen window for the pixel tests, and small
// helpers to draw and to read the presented frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "GlDirect3D8.h"
#include "GlProbe.h"
#include "OffscreenTarget.h"

struct GlTestDevice {
    explicit GlTestDevice(QSize size = QSize(64, 64), int32_t type = D3DDEVTYPE_HAL) : window(size) {
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.hDeviceWindow = &window;
        device = d3d.CreateDevice(0, type, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
    }

    // The presented frame, top row first.
    std::vector<uint32_t> frame() {
        auto s = device->CreateImageSurface(device->backBufferWidth(), device->backBufferHeight(), D3DFMT_A8R8G8B8);
        device->GetFrontBuffer(*s);
        return s->pixels();
    }
    uint32_t pixel(int x, int y) { return frame()[size_t(y) * device->backBufferWidth() + size_t(x)]; }

    OffscreenTarget window;
    GlDirect3D8 d3d;
    std::shared_ptr<Direct3DDevice8> device;
};

#include "RequireGl.h"

inline int red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int blue(uint32_t c) { return int(c & 0xFF); }
