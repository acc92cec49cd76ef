#include "RecordingDirect3D8.h"

#include "GlDirect3D8.h"

RecordingDirect3D8::RecordingDirect3D8() {
    Adapter a;
    a.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_X8R8G8B8}};
    adapters.push_back(a);
    caps[D3DDEVTYPE_HAL] = GlDirect3D8::caps(D3DDEVTYPE_HAL);
    caps[D3DDEVTYPE_REF] = GlDirect3D8::caps(D3DDEVTYPE_REF);
}

uint32_t RecordingDirect3D8::GetAdapterModeCount(uint32_t adapter) {
    return adapter < adapters.size() ? uint32_t(adapters[adapter].modes.size()) : 0;
}

D3DDISPLAYMODE RecordingDirect3D8::EnumAdapterModes(uint32_t adapter, uint32_t mode) {
    if (adapter >= adapters.size() || mode >= adapters[adapter].modes.size()) d3dRaise(D3DERR_INVALIDCALL);
    return adapters[adapter].modes[mode];
}

D3DDISPLAYMODE RecordingDirect3D8::GetAdapterDisplayMode(uint32_t adapter) {
    if (failDisplayMode) d3dRaise(failDisplayMode);
    if (adapter >= adapters.size()) d3dRaise(D3DERR_INVALIDCALL);
    return adapters[adapter].current;
}

D3DADAPTER_IDENTIFIER8 RecordingDirect3D8::GetAdapterIdentifier(uint32_t adapter, uint32_t) {
    if (adapter >= adapters.size()) d3dRaise(D3DERR_INVALIDCALL);
    return adapters[adapter].identifier;
}

int32_t RecordingDirect3D8::CheckDeviceType(uint32_t adapter, int32_t type, int32_t displayFormat, int32_t,
                                            int32_t windowed) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    return check ? check(adapter, type, displayFormat, windowed) : D3D_OK;
}

D3DCAPS8 RecordingDirect3D8::GetDeviceCaps(uint32_t adapter, int32_t type) {
    if (adapter >= adapters.size() || !caps.count(type)) d3dRaise(D3DERR_INVALIDDEVICE);
    return caps[type];
}

std::shared_ptr<Direct3DDevice8> RecordingDirect3D8::CreateDevice(uint32_t adapter, int32_t type, D3DWindow* window,
                                                                  int32_t behaviourFlags,
                                                                  D3DPRESENT_PARAMETERS& params) {
    createAttempts.push_back(type);
    createBehaviours.push_back(behaviourFlags);
    if (adapter >= adapters.size()) d3dRaise(D3DERR_INVALIDCALL);
    if (auto it = refuseCreate.find(type); it != refuseCreate.end()) d3dRaise(it->second);
    if (!caps.count(type)) d3dRaise(D3DERR_INVALIDDEVICE);
    auto device = std::make_shared<RecordingDevice8>(params.hDeviceWindow ? params.hDeviceWindow : window, params,
                                                     caps[type], adapters[adapter].current);
    created.push_back(device);
    return device;
}
