#include "GlDirect3D8.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

#include "GlDevice8.h"
#include "GlProbe.h"

namespace {

D3DDISPLAYMODE screenMode() {
    QSize size(1024, 768);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = QGuiApplication::primaryScreen()) size = s->size();
    return {uint32_t(size.width()), uint32_t(size.height()), 60, D3DFMT_X8R8G8B8};
}

std::vector<D3DDISPLAYMODE> modes() {
    const D3DDISPLAYMODE current = screenMode();
    std::vector<D3DDISPLAYMODE> list;
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 1024u}, {1600u, 1200u}})
        if (w <= current.Width && h <= current.Height && !(w == current.Width && h == current.Height))
            list.push_back({w, h, 60, D3DFMT_X8R8G8B8});
    list.push_back(current);
    return list;
}

void checkAdapter(uint32_t adapter) {
    if (adapter != 0) d3dRaise(D3DERR_INVALIDCALL);
}

}  // namespace

uint32_t GlDirect3D8::GetAdapterModeCount(uint32_t adapter) { return adapter == 0 ? uint32_t(modes().size()) : 0; }

D3DDISPLAYMODE GlDirect3D8::EnumAdapterModes(uint32_t adapter, uint32_t mode) {
    checkAdapter(adapter);
    const auto list = modes();
    if (mode >= list.size()) d3dRaise(D3DERR_INVALIDCALL);
    return list[mode];
}

D3DDISPLAYMODE GlDirect3D8::GetAdapterDisplayMode(uint32_t adapter) {
    checkAdapter(adapter);
    return screenMode();
}

D3DADAPTER_IDENTIFIER8 GlDirect3D8::GetAdapterIdentifier(uint32_t adapter, uint32_t) {
    checkAdapter(adapter);
    D3DADAPTER_IDENTIFIER8 id;
    id.Driver = "OpenGL";
    id.Description = GlProbe::info().renderer.empty() ? "OpenGL" : GlProbe::info().renderer;
    return id;
}

int32_t GlDirect3D8::CheckDeviceType(uint32_t adapter, int32_t type, int32_t displayFormat, int32_t backBufferFormat,
                                     int32_t) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_INVALIDDEVICE;
    const bool displayOk = displayFormat == D3DFMT_X8R8G8B8;
    const bool backOk = backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8;
    if (!displayOk || !backOk || !GlProbe::available()) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

D3DCAPS8 GlDirect3D8::caps(int32_t type) {
    D3DCAPS8 c;
    c.DeviceType = type;
    c.AdapterOrdinal = 0;
    c.DevCaps = type == D3DDEVTYPE_HAL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxTextureBlendStages = 1;
    c.MaxSimultaneousTextures = 1;
    c.MaxActiveLights = 8;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 1;
    c.MaxStreamStride = 255;
    return c;
}

D3DCAPS8 GlDirect3D8::GetDeviceCaps(uint32_t adapter, int32_t type) {
    checkAdapter(adapter);
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) d3dRaise(D3DERR_INVALIDDEVICE);
    return caps(type);
}

std::shared_ptr<Direct3DDevice8> GlDirect3D8::CreateDevice(uint32_t adapter, int32_t type, D3DWindow* window,
                                                           int32_t, D3DPRESENT_PARAMETERS& params) {
    checkAdapter(adapter);
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) d3dRaise(D3DERR_INVALIDDEVICE);
    if (!window && !params.hDeviceWindow) d3dRaise(D3DERR_INVALIDCALL);
    if (!params.Windowed) d3dRaise(D3DERR_NOTAVAILABLE);
    D3DWindow* target = params.hDeviceWindow ? params.hDeviceWindow : window;
    return GlDevice8::create(target, type, params, caps(type), screenMode());
}
