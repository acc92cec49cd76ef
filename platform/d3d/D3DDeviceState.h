#pragma once
// Everything a 3D device keeps between calls: transforms, viewport, material,
// lights, render states, texture stage states, textures, vertex format and
// stream source. Both device implementations keep one; the recording device
// hands copies of it to tests with every draw call.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "D3DTypes.h"

class Direct3DIndexBuffer8;
class Direct3DTexture8;
class Direct3DVertexBuffer8;

inline constexpr uint32_t D3DMaxRenderState = 256;
inline constexpr uint32_t D3DMaxTextureStages = 8;
inline constexpr uint32_t D3DMaxStageState = 32;

struct D3DDeviceState {
    D3DMATRIX world, view, projection;
    std::map<int32_t, D3DMATRIX> textureTransforms;
    D3DVIEWPORT8 viewport;
    D3DMATERIAL8 material;
    std::map<uint32_t, D3DLIGHT8> lights;
    std::map<uint32_t, bool> lightEnabled;
    std::array<uint32_t, D3DMaxRenderState> renderStates{};
    std::array<std::array<uint32_t, D3DMaxStageState>, D3DMaxTextureStages> stageStates{};
    std::array<std::shared_ptr<Direct3DTexture8>, D3DMaxTextureStages> textures;
    uint32_t vertexShader = 0;
    std::shared_ptr<Direct3DVertexBuffer8> streamSource;
    uint32_t streamStride = 0;
    std::shared_ptr<Direct3DIndexBuffer8> indices;
    uint32_t baseVertexIndex = 0;
    // Indexed triangles take their flat normal and texture coordinates from
    // their corners' positions (Direct3DDevice8::SetFaceShading).
    bool faceShading = false;

    // The state of a new or reset device: identity transforms, a viewport over
    // the whole back buffer, zero material, no lights, the default render and
    // texture stage states (depth test on when the device has a depth buffer).
    static D3DDeviceState defaults(uint32_t width, uint32_t height, bool depthBuffer);

    float renderStateFloat(int32_t state) const;
    // Indices of the enabled lights, ascending.
    std::vector<uint32_t> enabledLights() const;
};

// The light Direct3D enables at an index that was never set: white,
// directional, shining along +z.
D3DLIGHT8 defaultLight();
