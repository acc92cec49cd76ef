#pragma once
// A Direct3D object for tests, set up with the adapters, display modes, format
// checks and capabilities a test wants, whose devices are recording devices.
// Device creation can be refused per device type, and every device created is
// kept so that the test can read its calls.
#include <functional>
#include <map>
#include <vector>

#include "Direct3D8.h"
#include "RecordingDevice8.h"

class RecordingDirect3D8 final : public Direct3D8 {
public:
    struct Adapter {
        std::vector<D3DDISPLAYMODE> modes;
        D3DDISPLAYMODE current{1280, 1024, 60, D3DFMT_X8R8G8B8};
        D3DADAPTER_IDENTIFIER8 identifier{"recording", "Recording adapter"};
    };

    // One adapter with 640×480, 800×600 and 1280×1024 in X8R8G8B8; every check passes.
    RecordingDirect3D8();

    std::vector<Adapter> adapters;
    // Answer of CheckDeviceType(adapter, type, format, format, windowed); 0 for all by default.
    std::function<int32_t(uint32_t adapter, int32_t type, int32_t format, int32_t windowed)> check;
    // Capabilities per device type.
    std::map<int32_t, D3DCAPS8> caps;
    // Device types whose creation fails, with the code raised.
    std::map<int32_t, int32_t> refuseCreate;
    // Set: GetAdapterDisplayMode raises this code.
    int32_t failDisplayMode = 0;

    std::vector<std::shared_ptr<RecordingDevice8>> created;
    std::vector<int32_t> createAttempts;  // device types asked for, in order
    std::vector<int32_t> createBehaviours;

    uint32_t GetAdapterCount() override { return uint32_t(adapters.size()); }
    uint32_t GetAdapterModeCount(uint32_t adapter) override;
    D3DDISPLAYMODE EnumAdapterModes(uint32_t adapter, uint32_t mode) override;
    D3DDISPLAYMODE GetAdapterDisplayMode(uint32_t adapter) override;
    D3DADAPTER_IDENTIFIER8 GetAdapterIdentifier(uint32_t adapter, uint32_t flags) override;
    int32_t CheckDeviceType(uint32_t adapter, int32_t type, int32_t displayFormat, int32_t backBufferFormat,
                            int32_t windowed) override;
    D3DCAPS8 GetDeviceCaps(uint32_t adapter, int32_t type) override;
    std::shared_ptr<Direct3DDevice8> CreateDevice(uint32_t adapter, int32_t type, D3DWindow* window,
                                                  int32_t behaviourFlags, D3DPRESENT_PARAMETERS& params) override;
};
