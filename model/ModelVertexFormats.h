#pragma once
// The vertex layouts a model puts on the device: the 32-byte lit vertex; for
// a model none of whose surfaces has a texture the same without texture
// coordinates, 24 bytes (nothing would read them, and a large model's
// corners would hold a quarter of the buffer's memory for them); and for a
// model shaded by value the lit vertex with the point's colour (0xAARRGGBB)
// after the normal, 36 bytes.
#include <cstdint>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"

struct PlainVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
};
static_assert(sizeof(PlainVertex) == 24);
inline constexpr uint32_t PlainVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

inline PlainVertex plain(const LitVertex& v) { return PlainVertex{v.x, v.y, v.z, v.nx, v.ny, v.nz}; }

struct ShadedVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    uint32_t diffuse = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(ShadedVertex) == 36);
inline constexpr uint32_t ShadedVertexFVF = LitVertexFVF | D3DFVF_DIFFUSE;

inline ShadedVertex shaded(const LitVertex& v, uint32_t colour) {
    return ShadedVertex{v.x, v.y, v.z, v.nx, v.ny, v.nz, colour, v.tu, v.tv};
}
