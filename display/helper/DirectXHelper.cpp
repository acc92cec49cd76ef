#include "DirectXHelper.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "D3DInit.h"
#include "D3DX8.h"
#include "D3DXMath.h"
#include "Direct3D8.h"
#include "DirectX8.h"
#include "Interaction.h"

namespace DirectXHelper {

D3DVECTOR calcNormal(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) {
    return D3DXVec3Normalize(D3DXVec3Cross(D3DXVec3Subtract(b, a), D3DXVec3Subtract(c, a)));
}

D3DVECTOR2 makeVector2(float u, float v) { return {u, v}; }

void vectorToDoubles(const D3DVECTOR& v, double& x, double& y, double& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}

void vectorToDoublesXY(const D3DVECTOR& v, double& x, double& y) {
    x = v.x;
    y = v.y;
}

D3DCOLORVALUE longToColourValue(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
            float((c >> 24) & 255) / 255.0f};
}

namespace {
uint32_t toByte(float component) {
    const float product = component * 255.0f;  // in Singles, as the component is kept
    const double v = std::nearbyint(double(product));  // half to even
    return uint32_t(std::clamp(v, 0.0, 255.0));
}
}  // namespace

int32_t colourValueToLong(const D3DCOLORVALUE& c) {
    const uint32_t packed = (toByte(c.a) << 24) | (toByte(c.r) << 16) | (toByte(c.g) << 8) | toByte(c.b);
    return static_cast<int32_t>(packed);
}

int32_t rgbToD3DColour(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    const D3DCOLORVALUE v{float(c & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float((c >> 16) & 255) / 255.0f,
                          float((c >> 24) & 255) / 255.0f};
    return colourValueToLong(v);
}

std::string d3dErrorText(int32_t code) {
    switch (code) {
    case D3DERR_OUTOFVIDEOMEMORY: return "There is not enough display memory to perform this operation.";
    case D3DERR_WRONGTEXTUREFORMAT: return "The render device has encounter an invalis texture format.";
    case D3DERR_UNSUPPORTEDCOLOROPERATION:
    case D3DERR_UNSUPPORTEDCOLORARG:
    case D3DERR_UNSUPPORTEDFACTORVALUE: return "The render device does not support this level of colour blending";
    case D3DERR_UNSUPPORTEDALPHAOPERATION:
    case D3DERR_UNSUPPORTEDALPHAARG: return "The render device does not support this level of texture blending";
    case D3DERR_TOOMANYOPERATIONS:
    case D3DERR_UNSUPPORTEDTEXTUREFILTER:
        return "The render device does not support this level of texture filtering.";
    case D3DERR_CONFLICTINGTEXTUREFILTER:
        return "The rendering device has detected conflicting render filters.\r\nCheck settings and  retry this "
               "operation.";
    case D3DERR_CONFLICTINGRENDERSTATE:
        return "The rendering device has detected conflicting render states.\r\nCheck settings and retry this "
               "operation.";
    case D3DERR_CONFLICTINGTEXTUREPALETTE:
        return "The current textures cannot be used together.\r\nCheck texture settings and retry this operation.";
    case D3DERR_DRIVERINTERNALERROR:
        return "The rendering device has encountered and internal driver error.\r\nCheck that the graphics card "
               "drivers have not become corrupt.";
    case D3DERR_NOTFOUND: return "The rendering device cannot find the requested item.";
    case D3DERR_MOREDATA:
        return "The model data size is greater than the memory buffer can hold.\r\nFree up memory resouces and "
               "retry this operation.";
    case D3DERR_DEVICELOST:
        return "The rendering device has encountered a problem and is unable render at this time.";
    case D3DERR_DEVICENOTRESET: return "The rendering device has encountered a problem and is unable to be reset.";
    case D3DERR_NOTAVAILABLE: return "This technique is not supported by the current device.";
    case D3DERR_INVALIDDEVICE: return "The requested device type is not available.";
    case D3DERR_INVALIDCALL: return "The rendering device has encountered an invalid property value.";
    default: return {};
    }
}

int16_t d3dErrorMessage(const Errors::PendingError& error, const std::string& title) {
    const std::string text = d3dErrorText(error.number);
    if (!text.empty()) {
        kvr::ui::msgBox(text, kvr::ui::vbOKOnly, title);
        return 2;
    }
    const auto answer = Errors::HandleError(title, error);
    return answer ? static_cast<int16_t>(*answer) : static_cast<int16_t>(Errors::ErrorAction::Unrecognised);
}

int16_t d3dErrorMessage(int32_t code, const std::string& title) {
    return d3dErrorMessage(Errors::PendingError{code, kvr::rt::standardDescription(code), 0}, title);
}

bool initDirect3D(D3DWindow* window, int32_t adapter, int32_t, int32_t deviceType,
                  std::shared_ptr<D3DInit::Verifier> adapterList, std::shared_ptr<DirectX8>& dx8,
                  std::shared_ptr<Direct3D8>& d3d8, std::shared_ptr<D3DX8>& d3dx8,
                  std::shared_ptr<Direct3DDevice8>& device) {
    try {
        if (!dx8) dx8 = std::make_shared<DirectX8>();
        if (!d3dx8) d3dx8 = std::make_shared<D3DX8>();
        d3d8 = dx8->Direct3DCreate();
        D3DInit::enumerateAdapters(std::move(adapterList), dx8, d3d8, d3dx8);
        return D3DInit::createDevice(window, adapter, deviceType, true, device, *d3d8);
    } catch (...) {
        return false;
    }
}

}  // namespace DirectXHelper
