#pragma once
// The small shared routines of the 3D code: vector and colour conversions,
// the unit normal of a triangle, starting Direct3D for a display and the
// messages for Direct3D errors.
#include <cstdint>
#include <memory>
#include <string>

#include "D3DTypes.h"
#include "Errors.h"

class D3DWindow;
class D3DX8;
class Direct3D8;
class Direct3DDevice8;
class DirectX8;
namespace D3DInit {
class Verifier;
}

namespace DirectXHelper {

// Unit normal of triangle a, b, c: (b − a) × (c − a) made unit (zero for a triangle of no area).
D3DVECTOR calcNormal(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c);
D3DVECTOR2 makeVector2(float u, float v);
void vectorToDoubles(const D3DVECTOR& v, double& x, double& y, double& z);
void vectorToDoublesXY(const D3DVECTOR& v, double& x, double& y);

// 0xAARRGGBB to four components 0 to 1.
D3DCOLORVALUE longToColourValue(int32_t colour);
// Four components 0 to 1 to 0xAARRGGBB, each component × 255 rounded half to
// even (components outside 0 to 1 are held to it).
int32_t colourValueToLong(const D3DCOLORVALUE& colour);
// A program colour 0x??BBGGRR to 0x??RRGGBB: red and blue change places, the top byte stays.
int32_t rgbToD3DColour(int32_t colour);

// The message text for a Direct3D error code the program explains itself; empty for other codes.
std::string d3dErrorText(int32_t code);
// Shows the text of a known Direct3D code in an OK box titled `title` and
// answers 2; any other error goes to the central reporter with that title and
// its answer is returned (0 retry, 1 go on, 2 leave; 3 when it gave none).
int16_t d3dErrorMessage(const Errors::PendingError& error, const std::string& title);
int16_t d3dErrorMessage(int32_t code, const std::string& title);

// Makes the DirectX8 and D3DX8 objects when they are absent and a new
// Direct3D8 object, lists the adapters and creates the device for `window`
// (falling back to the reference device); true when a device was made.
bool initDirect3D(D3DWindow* window, int32_t adapter, int32_t unused, int32_t deviceType,
                  std::shared_ptr<D3DInit::Verifier> adapterList, std::shared_ptr<DirectX8>& dx8,
                  std::shared_ptr<Direct3D8>& d3d8, std::shared_ptr<D3DX8>& d3dx8,
                  std::shared_ptr<Direct3DDevice8>& device);

}  // namespace DirectXHelper
