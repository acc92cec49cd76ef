#pragma once
// The plain records that cross between the survey data, the model and the 3D
// device: a single-precision vector, a colour value and the 32-byte lit vertex
// (position, normal, one texture coordinate pair; vertex format 274).
#include <cstdint>

struct D3DVECTOR {
    float x = 0, y = 0, z = 0;
};

struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

// Position, normal and one texture coordinate pair.
inline constexpr uint32_t D3DFVF_XYZ = 0x002;
inline constexpr uint32_t D3DFVF_NORMAL = 0x010;
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr uint32_t LitVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 274

struct LitVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(LitVertex) == 32, "LitVertex is the 32-byte vertex of the vertex buffers");
static_assert(LitVertexFVF == 274);
