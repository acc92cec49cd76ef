#pragma once
// The Direct3D object over OpenGL. One adapter: the screen. Its display modes
// are the screen's own size and the usual smaller sizes, all 32-bit
// (X8R8G8B8). Device type 1 ("hardware") and type 2 ("reference") are both
// OpenGL devices on the window's context, type 2 asking for the least
// demanding format; both need OpenGL with the fixed-function calls and a
// window (no full screen).
#include "Direct3D8.h"

class GlDirect3D8 final : public Direct3D8 {
public:
    uint32_t GetAdapterCount() override { return 1; }
    uint32_t GetAdapterModeCount(uint32_t adapter) override;
    D3DDISPLAYMODE EnumAdapterModes(uint32_t adapter, uint32_t mode) override;
    D3DDISPLAYMODE GetAdapterDisplayMode(uint32_t adapter) override;
    D3DADAPTER_IDENTIFIER8 GetAdapterIdentifier(uint32_t adapter, uint32_t flags) override;
    int32_t CheckDeviceType(uint32_t adapter, int32_t type, int32_t displayFormat, int32_t backBufferFormat,
                            int32_t windowed) override;
    D3DCAPS8 GetDeviceCaps(uint32_t adapter, int32_t type) override;
    std::shared_ptr<Direct3DDevice8> CreateDevice(uint32_t adapter, int32_t type, D3DWindow* window,
                                                  int32_t behaviourFlags, D3DPRESENT_PARAMETERS& params) override;

    // The capabilities of the OpenGL devices.
    static D3DCAPS8 caps(int32_t type);
};
