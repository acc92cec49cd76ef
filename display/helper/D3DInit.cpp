#include "D3DInit.h"

#include <algorithm>
#include <functional>

#include "D3DStepRunner.h"
#include "D3DWindow.h"
#include "D3DX8.h"
#include "Direct3D8.h"
#include "Direct3DDevice8.h"
#include "DirectX8.h"
#include "DisplayHooks.h"
#include "GlobalState.h"
#include "Interaction.h"

namespace D3DInit {

namespace {

const bool registered = kvr::rt::registerStateReset([] { state() = State{}; });

AdapterRecord* adapterAt(int32_t adapter) {
    auto& list = state().AdapterList;
    if (adapter < 0 || size_t(adapter) >= list.size()) return nullptr;
    return &list[size_t(adapter)];
}

Direct3D8& direct3D() {
    if (!state().direct3D) d3dRaise(D3DERR_INVALIDCALL);
    return *state().direct3D;
}

}  // namespace

State& state() {
    (void)registered;
    static State s;
    return s;
}

void clearAdapterList() {
    state().DeviceVerifier.reset();
    state().AdapterList.clear();
}

bool enumerateAdapters(std::shared_ptr<Verifier> verifier, std::shared_ptr<DirectX8>& dx8,
                       std::shared_ptr<Direct3D8>& d3d8, std::shared_ptr<D3DX8>& d3dx8) {
    try {
        clearAdapterList();
        if (!dx8) dx8 = std::make_shared<DirectX8>();
        if (!d3d8) d3d8 = dx8->Direct3DCreate();
        if (!d3dx8) d3dx8 = std::make_shared<D3DX8>();
        State& s = state();
        s.DeviceVerifier = std::move(verifier);
        s.direct3D = d3d8;
        s.adapterCount = int32_t(d3d8->GetAdapterCount());
        s.AdapterList.assign(size_t(s.adapterCount), AdapterRecord{});
        for (int32_t a = 0; a < s.adapterCount; ++a) {
            listFormats(a, D3DDEVTYPE_HAL);
            listFormats(a, D3DDEVTYPE_REF);
            listModes(a, D3DDEVTYPE_HAL);
            listModes(a, D3DDEVTYPE_REF);
            s.AdapterList[size_t(a)].identifier = d3d8->GetAdapterIdentifier(uint32_t(a), 0);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void listFormats(int32_t adapter, int32_t type) {
    AdapterRecord* rec = adapterAt(adapter);
    if (!rec) d3dRaise(D3DERR_INVALIDCALL);
    auto& formats = rec->of(type).formats;
    formats.clear();
    Direct3D8& d3d = direct3D();
    const uint32_t count = d3d.GetAdapterModeCount(uint32_t(adapter));
    for (uint32_t i = 0; i < count; ++i) {
        const D3DDISPLAYMODE mode = d3d.EnumAdapterModes(uint32_t(adapter), i);
        bool listed = false;
        for (const auto& f : formats) listed = listed || f.format == mode.Format;
        if (listed) continue;
        bool full = false, windowed = false;
        const int32_t flags = checkFormat(adapter, type, mode.Format, full, windowed);
        if (flags != -1) formats.push_back({mode.Format, flags, full, windowed});
    }
}

int32_t checkFormat(int32_t adapter, int32_t type, int32_t format, bool& fullScreen, bool& windowed) {
    State& s = state();
    Direct3D8& d3d = direct3D();
    fullScreen = d3d.CheckDeviceType(uint32_t(adapter), type, format, format, 0) == D3D_OK;
    windowed = d3d.CheckDeviceType(uint32_t(adapter), type, format, format, 1) == D3D_OK;
    if (!fullScreen && !windowed) return -1;
    s.DeviceCaps = d3d.GetDeviceCaps(uint32_t(adapter), type);
    if (!s.DeviceVerifier) return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    int32_t behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING, f = format;
    if ((s.DeviceCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && s.DeviceVerifier->VerifyDevice(behaviour, f))
        return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    f = format;
    if (s.DeviceVerifier->VerifyDevice(behaviour, f)) return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return -1;
}

int32_t findFormat(int32_t adapter, int32_t type, int32_t format) {
    AdapterRecord* rec = adapterAt(adapter);
    if (!rec) return -1;
    for (const auto& f : rec->of(type).formats)
        if (f.format == format) return f.behaviour;
    return -1;
}

void listModes(int32_t adapter, int32_t type) {
    AdapterRecord* rec = adapterAt(adapter);
    if (!rec) d3dRaise(D3DERR_INVALIDCALL);
    auto& modes = rec->of(type).modes;
    modes.clear();
    Direct3D8& d3d = direct3D();
    rec->displayMode = d3d.GetAdapterDisplayMode(uint32_t(adapter));
    const uint32_t count = d3d.GetAdapterModeCount(uint32_t(adapter));
    for (uint32_t i = 0; i < count; ++i) {
        const D3DDISPLAYMODE m = d3d.EnumAdapterModes(uint32_t(adapter), i);
        if (m.Width < 640 || m.Height < 400) continue;
        if (findMode(adapter, type, m.Width, m.Height, m.Format) != -1) continue;
        if (findFormat(adapter, type, m.Format) == -1) continue;
        modes.push_back({m.Width, m.Height, m.Format});
    }
}

int32_t findMode(int32_t adapter, int32_t type, uint32_t width, uint32_t height, int32_t format) {
    AdapterRecord* rec = adapterAt(adapter);
    if (!rec) return -1;
    const auto& modes = rec->of(type).modes;
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].width == width && modes[i].height == height && modes[i].format == format) return int32_t(i);
    return -1;
}

bool createDevice(D3DWindow* window, int32_t adapter, int32_t deviceType, bool allowFallback,
                  std::shared_ptr<Direct3DDevice8>& device, Direct3D8& d3d8) {
    State& s = state();
    s.adapterInUse = adapter;
    s.window = window;
    s.deviceType = deviceType;
    device.reset();

    D3DDISPLAYMODE mode;
    try {
        mode = d3d8.GetAdapterDisplayMode(uint32_t(adapter));
    } catch (...) {
        return false;
    }
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = 0;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    s.PresentParams = pp;

    int32_t flags = findFormat(adapter, deviceType, mode.Format);
    if (flags <= 0) flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    s.behaviourFlags = flags;

    // From here on a failure is noted, not raised.
    auto attempt = [&](int32_t type) {
        try {
            device = d3d8.CreateDevice(uint32_t(adapter), type, window, flags, s.PresentParams);
        } catch (...) {
            device.reset();
        }
        return device != nullptr;
    };
    bool made = attempt(deviceType);
    if (!made) {
        if (!allowFallback) return false;
        if (deviceType == D3DDEVTYPE_HAL) {
            kvr::ui::msgBox(HardwareFallbackText, kvr::ui::vbInformation);
            s.deviceType = D3DDEVTYPE_REF;
            made = attempt(D3DDEVTYPE_REF);
        }
    }
    if (!made) {
        kvr::ui::msgBox(NoDeviceText, kvr::ui::vbCritical);
        return false;
    }
    try {
        s.DeviceCaps = device->GetDeviceCaps();
    } catch (...) {
    }
    return true;
}

bool resetDeviceForResize(D3DWindow& window, Direct3DDevice8& device) {
    State& s = state();
    D3DPRESENT_PARAMETERS copy = s.PresentParams;
    if (copy.Windowed == 0) return false;  // no device has been created yet

    // A failing step leaves the result False; storing the parameters makes it True.
    bool result = false;
    DirectXHelper::D3DStepRunner run("Could not resize window.");
    const auto steps = {
        std::function<void()>([&] {
            s.window = &window;
            const QSize client = window.clientSize();
            s.clientWidth = client.width();
            s.clientHeight = client.height();
        }),
        std::function<void()>([&] {
            copy.BackBufferWidth = uint32_t(std::max(0, s.clientWidth));
            copy.BackBufferHeight = uint32_t(std::max(0, s.clientHeight));
            copy.hDeviceWindow = &window;
            copy.Windowed = 1;
        }),
        std::function<void()>([&] {
            if (!window.isMinimised()) device.Reset(copy);
        }),
        std::function<void()>([&] {
            s.PresentParams = copy;
            result = true;
        }),
        std::function<void()>([&] { rebuildScene(window); }),
    };
    for (const auto& step : steps) {
        const int before = run.failures();
        if (!run.step(step)) return false;
        if (run.failures() > before) result = false;
    }
    return result;
}

void rebuildScene(D3DWindow& window) { DisplayHooks::rebuildScene(window); }

}  // namespace D3DInit
