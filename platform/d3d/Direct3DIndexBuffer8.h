#pragma once
// An index buffer of the 3D device: `Length` bytes of 16- or 32-bit vertex
// indices (D3DFMT_INDEX16 / D3DFMT_INDEX32), filled by SetData and drawn
// through the device's indices (SetIndices, DrawIndexedPrimitive).
#include "Direct3DBuffer8.h"

class Direct3DIndexBuffer8 : public Direct3DBuffer8 {
public:
    Direct3DIndexBuffer8(uint32_t length, uint32_t usage, int32_t format, int32_t pool)
        : Direct3DBuffer8(length, usage, pool), format_(format) {}
    int32_t Format() const { return format_; }
    // Bytes of one index.
    uint32_t indexSize() const;

private:
    int32_t format_;
};
