#include "D3DTypes.h"

#include "RtError.h"

namespace {

const char* describe(int32_t code) {
    switch (code) {
    case E_OUTOFMEMORY: return "Not enough memory";
    case D3DERR_OUTOFVIDEOMEMORY: return "Not enough display memory";
    case D3DERR_NOTFOUND: return "The requested item was not found";
    case D3DERR_DEVICELOST: return "The rendering device is lost";
    case D3DERR_NOTAVAILABLE: return "The rendering device is not available";
    case D3DERR_INVALIDDEVICE: return "The requested device type is not available";
    case D3DERR_INVALIDCALL: return "Invalid call to the rendering device";
    case D3DXERR_INVALIDDATA: return "The picture or data file is missing or cannot be read";
    default: return "Rendering device error";
    }
}

}  // namespace

void d3dRaise(int32_t code) { kvr::rt::raise(code, describe(code)); }

uint32_t fvfVertexSize(uint32_t fvf) {
    uint32_t size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    default: return 0;  // pre-transformed and blended positions are not drawn by this device
    }
    const uint32_t known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                           D3DFVF_TEXCOUNT_MASK;
    if (fvf & ~known) return 0;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const uint32_t tex = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (tex > 8) return 0;
    size += tex * 8;
    return size;
}
