#pragma once
// A vertex buffer of the 3D device: `Length` bytes of vertices in one vertex
// format, filled by SetData and drawn through the device's stream source.
#include "Direct3DBuffer8.h"

class Direct3DVertexBuffer8 : public Direct3DBuffer8 {
public:
    Direct3DVertexBuffer8(uint32_t length, uint32_t usage, uint32_t fvf, int32_t pool)
        : Direct3DBuffer8(length, usage, pool), fvf_(fvf) {}
    uint32_t FVF() const { return fvf_; }

private:
    uint32_t fvf_;
};
