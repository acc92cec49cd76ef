#pragma once
// Setting up the program's 3D devices: what each adapter can render (formats
// and display modes per device type), creating the device of a window (the
// hardware type first, the reference type second), resetting a device when
// its window changes size and setting that display's scene up again.
//
// One module state for the whole program; the last device created or reset sets it.
#include <cstdint>
#include <memory>
#include <vector>

#include "D3DTypes.h"

class D3DWindow;
class D3DX8;
class Direct3D8;
class Direct3DDevice8;
class DirectX8;

namespace D3DInit {

struct FormatEntry {
    int32_t format = 0;
    int32_t behaviour = 0;
    bool fullScreen = false;
    bool windowed = false;
};

struct ModeEntry {
    uint32_t width = 0, height = 0;
    int32_t format = 0;
};

// Formats and modes of one device type (the list sizes are the counts).
struct DeviceTypeLists {
    std::vector<FormatEntry> formats;
    std::vector<ModeEntry> modes;
};

struct AdapterRecord {
    DeviceTypeLists types[2];  // device type 1, then 2
    D3DADAPTER_IDENTIFIER8 identifier;
    D3DDISPLAYMODE displayMode;
    DeviceTypeLists& of(int32_t type) { return types[type == 2 ? 1 : 0]; }
};

// May approve a choice of vertex processing for a format; no caller passes one.
class Verifier {
public:
    virtual ~Verifier() = default;
    virtual bool VerifyDevice(int32_t& behaviour, int32_t& format) = 0;
};

inline constexpr const char* HardwareFallbackText = "No hardware support found. Switching to reference rasterizer.";
// Nothing ends when no device can be made: the 3D view that asked is not opened.
inline constexpr const char* NoDeviceText = "No suitable device was found to initialize D3D. The 3D view cannot be opened.";

struct State {
    std::vector<AdapterRecord> AdapterList;
    int32_t adapterInUse = 0;
    int32_t adapterCount = 0;
    std::shared_ptr<Verifier> DeviceVerifier;
    D3DCAPS8 DeviceCaps;
    int32_t deviceType = 0;
    int32_t behaviourFlags = 0;
    D3DWindow* window = nullptr;
    D3DPRESENT_PARAMETERS PresentParams;
    int32_t clientWidth = 0, clientHeight = 0;
    std::shared_ptr<Direct3D8> direct3D;  // the object the lists were read from
};

// The module state (reset with program state).
State& state();

// Builds AdapterList; absent objects are created (the Direct3D object by the
// DirectX object). False after an error.
bool enumerateAdapters(std::shared_ptr<Verifier> verifier, std::shared_ptr<DirectX8>& dx8,
                       std::shared_ptr<Direct3D8>& d3d8, std::shared_ptr<D3DX8>& d3dx8);
// Creates the device of `window`; with `allowFallback` a failed hardware device
// is followed by a message and a reference device. True only with a device.
bool createDevice(D3DWindow* window, int32_t adapter, int32_t deviceType, bool allowFallback,
                  std::shared_ptr<Direct3DDevice8>& device, Direct3D8& d3d8);
// Takes the window's client size into the presentation parameters and, unless
// the window is minimised, resets the device; then sets the scene up again.
bool resetDeviceForResize(D3DWindow& window, Direct3DDevice8& device);
// Sets up the scene of the window's display again (camera kept).
void rebuildScene(D3DWindow& window);

// Steps of the listing.
void clearAdapterList();
void listFormats(int32_t adapter, int32_t type);
int32_t checkFormat(int32_t adapter, int32_t type, int32_t format, bool& fullScreen, bool& windowed);
int32_t findFormat(int32_t adapter, int32_t type, int32_t format);
void listModes(int32_t adapter, int32_t type);
int32_t findMode(int32_t adapter, int32_t type, uint32_t width, uint32_t height, int32_t format);

}  // namespace D3DInit
