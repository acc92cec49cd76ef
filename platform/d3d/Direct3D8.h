#pragma once
// The Direct3D object: what the graphics adapters offer (adapters, display
// modes, device types and formats, capabilities) and device creation.
// Counts and CheckDeviceType answer plainly; the other operations raise the
// device error with its code.
#include <cstdint>
#include <memory>

#include "D3DTypes.h"

class D3DWindow;
class Direct3DDevice8;

class Direct3D8 {
public:
    virtual ~Direct3D8() = default;

    virtual uint32_t GetAdapterCount() = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter) = 0;
    virtual D3DDISPLAYMODE EnumAdapterModes(uint32_t adapter, uint32_t mode) = 0;
    virtual D3DDISPLAYMODE GetAdapterDisplayMode(uint32_t adapter) = 0;
    virtual D3DADAPTER_IDENTIFIER8 GetAdapterIdentifier(uint32_t adapter, uint32_t flags) = 0;
    // D3D_OK (0) when a device of `type` can use the formats, windowed (1) or full screen (0).
    virtual int32_t CheckDeviceType(uint32_t adapter, int32_t type, int32_t displayFormat,
                                    int32_t backBufferFormat, int32_t windowed) = 0;
    virtual D3DCAPS8 GetDeviceCaps(uint32_t adapter, int32_t type) = 0;
    // A device of `type` (1 hardware, 2 reference) drawing into `window`.
    virtual std::shared_ptr<Direct3DDevice8> CreateDevice(uint32_t adapter, int32_t type, D3DWindow* window,
                                                          int32_t behaviourFlags, D3DPRESENT_PARAMETERS& params) = 0;
};
